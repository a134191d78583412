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

/** What a feeder knows of the last snapshot it fed a pane: how many of its newest samples are zeros. The
    older samples of the next snapshot are the newest of this one, so silence after silence is read only where
    it is new. It holds only while every snapshot the tap publishes goes through tick: one handed back unread
    makes it stale, and the feeder clears it. */
struct Silence
{
    int zerosAtEnd = 0; // of the last snapshot, the newest samples known to be zeros
};

/** Moves a published snapshot into the pane and transforms the tiers it covers, or lets the pane decay
    when nothing was published. True when the pane took the update; false when the snapshot's order is not the
    pane's first tier's: it is copied but neither transformed nor decayed. Silence fed to a pane at rest is not
    transformed: it would leave every bin as it is. With silence, what is known of the last snapshot is used
    and kept up to date. Message thread; hands the mailbox back to the audio thread. */
bool tick (Taps::Tap& tap, SpectrumPane& pane, Silence* silence = nullptr) noexcept;

/** Whether a pane reads nothing anywhere: every smoothed power 0 and no peak held. */
bool atRest (const SpectrumPane& pane) noexcept;
} // namespace reverb::views
