#pragma once

#include "editor/graph/Input.h"

#include <juce_core/juce_core.h>

namespace reverb::ui
{
/** "6 dB/oct", "12 dB/oct", "24 dB/oct" for the slope indices 0, 1 and 2. */
extern const juce::String kSlopeText[3];

/** A frequency as the graph writes it: "150 Hz", "1.00 kHz", "12.5 kHz". */
juce::String hzText (double hz);

/** The value bubble's text for a target, from the settings drawn; empty for targets without one, and for
    the width line, whose text is its parameter's own. */
juce::String readoutText (const vendrel::space::reverb::ChainParams& params, graph::Target target);
} // namespace reverb::ui
