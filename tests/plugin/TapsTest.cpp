/*
 * Feeds known samples into the three taps and checks when publishIfDue() offers snapshots and what
 * they contain. A published tap stays ready until it is drained, so each test drains before it
 * expects another snapshot.
 */
#include "plugin/Taps.h"

#include <gtest/gtest.h>

#include <vector>

namespace reverb::views
{
namespace
{
// Writes the same ramp 0, 1, 2 and so on to each tap; a sample's value is its position within this
// call.
void feed (Taps& taps, int n)
{
    std::vector<float> samples (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
        samples[static_cast<size_t> (i)] = static_cast<float> (i);
    for (auto* tap : { taps.input.get(), taps.wetMid.get(), taps.wetSide.get() })
        tap->write (samples.data(), n);
}

void drain (Taps& taps)
{
    for (auto* tap : { taps.input.get(), taps.wetMid.get(), taps.wetSide.get() })
        tap->ready.store (false, std::memory_order_release);
}

bool allReady (const Taps& taps)
{
    return taps.input->ready && taps.wetMid->ready && taps.wetSide->ready;
}
} // namespace

TEST (Taps, PublishAboutThirtyTimesASecond)
{
    auto taps = std::make_unique<Taps>();
    feed (*taps, 4096);
    taps->publishIfDue (12, 48000.0);
    ASSERT_TRUE (allReady (*taps));
    EXPECT_EQ (taps->wetMid->size, 4096);
    drain (*taps);

    // 48000 / 30 = 1600, so 1599 samples are one short; the count of new samples adds up over both
    // feeds.
    feed (*taps, 1599);
    taps->publishIfDue (12, 48000.0);
    EXPECT_FALSE (taps->input->ready); // 1600 samples between snapshots at 48 kHz
    feed (*taps, 1);
    taps->publishIfDue (12, 48000.0);
    EXPECT_TRUE (allReady (*taps));
    EXPECT_EQ (taps->input->newSamples, 1600);
}

TEST (Taps, ClampTheOrderAndRepublishAtOnceWhenItChanges)
{
    auto taps = std::make_unique<Taps>();
    feed (*taps, 16384);
    // Order 16 is lowered to 14, and 8 below is raised to 10, or 1024 samples.
    taps->publishIfDue (16, 44100.0);
    ASSERT_TRUE (allReady (*taps));
    EXPECT_EQ (taps->wetSide->order, 14);
    drain (*taps);

    taps->publishIfDue (8, 44100.0); // no new samples, but a new order
    ASSERT_TRUE (allReady (*taps));
    EXPECT_EQ (taps->input->order, 10);
    EXPECT_EQ (taps->input->size, 1024);
    // The last sample fed, so the snapshot ends with the newest audio.
    EXPECT_EQ (taps->input->snapshot[1023], 16383.0f);
}

TEST (Taps, AfterAClearWaitForAFullSnapshot)
{
    auto taps = std::make_unique<Taps>();
    feed (*taps, 8192);
    taps->clear();
    // The 8192 samples before the clear no longer count, so 4095 fall one short of 4096.
    feed (*taps, 4095);
    taps->publishIfDue (12, 48000.0);
    EXPECT_FALSE (taps->wetMid->ready);
    feed (*taps, 1);
    taps->publishIfDue (12, 48000.0);
    EXPECT_TRUE (allReady (*taps));
}
} // namespace reverb::views
