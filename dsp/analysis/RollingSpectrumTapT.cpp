/*
 * Keeps a running stream of samples in a ring and hands copies of its newest stretch to a
 * consumer. Both write methods advance one sample count, and ring positions are that count modulo
 * the capacity, which is how publishIfDue finds its oldest sample. The snapshot is filled only
 * while ready is false.
 */
#include "dsp/analysis/RollingSpectrumTapT.h"

#include <algorithm>

namespace vendrel::analysis
{
template <int RingOrder>
void RollingSpectrumTapT<RingOrder>::write (const float* samples, int count) noexcept
{
    if (count <= 0)
        return;

    // Only the newest kCapacity samples of a longer block can survive in the ring.
    if (count > kCapacity)
    {
        samples += count - kCapacity;
        // Skipped samples still count, so sample k stays at index k mod kCapacity.
        written += static_cast<std::uint64_t> (count - kCapacity);
        count = kCapacity;
    }

    const int start = static_cast<int> (written % kCapacity);
    // Splits the copy at the ring's end: with 16384 slots, start 16000 and count 1000, 384 samples
    // go to the end and 616 to index 0.
    const int first = std::min (count, kCapacity - start);
    std::copy (samples, samples + first, ring + start);
    std::copy (samples + first, samples + count, ring);
    written += static_cast<std::uint64_t> (count);
}

template <int RingOrder>
void RollingSpectrumTapT<RingOrder>::writeMid (const float* left, const float* right, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        ring[(written + static_cast<std::uint64_t> (i)) % kCapacity] = (left[i] + right[i]) * 0.5f;
    if (count > 0)
        written += static_cast<std::uint64_t> (count);
}

template <int RingOrder>
bool RollingSpectrumTapT<RingOrder>::publishIfDue (int wantedOrder, std::uint64_t interval) noexcept
{
    if (wantedOrder < 0 || wantedOrder > RingOrder)
        return false;

    const auto wantedSize = std::uint64_t{ 1 } << wantedOrder;
    if (written < wantedSize)
        return false;
    // After a clear lastOrder is -1, so a valid order need not wait for the interval.
    if (wantedOrder == lastOrder && written - lastPublish < std::max<std::uint64_t> (interval, 1))
        return false;
    if (ready.load (std::memory_order_acquire))
        return false; // the consumer still holds the mailbox

    const auto count = static_cast<int> (wantedSize);
    const int start = static_cast<int> ((written - wantedSize) % kCapacity);
    const int first = std::min (count, kCapacity - start);
    std::copy (ring + start, ring + start + first, snapshot);
    std::copy (ring, ring + (count - first), snapshot + first);

    size = count;
    order = wantedOrder;
    newSamples = static_cast<std::int32_t> (std::min<std::uint64_t> (written - lastPublish, kCapacity));
    lastPublish = written;
    lastOrder = wantedOrder;
    // Must come after the payload writes: the release store makes them visible to a consumer that
    // acquires ready.
    ready.store (true, std::memory_order_release);
    return true;
}

template <int RingOrder>
void RollingSpectrumTapT<RingOrder>::clear() noexcept
{
    written = 0;
    lastPublish = 0;
    lastOrder = -1;
}

template struct RollingSpectrumTapT<14>;
} // namespace vendrel::analysis
