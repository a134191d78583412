#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace testing_support
{
/** JUCE's XML container (magic number, text length, the text, a zero byte) around a text, made byte by byte: the
    text need not be XML that JUCE can parse. Header-only: only JUCE test binaries and benchmarks use it. */
inline juce::MemoryBlock xmlContainerOf (const std::string& text)
{
    juce::MemoryBlock blob;
    const auto length = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (text.size()));
    blob.append ("\x56\x43\x32\x21", 4);
    blob.append (&length, 4);
    blob.append (text.data(), text.size() + 1);
    return blob;
}

/** `levels` elements, each inside the one before. */
inline std::string nestedElements (int levels)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "<Pad>";
    for (int i = 0; i < levels; ++i)
        text += "</Pad>";
    return text;
}
} // namespace testing_support
