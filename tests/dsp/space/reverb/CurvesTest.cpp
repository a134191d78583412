/*
 * Checks the decibel curves computed for the reverb's input filters and for the side signal. Input
 * tests set one filter at a time in a parameter record and read inputDb at its corner, where half
 * power is expected, and often well inside the passband. Side tests read sideLineDb for the level
 * set by the width and for the drop that mono bass adds at low frequencies. Limits on frequency,
 * switched-off filters and zero width are covered too, and a last sweep runs both functions under
 * an allocation and lock guard.
 */
#include "dsp/space/reverb/Curves.h"

#include "tests/support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vendrel::space::reverb::curves
{
namespace
{
constexpr double kSampleRate = 48000.0;
constexpr double kHalfPowerDb = -3.0103; // 10 log10 (1/2)

struct CornerCase
{
    const char* name;
    float mode;
    // Slope choice 0, 1 or 2, standing for filter order 1, 2 or 4 through 1 << slope. The octave
    // check below therefore asks for at least 3, 6 or 12 dB beyond the corner's loss.
    float slope;
    double cornerHz;
};

// Each filter on its own: every design has half power at its corner.
constexpr CornerCase kLowCutCases[] = {
    { "6 dB low cut", 0.0f, 0.0f, 200.0 },
    { "12 dB low cut", 0.0f, 1.0f, 200.0 },
    { "24 dB low cut", 0.0f, 2.0f, 200.0 },
};
constexpr CornerCase kLowPassCases[] = {
    { "6 dB low-pass", 0.0f, 0.0f, 6000.0 },
    { "12 dB low-pass", 0.0f, 1.0f, 6000.0 },
    { "24 dB low-pass", 0.0f, 2.0f, 6000.0 },
};

TEST (Curves, LowCutHasHalfPowerAtItsCorner)
{
    for (const auto& c : kLowCutCases)
    {
        SCOPED_TRACE (c.name);
        ChainParams p;
        p.mode = c.mode;
        p.lowcut = static_cast<float> (c.cornerHz);
        p.cutslope = c.slope;
        EXPECT_NEAR (inputDb (p, kSampleRate, c.cornerHz), kHalfPowerDb, 0.01);
        // 1000 times the corner is 200 kHz, which is held to just under half the sample rate,
        // still far up in the passband.
        EXPECT_NEAR (inputDb (p, kSampleRate, 1000.0 * c.cornerHz), 0.0, 0.01);
        // One octave down: 6 dB per octave per order, short of the asymptote near the corner.
        EXPECT_LT (inputDb (p, kSampleRate, c.cornerHz / 2.0), kHalfPowerDb - 3.0 * (1 << static_cast<int> (c.slope)));
    }
}

TEST (Curves, LowPassHasHalfPowerAtItsCorner)
{
    for (const auto& c : kLowPassCases)
    {
        SCOPED_TRACE (c.name);
        ChainParams p;
        p.mode = c.mode;
        // With the low cut off, its corner drops to 20 Hz, far enough down not to disturb the
        // low-pass readings.
        p.cuton = 0.0f;
        p.lpfon = 1.0f;
        p.lpf = static_cast<float> (c.cornerHz);
        p.lpfslope = c.slope;
        EXPECT_NEAR (inputDb (p, kSampleRate, c.cornerHz), kHalfPowerDb, 0.01);
        // 6000 / 30 is 200 Hz, where even the 6 dB slope has lost only about 0.005 dB, inside the
        // tolerance.
        EXPECT_NEAR (inputDb (p, kSampleRate, c.cornerHz / 30.0), 0.0, 0.01);
    }
}

TEST (Curves, EngineBandLimitHasHalfPowerAtItsCorner)
{
    struct LimitCase
    {
        float mode;
        double cornerHz;
    };
    // The corner depends on the mode; for mode 3 the product comes to about 3378 Hz.
    for (const auto& c : { LimitCase{ 1.0f, 3200.399296875 }, LimitCase{ 2.0f, 10667.99765625 },
                           LimitCase{ 3.0f, 0.19 * 17779.99609375 } })
    {
        SCOPED_TRACE (c.mode);
        ChainParams p;
        p.mode = c.mode;
        p.cuton = 0.0f;
        EXPECT_NEAR (inputDb (p, kSampleRate, c.cornerHz), kHalfPowerDb, 0.01);
    }
    ChainParams plate; // no band limit
    plate.cuton = 0.0f;
    EXPECT_NEAR (inputDb (plate, kSampleRate, 20000.0), 0.0, 1.0e-6);
}

TEST (Curves, DrawsTheSwitchedOffFiltersAtTheirEdges)
{
    ChainParams p;
    p.cuton = 0.0f; // the low cut stays in at 20 Hz
    // Must have no effect while the cut is off: a 500 Hz corner would put 20 Hz far below half
    // power.
    p.lowcut = 500.0f;
    EXPECT_NEAR (inputDb (p, kSampleRate, 20.0), kHalfPowerDb, 0.01);
    p.lpfon = 1.0f; // a low-pass at 20000 Hz is drawn at 19999 Hz
    p.lpf = 20000.0f;
    EXPECT_NEAR (inputDb (p, kSampleRate, 19999.0), kHalfPowerDb, 0.01);
}

TEST (Curves, HoldsTheFrequencyToTheAudibleRange)
{
    ChainParams p;
    p.lpfon = 1.0f;
    // Zero is read as 1 Hz. At a true 0 Hz the low cut passes nothing, and its level in decibels
    // would be minus infinity.
    EXPECT_EQ (inputDb (p, kSampleRate, 0.0), inputDb (p, kSampleRate, 1.0));
    // The upper limit is 23995.2 Hz at this sample rate, just short of half of it.
    EXPECT_EQ (inputDb (p, kSampleRate, 30000.0), inputDb (p, kSampleRate, 0.4999 * kSampleRate));
    EXPECT_TRUE (std::isfinite (inputDb (p, kSampleRate, 0.0)));
}

TEST (Curves, SideLineSitsAtTheWidth)
{
    ChainParams p;
    for (const double hz : { 20.0, 120.0, 1000.0, 15000.0 })
    {
        p.width = 100.0f;
        EXPECT_NEAR (sideLineDb (p, kSampleRate, hz), 0.0, 1.0e-12);
        // Widths above 100 do not lift the line: 150 still reads 0 dB, while 50 reads 20
        // log10(0.5), about -6.02 dB.
        p.width = 150.0f;
        EXPECT_NEAR (sideLineDb (p, kSampleRate, hz), 0.0, 1.0e-12);
        p.width = 50.0f;
        EXPECT_NEAR (sideLineDb (p, kSampleRate, hz), -6.0206, 1.0e-4);
    }
    p.width = 0.0f;
    // No side signal at all gives minus infinity, which callers must expect; an exact comparison
    // accepts equal infinities.
    EXPECT_EQ (sideLineDb (p, kSampleRate, 1000.0), -std::numeric_limits<double>::infinity());
}

TEST (Curves, MonoBassFoldsTheSideBelowItsCrossover)
{
    for (const float width : { 100.0f, 50.0f })
        for (const float mode : { 0.0f, 2.0f }) // uncorrelated and correlated engines
        {
            SCOPED_TRACE (::testing::Message() << "width " << width << ", mode " << mode);
            ChainParams p;
            p.mode = mode;
            p.width = width;
            p.monoon = 1.0f;
            // With this crossover, 25 and 12.5 Hz lie three and four octaves below, so the
            // difference of their levels is the slope per octave, and the width cancels out.
            p.monobass = 200.0f;
            const double level = 20.0 * std::log10 (width / 100.0);
            EXPECT_NEAR (sideLineDb (p, kSampleRate, 20000.0), level, 0.01); // far above: just the width
            EXPECT_LT (sideLineDb (p, kSampleRate, 200.0), level - 6.0);     // at least the split's -6 dB
            // Far below, the side falls at 24 dB per octave.
            EXPECT_NEAR (sideLineDb (p, kSampleRate, 12.5) - sideLineDb (p, kSampleRate, 25.0), -24.0, 0.5);
        }
}

TEST (Curves, AllocateAndLockNothing)
{
    ChainParams p;
    p.monoon = 1.0f;
    p.lpfon = 1.0f;
    // Any width above zero keeps the sum finite; zero would add minus infinity. The settings are
    // made before the guard starts, so only the curve calls run under it.
    p.width = 70.0f;
    testing_support::RealtimeGuard guard;
    double sum = 0.0;
    // Steps by a ratio of 1.5, giving 18 frequencies from 20 Hz to about 19.7 kHz.
    for (double hz = 20.0; hz < 20000.0; hz *= 1.5)
        sum += inputDb (p, kSampleRate, hz) + sideLineDb (p, kSampleRate, hz);
    EXPECT_TRUE (std::isfinite (sum));
    EXPECT_EQ (guard.allocations(), 0);
    EXPECT_EQ (guard.locks(), 0);
}
} // namespace
} // namespace vendrel::space::reverb::curves
