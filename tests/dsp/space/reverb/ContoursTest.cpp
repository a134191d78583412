/*
 * Pins down how the reverb's decay time is predicted from its settings, first as exact values and
 * then against a measurement. The tests build a parameter record, turn it into a loop description
 * with loopOf, and check the gain, damping and shelf it holds. They then check the loss per pass
 * and the lap count derived from that loop. The final prediction, midT60, is compared with a decay
 * measured from the same record, and is also run under a guard that counts allocations and locks.
 */
#include "dsp/space/reverb/Contours.h"

#include "dsp/space/reverb/KnobTone.h"
#include "dsp/space/reverb/LoopCoefficient.h"
#include "tests/dsp/space/reverb/EngineDecay.h"
#include "tests/support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace vendrel::space::reverb::contours
{
namespace
{
constexpr double kSampleRate = 48000.0;
constexpr double kPi = 3.141592653589793;

// Narrows each setting to float and leaves the other fields at their defaults. Exact comparisons
// on a passed-through decay therefore use values a float holds exactly, such as 1.5 and 2.0.
ChainParams withMode (int mode, double decay, double tone)
{
    ChainParams p;
    p.mode = static_cast<float> (mode);
    p.decay = static_cast<float> (decay);
    p.tone = static_cast<float> (tone);
    return p;
}

TEST (Contours, PlatePredictsItsDecaySettingWithinItsFloors)
{
    // A decay of 0.3 is raised to 0.6, 2.0 passes unchanged, and 30.0 is lowered to 10.0.
    EXPECT_EQ (midT60 (withMode (0, 0.3, 5000.0), kSampleRate), 0.6);
    EXPECT_EQ (midT60 (withMode (0, 2.0, 1000.0), kSampleRate), 2.0);
    EXPECT_EQ (midT60 (withMode (0, 30.0, 20000.0), kSampleRate), 10.0);
}

TEST (Contours, OtherModesPredictTheSettingFromTheirCalibratedTonesUp)
{
    struct ModeCase
    {
        int mode;
        double floorTone; // mode tone at which the knob tone reaches 2000 Hz / toneScale
    };
    for (const auto& c : { ModeCase{ 1, 2194.2 }, ModeCase{ 2, 2202.9 }, ModeCase{ 3, 1423.7 } })
    {
        SCOPED_TRACE (c.mode);
        // The 0.1 % margin keeps the first tone above the limit despite the rounded table value:
        // 2194.2 becomes about 2196.4 Hz.
        for (const double tone : { c.floorTone * 1.001, 3000.0, 20000.0 })
            EXPECT_EQ (midT60 (withMode (c.mode, 1.5, tone), kSampleRate), 1.5);
        // These modes have a lower decay floor than the plate: 0.25 s instead of 0.6 s.
        EXPECT_EQ (midT60 (withMode (c.mode, 0.1, 8000.0), kSampleRate), 0.25);
        // Darker than the calibrated tones the damping shortens the tail, more the darker it gets.
        double previous = 1.5;
        // The tones must descend, because each result is compared with the one before. Even the
        // lowest limit fits: 1423.7 * 0.99 is about 1409 Hz, still above 1300.
        for (const double tone : { c.floorTone * 0.99, 1300.0, 1000.0 })
        {
            const double t = midT60 (withMode (c.mode, 1.5, tone), kSampleRate);
            EXPECT_LT (t, previous) << tone << " Hz";
            previous = t;
        }
    }
}

TEST (Contours, LoopCarriesTheEnginesCoefficientDampingAndShelf)
{
    auto p = withMode (1, 2.0, 1000.0); // hall; knob tone 1500 damps at 1000 Hz
    Loop loop = loopOf (p, kSampleRate);
    EXPECT_EQ (loop.sampleRate, kSampleRate);
    EXPECT_EQ (loop.loopGain, loopCoefficient (4, p));
    // One-pole coefficient for 1000 Hz: exp(-0.1309), about 0.877.
    EXPECT_NEAR (loop.dampingPole, std::exp (-2.0 * kPi * 1000.0 / kSampleRate), 1.0e-12);
    EXPECT_FALSE (loop.bassOn);
    EXPECT_EQ (loop.shelfDb, 0.0);

    p = withMode (0, 2.0, 19995.0); // a plate fully open
    // Near the top of the range the pole is a fixed small value; the formula used below would give
    // about 0.073 for 19995 Hz.
    EXPECT_EQ (loopOf (p, kSampleRate).dampingPole, 0.0005);
    p.tone = 8000.0f;
    EXPECT_NEAR (loopOf (p, kSampleRate).dampingPole, std::exp (-2.0 * kPi * 8000.0 / kSampleRate), 1.0e-12);

    p.bass = 3.0f; // held to 2
    loop = loopOf (p, kSampleRate);
    EXPECT_TRUE (loop.bassOn);
    EXPECT_NEAR (loop.shelfDb, -20.0 * std::log10 (loop.loopGain), 1.0e-12);
    p.bass = 2.0f;
    // The loop still holds the result for bass 3, so equality shows that 3 and 2 give the same
    // shelf.
    EXPECT_EQ (loopOf (p, kSampleRate).shelfDb, loop.shelfDb);

    p.decay = 100.0f; // the loop gain never exceeds the engine's clamp
    // The limit is 0.97 as a float widened to double. A plain 0.97 is slightly smaller and would
    // reject a gain sitting exactly on the clamp.
    EXPECT_LE (loopOf (p, kSampleRate).loopGain, 0.9700000286102295);
}

TEST (Contours, BassMultiplierScalesTheLowBandsLossPerPass)
{
    for (const double bass : { 0.5, 2.0 })
    {
        SCOPED_TRACE (bass);
        auto p = withMode (0, 2.0, 20000.0); // no damping to speak of
        // Reference loss, taken before bass is set. A bass of 0.5 should then double the loss at
        // 20 Hz, and 2.0 should halve it.
        const double flat = passLossDb (loopOf (p, kSampleRate), 20.0);
        p.bass = static_cast<float> (bass);
        // Far below the 250 Hz shelves: the lows lose 1/bass times as much per pass.
        EXPECT_NEAR (passLossDb (loopOf (p, kSampleRate), 20.0) / flat, 1.0 / bass, 0.01);
        // Well above the shelves the loss must stay as it was. The 20 Hz reference serves here
        // too, since the undamped loop loses nearly the same at both frequencies.
        EXPECT_NEAR (passLossDb (loopOf (p, kSampleRate), 5000.0) / flat, 1.0, 0.01);
    }
}

TEST (Contours, UndampedLoopDecaysSixtyDecibelsOverItsLossPerPass)
{
    const auto p = withMode (0, 3.0, 20000.0);
    const Loop loop = loopOf (p, kSampleRate);
    // Passes needed for 60 dB: a loss of -0.5 dB per pass gives 120 laps. The loss is negative,
    // hence the -60.
    EXPECT_NEAR (bandT30Laps (p, loop) / (-60.0 / passLossDb (loop, 1000.0)), 1.0, 1.0e-3);
}

TEST (Contours, PredictsTheMeasuredDecay)
{
    std::vector<fixture::DecayCase> cases (std::begin (fixture::kDecayCases), std::end (fixture::kDecayCases));
    // Tones darker than the calibrated ones, where the prediction comes from the loop model alone.
    for (const fixture::DecayCase& c :
         { fixture::DecayCase{ 4, 1.4495593273553913, 1000.0, false }, fixture::DecayCase{ 4, 3.0, 1500.0, false },
           fixture::DecayCase{ 5, 1.4495593273553913, 1000.0, false }, fixture::DecayCase{ 5, 3.0, 1500.0, false },
           fixture::DecayCase{ 6, 1.4495593273553913, 1000.0, false }, fixture::DecayCase{ 6, 3.0, 1200.0, false } })
        cases.push_back (c);

    for (const auto& c : cases)
    {
        const auto p = fixture::recordFor (c.engine, c.decay, c.tone);
        const double measured = fixture::measuredMidT60 (p);
        const double predicted = midT60 (p, kSampleRate);
        std::printf ("engine %d, %.3f s at %5.0f Hz: predicted %.3f s, measured %.3f s (%+.1f %%)\n", c.engine, c.decay,
                     c.tone, predicted, measured, 100.0 * (measured / predicted - 1.0));
        SCOPED_TRACE (::testing::Message() << "engine " << c.engine << ", " << c.decay << " s at " << c.tone << " Hz");
        // Cases flagged onGrid must agree within 5 %, the others, including the darker ones added
        // above, within 10 %. A prediction of 2.0 s thus allows 1.9 to 2.1 s on the grid.
        EXPECT_NEAR (measured / predicted, 1.0, c.onGrid ? 0.05 : 0.10);
    }
}

TEST (Contours, AllocateAndLockNothing)
{
    // Created before the first prediction so that all four modes run while it is counting.
    testing_support::RealtimeGuard guard;
    double sum = 0.0;
    for (int mode = 0; mode < 4; ++mode)
        sum += midT60 (withMode (mode, 2.0, 1000.0), kSampleRate);
    EXPECT_GT (sum, 0.0);
    EXPECT_EQ (guard.allocations(), 0);
    EXPECT_EQ (guard.locks(), 0);
}
} // namespace
} // namespace vendrel::space::reverb::contours
