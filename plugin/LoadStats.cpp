/*
 * Turns the stage times of one audio block into load percentages and folds them into running
 * means, worst values, an overrun count and a ring of recent peaks.
 */
#include "plugin/LoadStats.h"

#include <algorithm>

namespace reverb
{
void LoadStats::add (const double (&stageSeconds)[kStages], int numSamples, double sampleRate) noexcept
{
    if (numSamples < 1)
        return; // a block of no duration has no load

    // The floor keeps the division below finite when the rate is zero or negative.
    const double rate = std::max (1.0, sampleRate);
    const double blockSeconds = numSamples / rate;
    // The block's length in seconds is the one-pole coefficient: 480 samples at 48 kHz give 0.01.
    // Capped at 1, a longer block replaces the mean instead of overshooting it.
    const double smoothing = std::min (blockSeconds, 1.0);
    const auto load = [blockSeconds] (double seconds) { return static_cast<float> (seconds * 100.0 / blockSeconds); };

    const float total = load (stageSeconds[kStages - 1]);
    const auto relaxed = std::memory_order_relaxed;
    const float smoothed = smoothedTotal.load (relaxed);
    smoothedTotal.store (smoothed + static_cast<float> ((total - smoothed) * smoothing), relaxed);

    for (int stage = 0; stage < kStages; ++stage)
    {
        const float x = load (stageSeconds[stage]);
        const float m = mean[stage].load (relaxed);
        mean[stage].store (m + static_cast<float> ((x - m) * smoothing), relaxed);
        if (x > worst[stage].load (relaxed))
            worst[stage].store (x, relaxed);
    }

    if (total > 100.0f)
        overruns.fetch_add (1, relaxed);

    slotPeak = std::max (slotPeak, total);
    slotSamples += numSamples;
    // Slots close on block boundaries: at 48 kHz, 512-sample blocks pass 4800 after ten, at 5120
    // samples.
    if (slotSamples >= static_cast<std::int32_t> (0.1 * rate))
    {
        const std::int32_t next = (historyIndex.load (relaxed) + 1) % kHistorySlots;
        history[next].store (slotPeak, relaxed);
        historyIndex.store (next, relaxed);
        slotPeak = 0.0f;
        slotSamples = 0;
    }
}
} // namespace reverb
