#include "editor/Views.h"

#include <algorithm>

namespace reverb::views
{
bool tick (Taps::Tap& tap, SpectrumPane& pane) noexcept
{
    if (! tap.ready.load (std::memory_order_acquire))
    {
        pane.starve();
        return true;
    }

    // Everything in the mailbox is read before it goes back to the audio thread.
    const int size = std::clamp (tap.size, 0, SpectrumPane::kCapacity);
    const int order = tap.order;
    const int fresh = tap.newSamples;
    std::copy (tap.snapshot, tap.snapshot + size, pane.history);
    tap.ready.store (false, std::memory_order_release);

    const int expected = pane.tierCount > 0 ? pane.tiers[0].order : SpectrumPane::kMaxOrder;
    if (order != expected)
        return false;

    const int length = 1 << std::clamp (order, 0, SpectrumPane::kMaxOrder);
    pane.newSamples = fresh;
    pane.starveCount = 0;
    for (int t = 0; t < pane.tierCount; ++t)
    {
        auto& tier = pane.tiers[t];
        if (tier.size > length)
            continue;
        // The newest frames, half a window apart, that overlap the new samples; at least one.
        const int hop = tier.size / 2;
        const int unseen = std::max (0, std::min (fresh, SpectrumPane::kCapacity) - tier.size);
        const int frames = 1 + std::min ((length - tier.size) / hop, (unseen + hop - 1) / hop);
        pane.transformTier (t, length, frames, ! tier.primed);
        tier.primed = true;
    }
    return true;
}
} // namespace reverb::views
