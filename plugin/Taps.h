#pragma once

#include "dsp/analysis/RollingSpectrumTapT.h"

#include <memory>

namespace reverb::views
{
/** The three spectrum taps the editor analyses: the input's mid, the wet mid and the wet side. Each is
    large and cache-line aligned, so it lives on the heap, allocated once here. */
struct Taps
{
    using Tap = vendrel::analysis::RollingSpectrumTapT<14>;

    Taps();

    /** Fills each empty mailbox with the newest 2^order samples (order clamped to 10..14) about 30 times
        a second of audio, or at once after an order change. Audio thread. */
    void publishIfDue (int order, double sampleRate) noexcept;

    /** Forgets the three rings' samples; the mailboxes stay. Audio thread. */
    void clear() noexcept;

    std::unique_ptr<Tap> input;
    std::unique_ptr<Tap> wetMid;
    std::unique_ptr<Tap> wetSide;
};
} // namespace reverb::views
