#include "editor/Views.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace reverb::views
{
namespace
{
// Whether every value is zero, of either sign: a block at a time, the bits of each one or-ed together without
// their sign, which the compiler turns into wide instructions.
bool zeros (const float* values, int count) noexcept
{
    constexpr int kBlock = 1024;
    for (int at = 0; at < count; at += kBlock)
    {
        std::uint32_t bits = 0;
        for (int i = at; i < std::min (count, at + kBlock); ++i)
        {
            std::uint32_t word;
            std::memcpy (&word, values + i, sizeof (word));
            bits |= word & 0x7fffffffu;
        }
        if (bits != 0)
            return false;
    }
    return true;
}
} // namespace

// The prefix sums are rebuilt with every change to a tier's bins: a tier's totals are 0 exactly when no power is
// left in it and no peak is held (a held peak adds at least 10^-20), so no bin needs reading.
bool atRest (const SpectrumPane& pane) noexcept
{
    for (int t = 0; t < pane.tierCount; ++t)
    {
        const auto& tier = pane.tiers[t];
        const int total = tier.prefixOffset + tier.bins;
        if (pane.powerPrefix[total] != 0.0 || pane.peakPrefix[total] != 0.0)
            return false;
    }
    return true;
}

bool tick (Taps::Tap& tap, SpectrumPane& pane, Silence* silence) noexcept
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
    const int expected = pane.tierCount > 0 ? pane.tiers[0].order : SpectrumPane::kMaxOrder;
    const int length = 1 << std::clamp (order, 0, SpectrumPane::kMaxOrder);

    // Zeros smoothed into zeros stay zeros and no peak rises from them: on a pane at rest the transforms would
    // change nothing, and the next snapshot the pane transforms is copied whole. A tier's first transform still
    // runs, since it also marks the tier as read from.
    const bool primed = std::all_of (pane.tiers, pane.tiers + pane.tierCount,
                                     [length] (const auto& tier) { return tier.size > length || tier.primed; });
    // The older samples of a snapshot are the newest of the one before: those known to be zeros are not read.
    const int known = silence != nullptr ? silence->zerosAtEnd : 0;
    const int unread = fresh >= 0 && length - fresh <= known ? std::min (fresh, length) : length;
    const bool silent = order == expected && primed && size >= length && atRest (pane)
                        && zeros (tap.snapshot + length - unread, unread);
    if (silence != nullptr)
        silence->zerosAtEnd = silent ? length : 0;
    if (silent)
    {
        tap.ready.store (false, std::memory_order_release);
        pane.newSamples = fresh;
        pane.starveCount = 0;
        return true;
    }

    std::copy (tap.snapshot, tap.snapshot + size, pane.history);
    tap.ready.store (false, std::memory_order_release);
    if (order != expected)
        return false;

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
