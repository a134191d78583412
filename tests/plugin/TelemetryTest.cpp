/*
 * Checks how metered blocks become decibel frames for a consumer that may be slower than the
 * publisher. meter adds a readout to running totals, publishIfTaken turns the totals into a frame
 * once the previous one was taken, and take stands in for the consumer. Both sides share a single
 * frame, and the fresh flag says whose turn it is: set, the consumer may read; cleared, the next
 * publish may write.
 */
#include "plugin/Telemetry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace reverb
{
namespace
{
vendrel::space::reverb::Readout readout (double peakDry, double peakWet, double energyDry, double energyWet)
{
    // Fields not set here keep their defaults; the reset test relies on that for engine 3.
    vendrel::space::reverb::Readout r;
    r.peakDry = peakDry;
    r.peakWet = peakWet;
    r.energyDry = energyDry;
    r.energyWet = energyWet;
    return r;
}

// The consumer's side of the mailbox: copy the frame, then hand the slot back.
bool take (Telemetry& telemetry, TelemetryFrame& out)
{
    if (! telemetry.fresh.load (std::memory_order_acquire))
        return false;
    // The copy has to sit between the two atomic operations: once fresh is cleared, a publish may
    // overwrite the frame.
    out = telemetry.frame;
    telemetry.fresh.store (false, std::memory_order_release);
    return true;
}
} // namespace

TEST (Telemetry, StartsAtRestWithAlignedLines)
{
    const auto telemetry = std::make_unique<Telemetry>();
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (telemetry.get()) % 64, 0u);
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (&telemetry->fresh) % 64, 0u);
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (&telemetry->taps) % 64, 0u);
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (telemetry->taps.input.get()) % 64, 0u);
    EXPECT_EQ (telemetry->frame.engine, 3);
    EXPECT_EQ (telemetry->order.load(), 12);
    EXPECT_EQ (telemetry->taps.wetSide->lastOrder, -1);
}

TEST (Telemetry, PublishesOnlyWhenTheLastFrameWasTakenAndAccumulatesMeanwhile)
{
    Telemetry telemetry;
    telemetry.meter (readout (0.5, 0.1, 2.0, 0.5), 100);
    telemetry.publishIfTaken();
    EXPECT_TRUE (telemetry.fresh);
    EXPECT_EQ (telemetry.frame.seq, 1u);
    EXPECT_NEAR (telemetry.frame.peakDry, 20.0 * std::log10 (0.5), 1.0e-4);
    // Energy is divided by samples times two channels: 2.0 / (100 * 2) = 0.01, whose root 0.1 is
    // -20 dB.
    EXPECT_NEAR (telemetry.frame.rmsDry, 20.0 * std::log10 (std::sqrt (2.0 / 200.0)), 1.0e-4);

    // Not taken: two more blocks accumulate into one frame.
    telemetry.meter (readout (0.25, 0.8, 1.0, 4.0), 50);
    telemetry.publishIfTaken();
    telemetry.meter (readout (0.125, 0.4, 1.0, 0.0), 50);
    telemetry.publishIfTaken();
    EXPECT_EQ (telemetry.frame.seq, 1u);

    TelemetryFrame taken;
    ASSERT_TRUE (take (telemetry, taken));
    EXPECT_EQ (taken.seq, 1u);
    telemetry.publishIfTaken();
    ASSERT_TRUE (take (telemetry, taken));
    EXPECT_EQ (taken.seq, 2u);
    // Of the two waiting blocks the larger dry peak wins, 0.25 over 0.125, while their wet
    // energies add up to 4.0 over 2 * (50 + 50) samples.
    EXPECT_NEAR (taken.peakDry, 20.0 * std::log10 (0.25), 1.0e-4);
    EXPECT_NEAR (taken.peakWet, 20.0 * std::log10 (0.8), 1.0e-4);
    EXPECT_NEAR (taken.rmsWet, 20.0 * std::log10 (std::sqrt (4.0 / 200.0)), 1.0e-4);

    telemetry.publishIfTaken(); // nothing metered since: silence, floored
    ASSERT_TRUE (take (telemetry, taken));
    EXPECT_EQ (taken.peakDry, -120.0f);
    EXPECT_EQ (taken.rmsWet, -120.0f);
}

TEST (Telemetry, MergesReductionsByTheirWorstAndKeepsTheLastEngine)
{
    Telemetry telemetry;
    auto a = readout (0.0, 0.0, 0.0, 0.0);
    a.deessGr = -3.0f;
    a.deessLevel = -20.0f;
    a.engine = 5;
    auto b = a;
    // Reductions are negative, so the worst is the lowest, -3 over -1; levels keep the highest,
    // -20 over -30.
    b.deessGr = -1.0f;
    b.deessLevel = -30.0f;
    b.duckGr = -2.0f;
    b.duckKey = -10.0f;
    b.engine = 6;
    telemetry.meter (a, 10);
    telemetry.meter (b, 10);
    telemetry.publishIfTaken();
    EXPECT_EQ (telemetry.frame.deessGr, -3.0f);
    EXPECT_EQ (telemetry.frame.deessLevel, -20.0f);
    EXPECT_EQ (telemetry.frame.duckGr, -2.0f);
    EXPECT_EQ (telemetry.frame.duckKey, -10.0f);
    EXPECT_EQ (telemetry.frame.engine, 6);
}

TEST (Telemetry, AResetRequestDropsWhatWasAccumulatedButTheEngine)
{
    Telemetry telemetry;
    auto loud = readout (0.9, 0.9, 50.0, 50.0);
    loud.engine = 4;
    loud.deessGr = -6.0f;
    telemetry.meter (loud, 64);
    telemetry.resetRequest = true;
    telemetry.meter (readout (0.01, 0.02, 0.0, 0.0), 64);
    // The next meter call carries out the request before merging its own readout, which leaves a
    // peak of 0.01, or -40 dB.
    EXPECT_FALSE (telemetry.resetRequest);
    EXPECT_EQ (telemetry.totals.engine, 3); // the new readout's engine, merged after the reset
    telemetry.publishIfTaken();
    EXPECT_NEAR (telemetry.frame.peakDry, -40.0f, 1.0e-3);
    EXPECT_EQ (telemetry.frame.deessGr, 0.0f);

    // The merge above hides what a reset does to the engine, so clear is called directly here.
    telemetry.totals.engine = 4;
    telemetry.totals.clear();
    EXPECT_EQ (telemetry.totals.engine, 4);
}
} // namespace reverb
