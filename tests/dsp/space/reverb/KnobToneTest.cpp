#include "dsp/space/reverb/KnobTone.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vendrel::space::reverb
{
namespace
{
constexpr double kKnee = 8889.998046875;

struct ToneCase
{
    const char* name;
    int engine;
    double tone;
    double knobTone;
};

// The corner points of the mapping: plates pass the tone, the others run 1000 Hz -> 1500 Hz, the knee -> the
// knee, and tone / toneScale above it, up to their upper tone.
constexpr ToneCase kToneCases[] = {
    { "plate passes the tone", 0, 5000.0, 5000.0 },
    { "plate snaps to fully open near the top", 3, 19990.0, 20000.0 },
    { "plate just below the snap", 2, 19989.0, 19989.0 },
    { "plate below the range", 1, 1000.0, 1500.0 },
    { "plate above the range", 0, 30000.0, 20000.0 },
    { "hall at 1000 Hz", 4, 1000.0, 1500.0 },
    { "hall below 1000 Hz", 4, 200.0, 1500.0 },
    { "hall at its knee", 4, kKnee * 0.27, kKnee },
    { "hall above its knee", 4, 5000.0, 5000.0 / 0.27 },
    { "hall at its upper tone", 4, 5400.0, 20000.0 },
    { "hall beyond its upper tone", 4, 9000.0, 20000.0 },
    { "ambience at its knee", 5, kKnee * 0.55, kKnee },
    { "ambience above its knee", 5, 8000.0, 8000.0 / 0.55 },
    { "ambience at its upper tone", 5, 11000.0, 20000.0 },
    { "room at 1000 Hz", 6, 1000.0, 1500.0 },
    { "room at its knee", 6, kKnee, kKnee },
    { "room above its knee", 6, 12000.0, 12000.0 },
    { "index out of range reads as a plate", 9, 19995.0, 20000.0 },
};

TEST (KnobTone, MeetsItsCornerPoints)
{
    for (const auto& c : kToneCases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_NEAR (knobTone (c.engine, c.tone), c.knobTone, 1.0e-9 * c.knobTone);
    }
}

TEST (KnobTone, BendsOnAStraightLogLogLineBelowTheKnee)
{
    // Half-way between 1000 Hz and the knee on a log axis lands half-way between 1500 Hz and the knee.
    for (int engine = 4; engine <= 6; ++engine)
    {
        SCOPED_TRACE (engine);
        const double knee = kKnee * toneScaleOf (engine);
        EXPECT_NEAR (knobTone (engine, std::sqrt (1000.0 * knee)), std::sqrt (1500.0 * kKnee), 1.0e-6);
    }
}

TEST (KnobTone, ReachesTheLookupFloorWhereTheDisplayCurvesSayItDoes)
{
    // The tones from which the hall, ambience and room decay exactly as set: their knob tone is 2000 / toneScale.
    struct FloorCase
    {
        int engine;
        double tone;
    };
    for (const auto& c : { FloorCase{ 4, 2194.2 }, FloorCase{ 5, 2202.9 }, FloorCase{ 6, 1423.7 } })
    {
        SCOPED_TRACE (c.engine);
        const double floor = 2000.0 / toneScaleOf (c.engine);
        EXPECT_NEAR (knobTone (c.engine, c.tone) / floor, 1.0, 2.0e-4);
    }
}

TEST (KnobTone, RisesContinuouslyWithTheTone)
{
    for (int engine = 0; engine <= 6; ++engine)
    {
        SCOPED_TRACE (engine);
        double previous = knobTone (engine, 500.0);
        for (double tone = 500.0; tone <= 25000.0; tone *= 1.001)
        {
            const double k = knobTone (engine, tone);
            EXPECT_GE (k, previous);
            if (engine >= 4 || tone < 19900.0) // the plates jump to fully open just below 20000 Hz
            {
                EXPECT_LE (k, previous * 1.01);
            }
            previous = k;
        }
    }
}
} // namespace
} // namespace vendrel::space::reverb
