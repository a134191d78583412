/*
 * Derives the set of drawing colours from the current mode and compares such sets.
 */
#include "editor/Inks.h"

#include <algorithm>

namespace reverb::ui
{
bool Inks::operator== (const Inks& other) const noexcept
{
    // A colour missing from this test would let two different sets pass as equal.
    return primary == other.primary && secondary == other.secondary && mono == other.mono && deess == other.deess
           && duck == other.duck;
}

juce::Colour modeInk (int mode)
{
    static const juce::Colour ink[] = { theme::violet, juce::Colour (0xff5ec8ff), juce::Colour (0xff62d2a2),
                                        juce::Colour (0xfff06292) };
    // Modes out of range take the nearest end: 7 gives the fourth ink.
    return ink[std::clamp (mode, 0, 3)];
}

Inks inksFor (int mode, bool colourful)
{
    if (! colourful)
        return {};
    const auto primary = modeInk (mode);
    const auto shade = primary.brighter (0.15f);
    // The last three inks share one shade.
    return { primary, primary.brighter (0.35f), shade, shade, shade };
}
} // namespace reverb::ui
