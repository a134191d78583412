/*
 * Fills a Model from an Input, the pointer state and the live de-esser reduction, then checks the
 * curves, captions, boxes and flags it holds. Expected positions come from the Input's own axis
 * and level scales together with the reverb's response function, so the tests check that the model
 * agrees with them rather than repeating pixel values. One Model is often filled several times in
 * a test, and each fill replaces the previous results, so values to compare must be copied out
 * first. The last test checks that refilling stays free of allocations.
 */
#include "editor/graph/Model.h"

#include "dsp/space/reverb/Curves.h"
#include "tests/support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace reverb::graph
{
namespace
{
using ui::SideLine;
using vendrel::space::reverb::ChainParams;
namespace curves = vendrel::space::reverb::curves;

Input graphOf (float width, const ChainParams& params = {}, double sampleRate = 48000.0)
{
    Input input;
    input.width = width;
    input.height = 400.0f;
    input.sampleRate = sampleRate;
    input.params = params;
    return input;
}

/** The level a y on the response scale stands for (down to -54 dB). */
double levelAt (const Input& input, float y)
{
    return -54.0 * (y - input.top()) / input.curveH();
}
} // namespace

TEST (GraphModel, PointCountsFollowTheWidth)
{
    struct Case
    {
        float width;
        size_t curve, side, contour;
    };
    // Curve and width line have a point every 2 px from x 0, contours every 3 px: 1000 px gives
    // 500 + 1 and 333 + 1. Any width from zero up keeps at least the point at 0, and a negative
    // width gives none.
    const Case cases[] = {
        { 1000.0f, 501, 501, 334 },
        { 2.5f, 2, 2, 1 },
        { 1.5f, 1, 1, 1 },
        { -1.0f, 0, 0, 0 },
    };
    Model model;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        model.fill (graphOf (c.width), {}, 0.0f);
        EXPECT_EQ (model.curve.size(), c.curve);
        EXPECT_EQ (model.side.size(), c.side);
        for (const auto& contour : model.contours)
            EXPECT_EQ (contour.size(), c.contour);
        // Captions are written even when there are no contour points to attach them to.
        EXPECT_STRNE (model.contourLabels[2].text, "");
    }
}

TEST (GraphModel, ContourCaptionsTellWhenTheMidBandHasFallen)
{
    ChainParams params;
    params.decay = 2.4f; // the plate's mid band decays in exactly its setting
    Model model;
    model.fill (graphOf (1000.0f, params), {}, 0.0f);
    // The decay time covers 60 dB and the contours are 10 dB apart, so each takes a sixth of it:
    // 2.4 s / 6 = 0.40 s.
    EXPECT_STREQ (model.contourLabels[0].text, "0.40 s");
    EXPECT_STREQ (model.contourLabels[1].text, "0.80 s");
    EXPECT_STREQ (model.contourLabels[2].text, "1.20 s");

    // The Input passed to fill was a temporary, so positions are read from the one the model
    // keeps.
    const auto& input = model.input;
    for (int i = 0; i < Model::kContourCount; ++i)
    {
        const auto box = model.contourLabels[i].box;
        EXPECT_EQ (box.getX(), input.xOf (1000.0) + 6.0f);
        EXPECT_NEAR (box.getCentreY(), input.yResp (curves::inputDb (params, 48000.0, 1000.0) - 10.0 * (i + 1)),
                     1.0e-3f);
    }
}

TEST (GraphModel, ContoursLieTheirDepthUnderTheCurveAtOneKilohertz)
{
    std::mt19937 rng (1000);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    Model model;
    for (int round = 0; round < 60; ++round)
    {
        SCOPED_TRACE (round);
        ChainParams params;
        // Mode and variant step together, giving the pairs 0/0 to 3/3 in turn, 15 rounds each.
        params.mode = static_cast<float> (round % 4);
        params.variant = static_cast<float> (round % 4);
        params.decay = 0.3f + 9.0f * unit (rng);
        params.tone = 1500.0f + 15000.0f * unit (rng);
        params.bass = 0.5f + 1.5f * unit (rng);
        params.lowcut = 20.0f + 200.0f * unit (rng);
        const double sampleRate = 22050.0 + 170000.0 * unit (rng);
        const auto input = graphOf (300.0f + 2000.0f * unit (rng), params, sampleRate);
        model.fill (input, {}, 0.0f);

        // Interpolate the depth under the curve between the two contour points around 1 kHz.
        const float x1k = input.xOf (1000.0);
        for (int i = 0; i < Model::kContourCount; ++i)
        {
            const auto& contour = model.contours[i];
            // Index of the first contour point at or right of 1 kHz. At 1000 px and 48 kHz, 1 kHz
            // lies at about 566.3, so this is point 189 at x 567 and its left neighbour is at 564.
            const size_t after = static_cast<size_t> (std::ceil (x1k / 3.0f));
            ASSERT_LT (after, contour.size());
            // Depth is measured against the response at the point's own frequency, because the
            // response may slope between the two points.
            auto depthAt = [&] (const Pt& p)
            { return curves::inputDb (params, sampleRate, input.freqAt (p.x)) - levelAt (input, p.y); };
            const Pt a = contour[after - 1], b = contour[after];
            // Share of the way from the left point to the right one, about 0.77 in the 1000 px
            // example.
            const double u = (x1k - a.x) / (b.x - a.x);
            EXPECT_NEAR ((1.0 - u) * depthAt (a) + u * depthAt (b), 10.0 * (i + 1), 0.05);
        }
    }
}

TEST (GraphModel, WidthLineShowsWhenItMatters)
{
    struct Case
    {
        const char* name;
        float width, monoon;
        Hand hand;
        SideLine::Show expected;
    };
    // The first flag of Hand means the pointer is on the line, the second that it is on the chip.
    // The chip only hints at the line, while touching the line, narrowing the width or turning on
    // bass mono shows it fully.
    const Case cases[] = {
        { "full width, nothing hovered", 100.0f, 0.0f, {}, SideLine::Hidden },
        { "pointer on the WIDTH chip", 100.0f, 0.0f, { false, true }, SideLine::Hinted },
        { "pointer on the line", 100.0f, 0.0f, { true, false }, SideLine::Shown },
        { "narrowed to 99.9 %", 99.9f, 0.0f, {}, SideLine::Shown },
        { "bass mono on", 100.0f, 1.0f, {}, SideLine::Shown },
    };
    Model model;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ChainParams params;
        params.width = c.width;
        params.monoon = c.monoon;
        model.fill (graphOf (800.0f, params), c.hand, 0.0f);
        EXPECT_EQ (model.sideShow, c.expected);
        // The chip lights for a narrowed width only. Bass mono and hovering show the line but
        // leave the chip dark.
        EXPECT_EQ (model.chipOn[3], c.width < 99.95f);
    }

    // The chip is recognised in the first argument and the line in the second, and other targets
    // leave the chip flag unset.
    const Hand hovered = handOf (Target::WidthChip, Target::None);
    EXPECT_TRUE (hovered.widthChip);
    EXPECT_FALSE (hovered.widthLine);
    EXPECT_TRUE (handOf (Target::None, Target::Width).widthLine);
    EXPECT_FALSE (handOf (Target::Mono, Target::LowCut).widthChip);
}

TEST (GraphModel, DeEssDipFollowsTheLiveReduction)
{
    ChainParams params;
    params.deesson = 1.0f;
    const auto input = graphOf (1000.0f, params);
    // Geometric centre of the default 5 to 9 kHz band, about 6708 Hz.
    const double f0 = std::sqrt (5000.0 * 9000.0);
    const double undipped = curves::inputDb (params, 48000.0, f0);

    Model model;
    model.fill (input, {}, -0.03f);
    EXPECT_FALSE (model.dipOn);
    EXPECT_EQ (model.dipMark.x, 0.0f);
    // Curve points are 2 px apart, so x of about 841.9 rounds to point 421.
    const size_t atCentre = static_cast<size_t> (std::lround (input.xOf (f0) / 2.0f));
    // Copied now because the next fill overwrites the curve.
    const float dippedY = model.curve[atCentre].y;
    model.fill (input, {}, 0.0f);
    // y grows downwards, so a larger value means a lower level.
    EXPECT_GT (dippedY, model.curve[atCentre].y); // the curve dips even below the marker's threshold

    struct Case
    {
        float reduction;
        double dipDb;
    };
    // A reduction of -80 dB must put the marker where -60 dB would.
    for (const Case c : { Case{ -6.0f, -6.0 }, Case{ -80.0f, -60.0 } })
    {
        SCOPED_TRACE (c.reduction);
        model.fill (input, {}, c.reduction);
        EXPECT_TRUE (model.dipOn);
        EXPECT_NEAR (model.dipMark.x, input.xOf (f0), 1.0e-3f);
        EXPECT_NEAR (model.dipMark.y, input.yResp (undipped + c.dipDb), 1.0e-2f);
    }

    params.deesson = 0.0f;
    // A reduction still being reported must not show a marker once the de-esser is off.
    model.fill (graphOf (1000.0f, params), {}, -6.0f);
    EXPECT_FALSE (model.dipOn);
}

TEST (GraphModel, DeEssBandAndChipsFollowTheSettings)
{
    ChainParams params;
    params.lpfon = 1.0f;
    params.cuton = 0.0f;
    params.duckon = 1.0f;
    Model model;
    model.fill (graphOf (1000.0f, params), {}, 0.0f);
    const auto& input = model.input;

    // In chip order: low cut, low-pass, mono, width, de-esser, duck.
    const bool expectedChips[kChipCount] = { false, true, false, false, false, true };
    for (int c = 0; c < kChipCount; ++c)
    {
        EXPECT_EQ (model.chipOn[c], expectedChips[c]) << c;
        EXPECT_EQ (model.chips[c], input.chip (c)) << c;
    }
    EXPECT_TRUE (model.engaged);
    EXPECT_EQ (model.stripBox, juce::Rectangle<float> (0.0f, 0.0f, 1000.0f, 20.0f));

    // The de-esser is off here, yet its band, threshold and ticks are still laid out.
    EXPECT_EQ (model.deessLoX, input.xOf (5000.0));
    EXPECT_EQ (model.thrY, input.yDet (-45.0));
    EXPECT_EQ (model.band, juce::Rectangle<float> (model.deessLoX, 0.0f, model.deessHiX - model.deessLoX, 382.0f));
    const char* const ticks[] = { "0", "-12", "-24", "-36", "-48" };
    for (int i = 0; i < Model::kTickCount; ++i)
    {
        // The ticks use the detector's 60 dB scale, not the response's 54: with 320 px each 12 dB
        // step is 64 px.
        EXPECT_NEAR (model.tickY[i], input.yDet (-12.0 * i), 1.0e-3f);
        EXPECT_STREQ (model.tickLabels[i].text, ticks[i]);
    }
    // The top label hangs below its tick, whereas the next one starts 6 px above its own.
    EXPECT_EQ (model.tickLabels[0].box.getY(), model.tickY[0]);
    EXPECT_EQ (model.tickLabels[1].box.getY(), model.tickY[1] - 6.0f);

    params.lpfon = 0.0f;
    auto plain = graphOf (1000.0f, params);
    plain.strip = false;
    model.fill (plain, {}, 0.0f);
    // Ducking is still on, so it does not count as engaged by itself.
    EXPECT_FALSE (model.engaged);
    EXPECT_TRUE (model.stripBox.isEmpty());
}

TEST (GraphModel, PointsStayFiniteForAnySettings)
{
    std::mt19937 rng (1111);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    auto spread = [&] (float lo, float hi) { return lo + (hi - lo) * unit (rng); };
    Model model;
    for (int round = 0; round < 200; ++round)
    {
        SCOPED_TRACE (round);
        // Negative frequencies and decays are included because a logarithm or division that lets
        // one through would give a NaN or infinite point.
        ChainParams p;
        p.mode = spread (-1.0f, 5.0f);
        p.variant = spread (-1.0f, 5.0f);
        p.decay = spread (-1.0f, 40.0f);
        p.tone = spread (-100.0f, 30000.0f);
        p.bass = spread (-1.0f, 4.0f);
        p.lowcut = spread (-100.0f, 30000.0f);
        p.lpf = spread (-100.0f, 30000.0f);
        p.cuton = spread (-1.0f, 2.0f);
        p.lpfon = spread (-1.0f, 2.0f);
        p.cutslope = spread (-2.0f, 4.0f);
        p.lpfslope = spread (-2.0f, 4.0f);
        p.monoon = spread (-1.0f, 2.0f);
        p.monobass = spread (-100.0f, 2000.0f);
        p.width = spread (-50.0f, 150.0f);
        p.deesson = spread (-1.0f, 2.0f);
        p.deesslo = spread (-100.0f, 30000.0f);
        p.deesshi = spread (-100.0f, 30000.0f);
        p.deessthr = spread (-100.0f, 20.0f);
        auto input = graphOf (spread (0.0f, 1500.0f), p, spread (8000.0f, 192000.0f));
        // Heights under 18 px leave no room for a plot, so the scales must cope with an empty
        // curve area.
        input.height = spread (0.0f, 900.0f);
        model.fill (input, { unit (rng) < 0.5f, unit (rng) < 0.5f }, spread (-80.0f, 0.0f));

        auto finite = [] (Pt q) { return std::isfinite (q.x) && std::isfinite (q.y); };
        for (const auto* points :
             { &model.curve, &model.side, &model.contours[0], &model.contours[1], &model.contours[2] })
            for (const auto& q : *points)
                ASSERT_TRUE (finite (q)) << q.x << ", " << q.y;
        for (const Pt q :
             { model.cutHandle, model.lpfHandle, model.sideHandle, model.thrHandle, model.dipMark, model.monoHandle })
            EXPECT_TRUE (finite (q));
    }
}

TEST (GraphModel, FillAllocatesNothingAfterConstruction)
{
    Model model;
    ChainParams busy;
    busy.lpfon = 1.0f;
    busy.monoon = 1.0f;
    busy.deesson = 1.0f;
    busy.bass = 1.6f;
    busy.mode = 1.0f;
    // 8190 px needs 4096 curve points and 2731 per contour. Returning to it after 1200 checks that
    // a smaller fill did not give up the storage, and 0 covers the smallest graph.
    for (const float width : { 8190.0f, 1200.0f, 8190.0f, 0.0f })
    {
        SCOPED_TRACE (width);
        const auto input = graphOf (width, busy, 96000.0);
        // Created after the trace message and the input are built, so that only fill runs between
        // the guard and the count.
        testing_support::RealtimeGuard guard;
        model.fill (input, { true, true }, -12.0f);
        EXPECT_EQ (guard.allocations(), 0);
    }
}
} // namespace reverb::graph
