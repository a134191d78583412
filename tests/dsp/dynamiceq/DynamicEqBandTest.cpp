/*
 * Checks a bell filter whose gain is a static base plus a cut driven by the signal's level,
 * redesigned once per update interval. Each test calls apply() before prepare(), runs sines at the
 * bell's 2000 Hz centre through process() in place, and reads getCurrentGainDb() or the power
 * ratio of output to input. A changed base gain waits for the next redesign, and a retune must not
 * disturb the cut already running.
 */
#include "dsp/dynamiceq/DynamicEqBand.h"
#include "tests/support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vendrel::dynamiceq
{
namespace
{
constexpr double kRate = 48000.0;
constexpr double kPi = 3.141592653589793;

std::vector<float> sine (double hz, double amplitude, int n)
{
    std::vector<float> x (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
        x[static_cast<size_t> (i)] = static_cast<float> (amplitude * std::sin (2.0 * kPi * hz * i / kRate));
    return x;
}

// Both sums cover the same samples, so the count cancels. The factor is 10, not 20, because the
// sums are already powers.
double gainDb (const std::vector<float>& in, const std::vector<float>& out, size_t from)
{
    double a = 0.0, b = 0.0;
    for (size_t i = from; i < in.size(); ++i)
    {
        a += double (in[i]) * in[i];
        b += double (out[i]) * out[i];
    }
    return 10.0 * std::log10 (b / a);
}

DynamicEqBandParams bell (double gainDb, double thresholdDb)
{
    DynamicEqBandParams p;
    p.frequency = 2000.0;
    p.q = 1.0;
    p.gainDb = gainDb;
    p.threshold = thresholdDb;
    p.ratio = 3.0;
    p.knee = 0.0;
    p.range = 20.0;
    p.attackMs = 1.0;
    p.releaseMs = 50.0;
    return p;
}
} // namespace

TEST (DynamicEqBand, StaticGainArrivesAtTheNextRedesignAndTheCutAddsToIt)
{
    DynamicEqBand band;
    band.apply (bell (0.0, 0.0));
    ASSERT_TRUE (band.prepare (kRate, 1));

    // A new base gain waits for the next re-design, so it lands on the update grid, not mid-cycle.
    std::vector<float> warmUp = sine (2000.0, 0.1, 5);
    float* ch[] = { warmUp.data() };
    band.process (ch, 1, 5);
    band.apply (bell (6.0, 0.0));
    EXPECT_EQ (band.getCurrentGainDb(), 0.0);
    // Samples 0 to 4 have run, and these 11 end at index 15, the last of the default 16-sample
    // cycle. The single sample after them, index 16, is the one that picks up the +6 dB.
    std::vector<float> rest = sine (2000.0, 0.1, 11);
    ch[0] = rest.data();
    band.process (ch, 1, 11);
    EXPECT_EQ (band.getCurrentGainDb(), 0.0);
    band.process (ch, 1, 1);
    EXPECT_EQ (band.getCurrentGainDb(), 6.0);

    // Below the threshold only the static +6 dB acts; 9 dB over it at 3:1, 6 dB of cut come off.
    struct Case
    {
        double levelDb, expectedDb;
    };
    for (const Case c : { Case{ -20.0, 6.0 }, Case{ 9.0 - 20.0, 0.0 } })
    {
        SCOPED_TRACE (c.levelDb);
        band.apply (bell (6.0, -20.0));
        // Drops the level and cut left by the previous case, so each case settles from silence.
        band.reset();
        const std::vector<float> in = sine (2000.0, std::sqrt (2.0) * std::pow (10.0, c.levelDb / 20.0), 9600);
        std::vector<float> out = in;
        ch[0] = out.data();
        band.process (ch, 1, static_cast<int> (out.size()));
        EXPECT_NEAR (gainDb (in, out, 4800), c.expectedDb, 0.1);
    }
}

TEST (DynamicEqBand, LoudestChannelSetsOneGainForAll)
{
    DynamicEqBand band;
    band.apply (bell (0.0, -30.0));
    ASSERT_TRUE (band.prepare (kRate, 2));
    const std::vector<float> loud = sine (2000.0, 0.5, 9600);
    // An RMS near -49 dB is 19 dB under the threshold, so alone this channel would not be cut. The
    // loud one, at -9 dB, is 21 dB over and at 3:1 asks for 14 dB.
    const std::vector<float> quiet = sine (2000.0, 0.005, 9600);
    std::vector<float> left = loud, right = quiet;
    float* both[] = { left.data(), right.data() };
    band.process (both, 2, 9600);

    const double leftDb = gainDb (loud, left, 4800);
    EXPECT_LT (leftDb, -10.0);
    EXPECT_NEAR (gainDb (quiet, right, 4800), leftDb, 0.01);
}

TEST (DynamicEqBand, UpdateIntervalSetsTheRedesignCadence)
{
    struct Case
    {
        int requested, expected;
    };
    for (const Case c : { Case{ 1, 1 }, Case{ 0, 1 }, Case{ -5, 1 }, Case{ 4, 4 }, Case{ 16, 16 } })
    {
        SCOPED_TRACE (c.requested);
        auto p = bell (0.0, -40.0);
        p.updateInterval = c.requested;
        DynamicEqBand band;
        band.apply (p);
        ASSERT_TRUE (band.prepare (kRate, 1));
        EXPECT_EQ (band.getParams().updateInterval, c.expected);

        // 200 samples last 4.2 ms, about four attack times, so the cut is still deepening at the
        // end. A much longer run could settle, and a redesign might then leave the gain unchanged.
        std::vector<float> x = sine (2000.0, 0.5, 200);
        double previous = band.getCurrentGainDb();
        for (int i = 0; i < 200; ++i)
        {
            float* ch[] = { &x[static_cast<size_t> (i)] };
            band.process (ch, 1, 1);
            // While the cut deepens, every re-design moves the gain; between them it holds.
            const bool redesigned = band.getCurrentGainDb() != previous;
            ASSERT_TRUE (i < 16 || redesigned == (i % c.expected == 0)) << i;
            previous = band.getCurrentGainDb();
        }
        EXPECT_LT (band.getCurrentGainDb(), -1.0);
    }
}

TEST (DynamicEqBand, RetuningKeepsTheRunningCut)
{
    DynamicEqBand band;
    band.apply (bell (0.0, -30.0));
    ASSERT_TRUE (band.prepare (kRate, 1));
    std::vector<float> x = sine (2000.0, 0.5, 4800);
    float* ch[] = { x.data() };
    band.process (ch, 1, 4800);
    const double cut = band.getCurrentGainDb();
    ASSERT_LT (cut, -10.0);

    testing_support::RealtimeGuard guard;
    auto moved = bell (0.0, -30.0);
    moved.frequency = 2500.0;
    band.apply (moved);
    // Starting again from the base gain of 0 would make the gain jump by more than 10 dB, so the
    // running cut has to survive apply() exactly.
    EXPECT_EQ (band.getCurrentGainDb(), cut);
    EXPECT_EQ (guard.allocations(), 0);
}
} // namespace vendrel::dynamiceq
