#include "editor/Meters.h"

#include <gtest/gtest.h>

namespace reverb::views
{
namespace
{
TelemetryFrame frameAt (float rmsDb, float peakDb)
{
    TelemetryFrame frame;
    frame.rmsDry = frame.rmsWet = rmsDb;
    frame.peakDry = frame.peakWet = peakDb;
    return frame;
}
} // namespace

TEST (Meters, BarsRiseAtOnceAndFallTwentyDbPerSecondToTheInput)
{
    Meters meters;
    meters.fold (frameAt (-6.0f, -1.0f), 0.25);
    EXPECT_FLOAT_EQ (meters.dryRms, -6.0f);
    EXPECT_FLOAT_EQ (meters.wetPeak, -1.0f);

    meters.fold (frameAt (-30.0f, -30.0f), 0.25);
    EXPECT_FLOAT_EQ (meters.dryRms, -11.0f); // 20 dB/s over a quarter second
    EXPECT_FLOAT_EQ (meters.wetRms, -11.0f);
    EXPECT_FLOAT_EQ (meters.dryPeak, -4.0f); // the peaks fall at 12 dB/s

    for (int tick = 0; tick < 10; ++tick)
        meters.fold (frameAt (-30.0f, -30.0f), 0.25);
    EXPECT_FLOAT_EQ (meters.dryRms, -30.0f); // never below what comes in
    EXPECT_FLOAT_EQ (meters.wetPeak, -30.0f);
}

TEST (Meters, TheLineHoldsOneAndAHalfSecondsThenFallsTwentyDbPerSecondToTheBar)
{
    Meters meters;
    meters.fold (frameAt (-6.0f, -6.0f), 0.25);
    ASSERT_FLOAT_EQ (meters.wetLine, -6.0f);

    // Quarter-second ticks: six of them use up the hold, then the line falls 5 dB a tick until it meets
    // the bar, which has settled at -30 dB by then.
    const float expected[] = { -6, -6, -6, -6, -6, -6, -11, -16, -21, -26, -30, -30 };
    for (const float line : expected)
    {
        meters.fold (frameAt (-30.0f, -30.0f), 0.25);
        EXPECT_FLOAT_EQ (meters.wetLine, line);
        EXPECT_FLOAT_EQ (meters.dryLine, line);
    }
}

TEST (Meters, ALouderBlockLiftsTheLineAndRestartsItsHold)
{
    Meters meters;
    meters.fold (frameAt (-20.0f, -20.0f), 0.25);
    for (int tick = 0; tick < 6; ++tick)
        meters.fold (frameAt (-40.0f, -40.0f), 0.25);
    meters.fold (frameAt (-10.0f, -10.0f), 0.25);
    EXPECT_FLOAT_EQ (meters.dryLine, -10.0f);
    EXPECT_FLOAT_EQ (meters.dryLineHold, Meters::kLineHoldSeconds);
}

TEST (Meters, EveryInputIsFlooredAtMinusSixty)
{
    Meters meters;
    meters.fold (frameAt (-70.0f, -120.0f), 0.1);
    EXPECT_FLOAT_EQ (meters.dryRms, -60.0f);
    EXPECT_FLOAT_EQ (meters.dryPeak, -60.0f);
    EXPECT_FLOAT_EQ (meters.dryLine, -60.0f);

    meters.fold (frameAt (std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()), 0.1);
    EXPECT_FLOAT_EQ (meters.wetRms, -60.0f);
    EXPECT_FLOAT_EQ (meters.wetPeak, -60.0f);
}
} // namespace reverb::views
