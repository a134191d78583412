#pragma once

#include "editor/Halo.h"
#include "plugin/Taps.h"

namespace reverb::views
{
/** The live de-esser and ducker values the graph shows, dB. */
struct DeEssLive
{
    float detector = -120.0f;   // the de-esser's detector level
    float gainReduction = 0.0f; // 0 or below, held by the editor
    float duckReduction = 0.0f; // 0 or below, held the same way
};

/** Moves a published snapshot into the pane and transforms the tiers it covers, or lets the pane decay
    when nothing was published. False when the snapshot's order is not the pane's first tier's: it is
    copied but neither transformed nor decayed. Message thread; hands the mailbox back to the audio thread. */
bool tick (Taps::Tap& tap, SpectrumPane& pane) noexcept;
} // namespace reverb::views
