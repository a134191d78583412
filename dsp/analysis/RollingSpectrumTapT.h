#pragma once

#include <atomic>
#include <cstdint>

namespace vendrel::analysis
{
/** One spectrum tap: a rolling ring of the last 2^RingOrder samples written by the audio thread, and a
    one-slot mailbox holding a snapshot of the newest 2^order of them for one consumer.

    The audio thread writes, clears and publishes; none of these allocates, locks or waits, and a full
    mailbox never stops the ring. The consumer, when ready reads true (acquire), copies snapshot (size
    samples), order and newSamples, then stores false into ready (release), which hands the mailbox back.

    Large (two rings of floats): allocate it on the heap. */
template <int RingOrder>
struct RollingSpectrumTapT
{
    static_assert (RingOrder >= 1 && RingOrder <= 24);
    static_assert (std::atomic<bool>::is_always_lock_free);

    static constexpr int kCapacity = 1 << RingOrder; // samples in the ring and the snapshot

    /** Appends count samples to the ring. Audio thread. */
    void write (const float* samples, int count) noexcept;

    /** Appends count samples of (left + right) / 2 to the ring. Audio thread. */
    void writeMid (const float* left, const float* right, int count) noexcept;

    /** Fills the mailbox with the newest 2^wantedOrder samples when the ring holds that many, the
        mailbox is empty, and either the order changed since the last publication or at least interval
        samples arrived since it. Returns whether it published. Orders outside 0..RingOrder publish
        nothing. Audio thread. */
    bool publishIfDue (int wantedOrder, std::uint64_t interval) noexcept;

    /** Forgets the ring's samples; the mailbox and its ready mark stay as they are. Audio thread. */
    void clear() noexcept;

    float ring[kCapacity]{};       // sample k of the stream at index k mod kCapacity
    std::uint64_t written = 0;     // samples written since the last clear
    std::uint64_t lastPublish = 0; // written at the last publication
    std::int32_t lastOrder = -1;   // order of the last publication; -1 after a clear

    // The mailbox; ready and the payload sit on their own cache lines, away from the ring's writes.
    alignas (64) std::atomic<bool> ready{ false };
    alignas (64) float snapshot[kCapacity]{}; // the newest size samples, oldest first
    std::int32_t size = 0;                    // 2^order
    std::int32_t order = 0;
    std::int32_t newSamples = 0; // written between the previous publication and this one, capped
};

extern template struct RollingSpectrumTapT<14>;
} // namespace vendrel::analysis
