#pragma once

#include "dsp/space/reverb/PickPicture.h"

namespace reverb::graph
{
/** The decay picture's scale: the level at its top (it shows 72 dB below) and the time across it, gliding
    towards targets that move only when a picture leaves their hysteresis band. Message thread. */
struct PickScale
{
    double top = 0.0;  // dB
    double span = 1.0; // s
    double topTarget = 0.0;
    double spanTarget = 1.0;
    static constexpr double kDefaultMinSpan = 2.5;  // s, when the user chose none
    static constexpr double kShortestMinSpan = 0.5; // s, the range the user may choose from
    static constexpr double kLongestMinSpan = 10.0;

    double minSpan = kDefaultMinSpan; // s, the shortest span shown
    bool fresh = true;                // no picture seen yet

    /** Takes the shortest span, held to the range the user may choose from, and lifts the span target to it at once. */
    void setMinSpan (double seconds) noexcept;

    /** Retargets from a picture; the first valid one sets the scale outright. */
    void see (const vendrel::space::reverb::PickPicture& picture) noexcept;

    /** Glides towards the targets: about 22 % of the way per 30 Hz tick, the span geometrically. */
    void tick (double seconds) noexcept;
};
} // namespace reverb::graph
