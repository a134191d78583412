#pragma once

#include <string>

namespace testing_support
{
/** Types a text of printable ASCII letters through the X server's XTEST extension, as a keyboard does, Shift held
    where a letter needs it: the keys reach whichever window X gives the focus. False when there is no display or
    no XTEST. Kept apart from JUCE's headers, whose names X's macros clash with. */
bool typeThroughX (const std::string& text);

/** Presses and releases Return the same way. */
bool returnThroughX();
} // namespace testing_support
