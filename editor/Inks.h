#pragma once

#include "editor/Theme.h"

#include <juce_graphics/juce_graphics.h>

namespace reverb::ui
{
/** The five colours the editor hands its widgets; by default the plain set. */
struct Inks
{
    juce::Colour primary = theme::violet;
    juce::Colour secondary = theme::lilac;
    juce::Colour mono = theme::monoInk;
    juce::Colour deess = theme::deessInk;
    juce::Colour duck = theme::duckInk;

    bool operator== (const Inks& other) const noexcept;
    bool operator!= (const Inks& other) const noexcept { return ! (*this == other); }
};

/** The colour of a reverb mode (0 PLATE .. 3 ROOM, clamped). */
juce::Colour modeInk (int mode);

/** The inks of a mode: its colour and lighter shades of it, or the plain set when not colourful. */
Inks inksFor (int mode, bool colourful);
} // namespace reverb::ui
