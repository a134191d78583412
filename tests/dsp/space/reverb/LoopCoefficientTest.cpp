/*
 * Checks loopCoefficient, which turns a record's decay and tone into the loop coefficient of a
 * given engine. Some tests compare it with fixed numbers, others with engines::tableCoeff called
 * directly at the decay and knob tone the lookup should have used, which exposes the clamping and
 * tone mapping in front of the table. One test closes the circle by running each engine and
 * measuring the decay it really has. Engines 0 to 3 are the plates, then come hall, ambience and
 * room.
 */
#include "dsp/space/reverb/LoopCoefficient.h"

#include "dsp/space/engines/DecayTables.h"
#include "dsp/space/reverb/KnobTone.h"
#include "tests/dsp/space/reverb/EngineDecay.h"
#include "tests/support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

namespace vendrel::space::reverb
{
namespace
{
// The record stores floats, so the exact comparisons below rely on values such as 2.0 or 5000.0,
// which survive the narrowing unchanged.
ChainParams settings (double decay, double tone)
{
    ChainParams p;
    p.decay = static_cast<float> (decay);
    p.tone = static_cast<float> (tone);
    return p;
}

TEST (LoopCoefficient, ReadsTheTableAtAGridPoint)
{
    // A plate passes its tone on unchanged, so 5000 Hz is also the knob tone.
    EXPECT_NEAR (loopCoefficient (3, settings (2.0, 5000.0)), 0.5151909079416819, 1.0e-12);
}

TEST (LoopCoefficient, UsesTheLowestColumnForADarkPlate)
{
    // knobTone holds a plate at 1500 Hz or more, so 1000 Hz becomes 1500 Hz.
    EXPECT_NEAR (loopCoefficient (0, settings (2.0, 1000.0)), 0.5562899353633372, 1.0e-12);
}

TEST (LoopCoefficient, LooksAShortPlateUpAtItsFloor)
{
    // 0.5 s is looked up at 0.6 s, between the 0.005 row (0.55 s) and the first measured row (0.76 s), where
    // the loop gain is about 0.0146; 1 % covers the plate variants' spread.
    for (int engine = 0; engine < 4; ++engine)
    {
        SCOPED_TRACE (engine);
        const double c = loopCoefficient (engine, settings (0.5, 5000.0));
        EXPECT_EQ (c, engines::tableCoeff (engine, 0.6, 5000.0));
        EXPECT_NEAR (c / 0.01463, 1.0, 0.01);
    }
}

TEST (LoopCoefficient, LooksTheHallUpAtItsKnobToneRaisedToTheFloor)
{
    // 5000 Hz lies above the hall's knee, giving a knob tone of about 18519 Hz, well over the
    // floor.
    EXPECT_DOUBLE_EQ (loopCoefficient (4, settings (2.0, 5000.0)), engines::tableCoeff (4, 2.0, 5000.0 / 0.27));
    // A dark hall is looked up at 2000 / 0.27 Hz, not at its knob tone of 1500 Hz.
    EXPECT_DOUBLE_EQ (loopCoefficient (4, settings (2.0, 1000.0)), engines::tableCoeff (4, 2.0, 7407.407407407407));
    // Without a difference between these two columns, the check above could not show that the
    // floor acts.
    EXPECT_NE (loopCoefficient (4, settings (2.0, 1000.0)), engines::tableCoeff (4, 2.0, 1500.0));
    EXPECT_DOUBLE_EQ (loopCoefficient (5, settings (2.0, 1000.0)), engines::tableCoeff (5, 2.0, 2000.0 / 0.55));
    EXPECT_DOUBLE_EQ (loopCoefficient (6, settings (2.0, 1000.0)), engines::tableCoeff (6, 2.0, 2000.0));
}

TEST (LoopCoefficient, ClampsTheDecayPerEngine)
{
    for (int engine = 0; engine < kEngineCount; ++engine)
    {
        SCOPED_TRACE (engine);
        const bool plate = engine < 4;
        const double floor = plate ? 0.6 : 0.25;
        const double tone = knobTone (engine, 5000.0); // above the hall, ambience and room floors
        EXPECT_EQ (loopCoefficient (engine, settings (0.1, 5000.0)), engines::tableCoeff (engine, floor, tone));
        // Both sides go through the function, so this shows that 30 s acts like 10 s.
        EXPECT_EQ (loopCoefficient (engine, settings (30.0, 5000.0)),
                   loopCoefficient (engine, settings (10.0, 5000.0)));
        // Above the floor the decay is not clamped.
        EXPECT_LT (loopCoefficient (engine, settings (floor, 5000.0)),
                   loopCoefficient (engine, settings (floor + 0.1, 5000.0)));
    }
}

TEST (LoopCoefficient, ReadsNoOtherField)
{
    // The mode set here must not matter, because the engine argument alone picks the table.
    ChainParams other = settings (3.0, 7000.0);
    other.mode = 2.0f;
    other.bass = 2.0f;
    other.predelay = 80.0f;
    other.lpfon = 1.0f;
    for (int engine = 0; engine < kEngineCount; ++engine)
        EXPECT_EQ (loopCoefficient (engine, other), loopCoefficient (engine, settings (3.0, 7000.0)));
}

TEST (LoopCoefficient, TakesANonFiniteDecayOrToneAsItsDefault)
{
    const ChainParams defaults;
    for (int engine = 0; engine < kEngineCount; ++engine)
    {
        SCOPED_TRACE (engine);
        ChainParams p;
        p.decay = std::numeric_limits<float>::quiet_NaN();
        // Infinity has to give the default tone, not the brightest one as a plain clamp would.
        p.tone = std::numeric_limits<float>::infinity();
        EXPECT_EQ (loopCoefficient (engine, p), loopCoefficient (engine, defaults));
    }
}

TEST (LoopCoefficient, SetsTheMeasuredDecayOfEveryEngine)
{
    for (const auto& c : fixture::kDecayCases)
    {
        const auto p = fixture::recordFor (c.engine, c.decay, c.tone);
        const double measured = fixture::measuredMidT60 (p);
        // Printed for passing cases too: 1.785 s measured for a 1.7 s setting shows as +5.0 %.
        std::printf ("engine %d, %.3f s at %5.0f Hz (knob %5.0f Hz): %.3f s (%+.1f %%)\n", c.engine, c.decay, c.tone,
                     knobTone (c.engine, c.tone), measured, 100.0 * (measured / c.decay - 1.0));
        SCOPED_TRACE (::testing::Message() << "engine " << c.engine << ", " << c.decay << " s at " << c.tone << " Hz");
        // One impulse response fluctuates around its ideal decay; between grid points the interpolation adds
        // its own error.
        EXPECT_NEAR (measured / c.decay, 1.0, c.onGrid ? 0.05 : 0.10);
    }
}

TEST (LoopCoefficient, AllocatesAndLocksNothing)
{
    // Declared ahead of the calls so that it covers them. Engine 0 gets 0.3 s at 1000 Hz, under
    // both plate limits; engine 6 gets 6.3 s at 16000 Hz.
    testing_support::RealtimeGuard guard;
    double sum = 0.0;
    for (int engine = 0; engine < kEngineCount; ++engine)
        sum += loopCoefficient (engine, settings (0.3 + engine, 1000.0 + 2500.0 * engine));
    EXPECT_GT (sum, 0.0);
    EXPECT_EQ (guard.allocations(), 0);
    EXPECT_EQ (guard.locks(), 0);
}
} // namespace
} // namespace vendrel::space::reverb
