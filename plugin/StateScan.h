#pragma once

#include <string_view>

namespace reverb::statescan
{
/** The deepest element nesting a restored state may have; a state this product writes is 6 elements deep. */
constexpr int kMaxDepth = 32;

/** The most different element and attribute names a restored state may use; a state this product writes uses about
    60. JUCE keeps every name in one sorted table, and adding a name to it takes time growing with its size. */
constexpr int kMaxNames = 256;

/** True when a state blob is JUCE's XML container holding one whole document that JUCE's parser reads as written:
    valid UTF-8; one root element, closed, with only white space after it; elements nested at most kMaxDepth deep;
    at most kMaxNames different names; no attribute named twice in one element; no document type, and no entities
    but XML's own. A blob that fails
    never reaches the parser, whose recursion a deep document would overflow. One pass over the bytes, without
    recursion, in time linear in the size. Any thread. */
bool isWholeState (const void* data, int size);

/** The same check on the text alone, as JUCE's parser would read it from the container. */
bool isWholeDocument (std::string_view text);
} // namespace reverb::statescan
