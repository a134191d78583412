#include "dsp/analysis/RollingSpectrumTapT.h"

#include "tests/support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace vendrel::analysis
{
namespace
{
using Tap = RollingSpectrumTapT<14>;

constexpr int kRing = 16384;
constexpr std::uint64_t kInterval = 1600; // 48 kHz / 30

// Sample k of the test stream is k itself, exact in float up to 2^24, so any sample tells its position.
std::vector<float> ramp (std::uint64_t from, int count)
{
    std::vector<float> samples (static_cast<std::size_t> (count));
    for (int i = 0; i < count; ++i)
        samples[static_cast<std::size_t> (i)] = static_cast<float> (from + static_cast<std::uint64_t> (i));
    return samples;
}

void writeRamp (Tap& tap, int count)
{
    const auto samples = ramp (tap.written, count);
    tap.write (samples.data(), count);
}

// Drains the mailbox as the consumer does; returns the snapshot.
std::vector<float> drain (Tap& tap)
{
    EXPECT_TRUE (tap.ready.load (std::memory_order_acquire));
    std::vector<float> copy (tap.snapshot, tap.snapshot + tap.size);
    tap.ready.store (false, std::memory_order_release);
    return copy;
}

void expectConsecutive (const std::vector<float>& snapshot, std::uint64_t first)
{
    for (std::size_t i = 0; i < snapshot.size(); ++i)
        ASSERT_EQ (snapshot[i], static_cast<float> (first + i)) << "snapshot index " << i;
}
} // namespace

TEST (RollingSpectrumTap, SamplesLandAtTheirStreamPositionAcrossWrapAround)
{
    auto tap = std::make_unique<Tap>();
    // Blocks of 1000, alternately plain and as the mean of two channels, carry the stream twice round the ring.
    while (tap->written < 40000)
    {
        const auto samples = ramp (tap->written, 1000);
        if ((tap->written / 1000) % 2 == 0)
            tap->write (samples.data(), 1000);
        else
        {
            std::vector<float> left (samples), right (samples);
            for (std::size_t i = 0; i < samples.size(); ++i)
            {
                left[i] -= 3.0f;
                right[i] += 3.0f;
            }
            tap->writeMid (left.data(), right.data(), 1000);
        }
    }
    EXPECT_EQ (tap->written, 40000u);
    for (std::uint64_t k = 40000 - kRing; k < 40000; ++k)
        ASSERT_EQ (tap->ring[k % kRing], static_cast<float> (k)) << "stream sample " << k;

    // A block longer than the ring keeps its newest samples and still counts all of them.
    const auto longBlock = ramp (tap->written, 20000);
    tap->write (longBlock.data(), 20000);
    EXPECT_EQ (tap->written, 60000u);
    for (std::uint64_t k = 60000 - kRing; k < 60000; ++k)
        ASSERT_EQ (tap->ring[k % kRing], static_cast<float> (k)) << "stream sample " << k;
}

TEST (RollingSpectrumTap, PublishesTheNewestSamplesOldestFirstAcrossTheRingsEnd)
{
    auto tap = std::make_unique<Tap>();
    writeRamp (*tap, 20000);

    ASSERT_TRUE (tap->publishIfDue (12, kInterval));
    EXPECT_EQ (tap->size, 4096);
    EXPECT_EQ (tap->order, 12);
    EXPECT_EQ (tap->newSamples, kRing); // 20000 since the clear, capped at the ring
    EXPECT_EQ (tap->lastPublish, 20000u);
    EXPECT_EQ (tap->lastOrder, 12);
    expectConsecutive (drain (*tap), 20000 - 4096);

    // The whole ring, with its oldest sample in the middle of the array.
    writeRamp (*tap, 5000);
    ASSERT_TRUE (tap->publishIfDue (14, kInterval));
    EXPECT_EQ (tap->newSamples, 5000);
    expectConsecutive (drain (*tap), 25000 - kRing);
}

TEST (RollingSpectrumTap, MailboxWaitsForTheConsumerTheIntervalAndEnoughSamples)
{
    auto tap = std::make_unique<Tap>();

    writeRamp (*tap, 4095);
    EXPECT_FALSE (tap->publishIfDue (12, kInterval)) << "fewer samples than the snapshot";
    writeRamp (*tap, 1);
    ASSERT_TRUE (tap->publishIfDue (12, kInterval));

    // While the consumer holds the mailbox the ring runs on and the snapshot stays as it was.
    writeRamp (*tap, 3000);
    EXPECT_FALSE (tap->publishIfDue (12, kInterval));
    EXPECT_FALSE (tap->publishIfDue (13, kInterval));
    EXPECT_EQ (tap->written, 7096u);
    expectConsecutive (drain (*tap), 0);

    // Mailbox free: 3000 samples since the last publication are past the interval.
    ASSERT_TRUE (tap->publishIfDue (12, kInterval));
    EXPECT_EQ (tap->newSamples, 3000);
    expectConsecutive (drain (*tap), 7096 - 4096);

    writeRamp (*tap, static_cast<int> (kInterval) - 1);
    EXPECT_FALSE (tap->publishIfDue (12, kInterval)) << "inside the interval";
    ASSERT_TRUE (tap->publishIfDue (10, kInterval)) << "a new order does not wait for the interval";
    EXPECT_EQ (tap->size, 1024);
    EXPECT_EQ (tap->newSamples, static_cast<int> (kInterval) - 1);
    drain (*tap);
    writeRamp (*tap, 1);
    EXPECT_FALSE (tap->publishIfDue (10, kInterval));
    writeRamp (*tap, static_cast<int> (kInterval) - 1);
    EXPECT_TRUE (tap->publishIfDue (10, kInterval));
    drain (*tap);

    writeRamp (*tap, kRing);
    EXPECT_FALSE (tap->publishIfDue (15, kInterval)) << "larger than the ring";
    EXPECT_FALSE (tap->publishIfDue (-1, kInterval));
}

TEST (RollingSpectrumTap, ClearForgetsTheRingButLeavesTheMailbox)
{
    auto tap = std::make_unique<Tap>();
    writeRamp (*tap, 5000);
    ASSERT_TRUE (tap->publishIfDue (12, kInterval));

    tap->clear();
    EXPECT_EQ (tap->written, 0u);
    EXPECT_EQ (tap->lastPublish, 0u);
    EXPECT_EQ (tap->lastOrder, -1);
    EXPECT_TRUE (tap->ready.load());
    EXPECT_EQ (tap->size, 4096);
    expectConsecutive (drain (*tap), 5000 - 4096);

    // After a clear only samples written since count, and the first full snapshot goes out at once.
    writeRamp (*tap, 4000);
    EXPECT_FALSE (tap->publishIfDue (12, kInterval));
    writeRamp (*tap, 96);
    ASSERT_TRUE (tap->publishIfDue (12, kInterval));
    EXPECT_EQ (tap->newSamples, 4096);
    expectConsecutive (drain (*tap), 0);
}

TEST (RollingSpectrumTap, WritingPublishingAndClearingNeitherAllocateNorLock)
{
    auto tap = std::make_unique<Tap>();
    const auto left = ramp (0, 2048);
    const auto right = ramp (0, 2048);

    testing_support::RealtimeGuard guard;
    for (int block = 0; block < 20; ++block)
    {
        tap->write (left.data(), 2048);
        tap->writeMid (left.data(), right.data(), 2048);
        tap->publishIfDue (14, kInterval); // publishes once, then finds the mailbox full
    }
    tap->clear();
    EXPECT_EQ (guard.allocations(), 0);
    EXPECT_EQ (guard.locks(), 0);
    EXPECT_TRUE (tap->ready.load());
}

TEST (RollingSpectrumTap, HandsWholeSnapshotsToAnotherThread)
{
    // The audio side writes a ramp and publishes after every block, never waiting; the consumer
    // drains whenever it finds the mailbox ready. Every snapshot must be one unbroken run of the ramp.
    auto tap = std::make_unique<Tap>();
    constexpr std::uint64_t kTotal = 1 << 21;
    constexpr int kBlockSize = 480;
    std::atomic<bool> done{ false };
    std::atomic<int> published{ 0 };

    std::thread audio (
        [&]
        {
            std::vector<float> block (kBlockSize);
            while (tap->written < kTotal)
            {
                for (int i = 0; i < kBlockSize; ++i)
                    block[static_cast<std::size_t> (i)] =
                        static_cast<float> (tap->written + static_cast<std::uint64_t> (i));
                tap->write (block.data(), kBlockSize);
                if (tap->publishIfDue (12, kInterval))
                    published.fetch_add (1);
            }
            done.store (true);
        });

    int drained = 0;
    int torn = 0;
    std::uint64_t previousEnd = 0;
    while (! done.load() || tap->ready.load (std::memory_order_acquire))
    {
        if (! tap->ready.load (std::memory_order_acquire))
        {
            std::this_thread::yield();
            continue;
        }
        const float first = tap->snapshot[0];
        for (int i = 1; i < tap->size; ++i)
            if (tap->snapshot[i] != first + static_cast<float> (i))
                ++torn;
        const auto end = static_cast<std::uint64_t> (first) + static_cast<std::uint64_t> (tap->size);
        if (end <= previousEnd)
            ++torn;
        previousEnd = end;
        tap->ready.store (false, std::memory_order_release);
        ++drained;
    }
    audio.join();

    EXPECT_EQ (torn, 0);
    EXPECT_GT (drained, 0);
    EXPECT_EQ (drained, published.load());
}
} // namespace vendrel::analysis
