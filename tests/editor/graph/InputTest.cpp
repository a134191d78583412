/*
 * Checks how a graph's size, strip flag, sample rate and parameters turn into areas, handle
 * positions and mouse targets. Most tests build an Input with graphOf, change its parameters and
 * compare the derived geometry with hand-computed pixels. The hit tests then place points relative
 * to those same handles, so they follow the geometry when it moves and pin down only grab
 * distances and priorities. A last randomised test feeds out-of-range settings through both halves
 * to check that positions stay finite and on the axis.
 */
#include "editor/graph/Input.h"

#include "dsp/space/reverb/Curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace reverb::graph
{
namespace
{
using ui::SideLine;

// The strip is off unless a test asks for it, so at a height of 400 the curve area starts at 38
// instead of 62 and still ends at 382.
Input graphOf (float width, float height, bool strip = false, double sampleRate = 48000.0)
{
    Input input;
    input.width = width;
    input.height = height;
    input.strip = strip;
    input.sampleRate = sampleRate;
    return input;
}

Pt offset (Pt p, float dx, float dy)
{
    return { p.x + dx, p.y + dy };
}
} // namespace

TEST (GraphInput, AreasFollowTheSizeAndTheStrip)
{
    const auto plain = graphOf (1000.0f, 400.0f);
    EXPECT_EQ (plain.plot(), juce::Rectangle<float> (0.0f, 0.0f, 1000.0f, 382.0f));
    EXPECT_EQ (plain.curveArea(), juce::Rectangle<float> (0.0f, 38.0f, 1000.0f, 344.0f));
    EXPECT_EQ (plain.chip (3), juce::Rectangle<float> (274.0f, 10.0f, 84.0f, 22.0f));

    const auto strip = graphOf (1000.0f, 400.0f, true);
    EXPECT_EQ (strip.curveArea(), juce::Rectangle<float> (0.0f, 62.0f, 1000.0f, 320.0f));
    EXPECT_EQ (strip.chip (5), juce::Rectangle<float> (466.0f, 34.0f, 80.0f, 22.0f));

    // The frequency captions take 18 px at the bottom, more than this graph's 12. The heights must
    // stop at zero and the curve area must move up to 0 rather than start below the plot.
    const auto flat = graphOf (300.0f, 12.0f);
    EXPECT_EQ (flat.plot().getHeight(), 0.0f);
    EXPECT_EQ (flat.curveArea(), juce::Rectangle<float> (0.0f, 0.0f, 300.0f, 0.0f));
    EXPECT_EQ (flat.mono().y, 0.0f);
}

TEST (GraphInput, PlotMapSpansTheCurveArea)
{
    const auto map = graphOf (800.0f, 300.0f, true, 32000.0).map();
    EXPECT_EQ (map.width, 800.0f);
    // 300 px less 18 at the bottom and 62 at the top leaves 220.
    EXPECT_EQ (map.height, 220.0f);
    EXPECT_EQ (map.curveHeight, 220.0f);
    EXPECT_EQ (map.lowestHz, 20.0);
    EXPECT_EQ (map.highestHz, 16000.0);
    EXPECT_EQ (map.levelDb, 12.0);
    EXPECT_EQ (map.topDb, -6.0);
    EXPECT_EQ (map.bottomDb, -102.0);
}

TEST (GraphInput, LevelScalesPlaceTheirEnds)
{
    const auto input = graphOf (1000.0f, 400.0f); // curve area 38..382
    struct Case
    {
        double db;
        float resp;
        float det;
    };
    // The two scales share a top at 0 dB but not a bottom: the response spans 54 dB and the
    // detector 60 dB over the same 344 px. Levels above 0 stick to the top. The response scale
    // runs on past the area to -60 dB, at about 420.2, and stops there, so -70 dB gives the same y
    // on it.
    const Case cases[] = {
        { 6.0, 38.0f, 38.0f },
        { 0.0, 38.0f, 38.0f },
        { -54.0, 382.0f, 38.0f + 344.0f * 0.9f },
        { -60.0, 38.0f + 344.0f * 60.0f / 54.0f, 382.0f },
        { -70.0, 38.0f + 344.0f * 60.0f / 54.0f, 382.0f }, // a threshold of -70 sits on the bottom
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.db);
        EXPECT_NEAR (input.yResp (c.db), c.resp, 1.0e-3f);
        EXPECT_NEAR (input.yDet (c.db), c.det, 1.0e-3f);
    }
}

TEST (GraphInput, HandlesLandOnTheFrequencyAxis)
{
    auto at32k = graphOf (1000.0f, 400.0f, false, 32000.0);
    // Both corners lie above the 16 kHz end of this axis, so they are held at the right edge
    // instead of leaving the graph.
    at32k.params.lowcut = 18000.0f;
    at32k.params.lpfon = 1.0f;
    at32k.params.lpf = 17000.0f;
    EXPECT_EQ (at32k.lowCut().x, 1000.0f);
    EXPECT_EQ (at32k.lpf().x, 1000.0f);

    auto input = graphOf (1000.0f, 400.0f);
    // The axis starts at 20 Hz, so a 12 Hz corner is held at the left edge.
    input.params.lowcut = 12.0f;
    EXPECT_EQ (input.lowCut().x, 0.0f);
    EXPECT_EQ (input.lpf().x, 1000.0f); // low-pass off: parked at 20 kHz
    input.params.lpfon = 1.0f;
    // A low-pass that is on at 20 kHz is placed at 19999 Hz, just left of the parked position used
    // when it is off. Its height must be taken at that same frequency for the handle to sit on the
    // response.
    input.params.lpf = 20000.0f;
    EXPECT_NEAR (input.lpf().x, input.xOf (19999.0), 1.0e-4f);
    EXPECT_LT (input.lpf().x, 1000.0f);
    EXPECT_NEAR (input.lpf().y, input.yResp (vendrel::space::reverb::curves::inputDb (input.params, 48000.0, 19999.0)),
                 1.0e-4f);
}

TEST (GraphInput, DeEssBandEdgesFollowTheDeEsserLimits)
{
    struct Case
    {
        float lo, hi;
        double expectLo, expectHi;
    };
    // The lower edge is held within 1 to 16 kHz first. The upper edge then has to be at least 1.15
    // times that result and at most 20 kHz, so the order matters: 19000 becomes 16000, and 9000 is
    // raised to 16000 * 1.15 = 18400.
    const Case cases[] = {
        { 5000.0f, 9000.0f, 5000.0, 9000.0 }, { 500.0f, 900.0f, 1000.0, 1150.0 },
        { 500.0f, 4000.0f, 1000.0, 4000.0 },  { 19000.0f, 9000.0f, 16000.0, 18400.0 },
        { 8000.0f, 8100.0f, 8000.0, 9200.0 }, { 3000.0f, 30000.0f, 3000.0, 20000.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.lo);
        auto input = graphOf (1000.0f, 400.0f);
        input.params.deesslo = c.lo;
        input.params.deesshi = c.hi;
        EXPECT_NEAR (deessLoHz (input.params), c.expectLo, 1.0e-6);
        EXPECT_NEAR (deessHiHz (input.params), c.expectHi, 1.0e-6);
        // On a logarithmic axis the geometric mean is the middle of the band on screen: 5 and 9
        // kHz put the handle at about 6708 Hz, not at 7000.
        EXPECT_NEAR (input.deessThr().x, input.xOf (std::sqrt (c.expectLo * c.expectHi)), 1.0e-4f);
    }
}

TEST (GraphHitTest, ChipRowMovesWithTheStrip)
{
    const auto plain = graphOf (1000.0f, 400.0f);
    const auto strip = graphOf (1000.0f, 400.0f, true);
    struct Case
    {
        const Input* input;
        Pt p;
        Target expected;
    };
    // Chips are 22 px high from y 10, or from 34 with the strip. The bottom edge is exclusive:
    // 31.9 hits and 32 does not. The gap at x 78 belongs to no chip, and neither does x 500
    // without the strip.
    const Case cases[] = {
        { &plain, { 20.0f, 12.0f }, Target::CutChip },    { &plain, { 100.0f, 31.9f }, Target::LpfChip },
        { &plain, { 200.0f, 12.0f }, Target::MonoChip },  { &plain, { 300.0f, 12.0f }, Target::WidthChip },
        { &plain, { 400.0f, 12.0f }, Target::DeEssChip }, { &plain, { 500.0f, 12.0f }, Target::None },
        { &plain, { 78.0f, 12.0f }, Target::None },       { &plain, { 200.0f, 32.0f }, Target::None },
        { &strip, { 200.0f, 12.0f }, Target::None },      { &strip, { 200.0f, 40.0f }, Target::MonoChip },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.p.x << ", " << c.p.y << (c.input == &strip ? " strip" : ""));
        EXPECT_EQ (hitTest (*c.input, c.p, SideLine::Shown), c.expected);
    }
}

TEST (GraphHitTest, CornersCatchTheirDiscAndTheirColumn)
{
    auto input = graphOf (1000.0f, 400.0f);
    input.params.lowcut = 150.0f;
    const Pt corner = input.lowCut();

    struct Case
    {
        const char* name;
        Pt p;
        Target expected;
    };
    // A corner is caught within a disc whose radius lies between 13 and 15 px, or in a narrow
    // column above it that takes 5 px aside. The column does not extend downwards, so the last
    // point, about 21 px away, misses both.
    const Case cases[] = {
        { "10 px above, 3 px aside", offset (corner, 3.0f, -10.0f), Target::LowCut },
        { "13 px diagonally", offset (corner, 9.19f, -9.19f), Target::LowCut },
        { "15 px diagonally", offset (corner, 10.61f, -10.61f), Target::None },
        { "far above in the column", offset (corner, -5.0f, -200.0f), Target::LowCut },
        { "6 px aside, 20 px below", offset (corner, 6.0f, 20.0f), Target::None },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (hitTest (input, c.p, SideLine::Hidden), c.expected);
    }

    // A filter that is switched off gives up its handle even when the pointer is exactly on it.
    input.params.cuton = 0.0f;
    EXPECT_EQ (hitTest (input, corner, SideLine::Hidden), Target::None);
}

TEST (GraphHitTest, TieBetweenCornersGoesToTheLowCut)
{
    auto input = graphOf (1000.0f, 400.0f);
    input.params.lowcut = 150.0f;
    input.params.lpfon = 1.0f;
    input.params.lpf = 160.0f;
    const Pt a = input.lowCut();
    const Pt b = input.lpf();
    // The corners are about 9.3 px apart horizontally, so both discs cover the midpoint at equal
    // distance and only the priority decides.
    const Pt between{ (a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f };
    EXPECT_EQ (hitTest (input, between, SideLine::Hidden), Target::LowCut);
    // Here the low-pass is 4 px away and the low cut over 13, so the nearer corner wins over the
    // priority.
    EXPECT_EQ (hitTest (input, offset (b, 4.0f, 0.0f), SideLine::Hidden), Target::Lpf);
}

TEST (GraphHitTest, LinesAndTheDeEssBand)
{
    auto input = graphOf (1000.0f, 400.0f);
    // With the low cut off, its disc and column cannot take points meant for the lines.
    input.params.cuton = 0.0f;
    input.params.monoon = 1.0f;
    input.params.monobass = 120.0f;
    input.params.deesson = 1.0f;
    const float monoX = input.xOf (120.0);
    const Pt lo = input.deessLo();
    const Pt hi = input.deessHi();

    struct Case
    {
        const char* name;
        Pt p;
        Target expected;
    };
    // Where the threshold line meets a band edge, the edge wins. Points 10 px from the crossover
    // are out of its reach, so the width line alone decides the last two cases: it can be grabbed
    // to the right of the crossover but not to the left.
    const Case cases[] = {
        { "crossover at any height", { monoX + 5.0f, 370.0f }, Target::Mono },
        { "threshold inside the band", { (lo.x + hi.x) / 2.0f, lo.y + 5.0f }, Target::DeEssThr },
        { "lower edge at the threshold", { lo.x + 2.0f, lo.y }, Target::DeEssLo },
        { "upper edge far below", { hi.x - 5.0f, 370.0f }, Target::DeEssHi },
        { "width line right of the crossover", { monoX + 10.0f, input.sideY (monoX + 10.0f) }, Target::Width },
        { "width line left of the crossover", { monoX - 10.0f, input.sideY (monoX - 10.0f) }, Target::None },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (hitTest (input, c.p, SideLine::Shown), c.expected);
    }
}

TEST (GraphHitTest, HiddenWidthLineIsNeverHit)
{
    auto input = graphOf (1000.0f, 400.0f);
    input.params.width = 40.0f;
    const Pt handle = input.side();
    EXPECT_EQ (hitTest (input, handle, SideLine::Hidden), Target::None);
    // A hinted line can already be grabbed by its handle.
    EXPECT_EQ (hitTest (input, handle, SideLine::Hinted), Target::Width);
    EXPECT_EQ (hitTest (input, { 900.0f, input.sideY (900.0f) + 5.0f }, SideLine::Shown), Target::Width);
}

TEST (GraphInput, PositionsStayFiniteAndTheAxisRoundTrips)
{
    // The fixed seed repeats the same settings from run to run, though another standard library
    // may map the generator to different floats.
    std::mt19937 rng (16);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    auto spread = [&] (float lo, float hi) { return lo + (hi - lo) * unit (rng); };

    for (int round = 0; round < 500; ++round)
    {
        auto input =
            graphOf (spread (0.0f, 3000.0f), spread (0.0f, 1200.0f), unit (rng) < 0.5f, spread (8000.0f, 192000.0f));
        auto& p = input.params;
        p.lowcut = spread (0.0f, 30000.0f);
        p.lpf = spread (0.0f, 30000.0f);
        // Switches and slopes are floats, so values between and beyond their regular steps are
        // tried too.
        p.cuton = spread (-1.0f, 2.0f);
        p.lpfon = spread (-1.0f, 2.0f);
        p.cutslope = spread (-2.0f, 4.0f);
        p.lpfslope = spread (-2.0f, 4.0f);
        p.monoon = spread (-1.0f, 2.0f);
        p.monobass = spread (0.0f, 1000.0f);
        p.width = spread (-50.0f, 150.0f);
        p.deesson = spread (-1.0f, 2.0f);
        p.deesslo = spread (0.0f, 30000.0f);
        p.deesshi = spread (0.0f, 30000.0f);
        p.deessthr = spread (-100.0f, 20.0f);
        SCOPED_TRACE (round);

        for (const Pt q : { input.lowCut(), input.lpf(), input.mono(), input.side(), input.deessLo(), input.deessHi(),
                            input.deessThr() })
        {
            EXPECT_TRUE (std::isfinite (q.x) && std::isfinite (q.y));
            EXPECT_GE (q.x, 0.0f);
            EXPECT_LE (q.x, input.width);
        }

        const float x = spread (0.0f, input.width);
        if (input.width >= 1.0f) // narrower graphs spread the axis over one pixel
        {
            // The tolerance grows with the graph, up to 3 px at a width of 3000.
            EXPECT_NEAR (input.xOf (input.freqAt (x)), x, 1.0e-3f * input.width);
        }
        // Points up to 10 px outside the graph are included, and the remainder cycles through
        // three display states of the width line.
        const Target t =
            hitTest (input, { spread (-10.0f, input.width + 10.0f), spread (-10.0f, input.height + 10.0f) },
                     static_cast<SideLine::Show> (round % 3));
        // The sixth chip has a box but is not a target of this hit test.
        EXPECT_NE (t, Target::DuckChip);
    }
}
} // namespace reverb::graph
