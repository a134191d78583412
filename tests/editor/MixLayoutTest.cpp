/*
 * Checks the rectangles and scales that MixLayout::of computes from a width, a height and the
 * flags for the WET pill and the padlock. The bar gets the height left between the rows above it
 * and the value strip at the bottom. The column's window tests aim their clicks by these numbers,
 * so a row moved here moves their targets too.
 */
#include "editor/MixLayout.h"

#include <gtest/gtest.h>

namespace reverb::ui
{
using R = juce::Rectangle<float>;

TEST (MixLayout, TheStandardColumnWithBothSwitches)
{
    const auto m = MixLayout::of (52.0f, 520.0f, true, true);
    EXPECT_EQ (m.pill, R (6, 3, 40, 16));
    EXPECT_EQ (m.padlock, R (19.5f, 26.5f, 13, 17));
    EXPECT_EQ (m.caption, R (0, 46, 52, 18));
    EXPECT_EQ (m.well, R (6, 68, 40, 428));
    EXPECT_EQ (m.dryLane, R (14, 74, 9, 405));
    EXPECT_EQ (m.wetLane, R (29, 74, 9, 405));
    EXPECT_EQ (m.valueStrip, R (0, 498, 52, 22));
    EXPECT_NEAR (m.valueY (30.0f), 365.2f, 1e-3f);
    EXPECT_FLOAT_EQ (m.valueAt (m.valueY (30.0f)), 30.0f);
}

TEST (MixLayout, HiddenSwitchesGiveTheirRowsToTheBar)
{
    struct Case
    {
        bool wet, lock;
        float captionY, barTop;
    };
    // The pill's row takes 22 and the padlock's 24; the bar starts 22 below the caption in each
    // case.
    const Case cases[] = { { false, false, 0, 22 }, { true, false, 22, 44 }, { false, true, 24, 46 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((int) c.wet) + juce::String ((int) c.lock));
        const auto m = MixLayout::of (52.0f, 520.0f, c.wet, c.lock);
        EXPECT_EQ (m.caption.getY(), c.captionY);
        EXPECT_EQ (m.well.getY(), c.barTop);
        EXPECT_EQ (m.well.getBottom(), 496.0f);
    }
}

TEST (MixLayout, TheMeterScaleSpansSixtyDbAndEmptiesBelow)
{
    const auto m = MixLayout::of (52.0f, 520.0f, true, true);
    EXPECT_FLOAT_EQ (m.meterY (0.0f), 74.0f);
    EXPECT_FLOAT_EQ (m.meterY (6.0f), 74.0f);
    // 405 pixels for 60 dB are 6.75 per dB, so 30 dB take 202.5.
    EXPECT_FLOAT_EQ (m.meterY (-30.0f), 74.0f + 202.5f);
    EXPECT_FLOAT_EQ (m.meterY (-70.0f), m.dryLane.getBottom());
}

TEST (MixLayout, ATinyColumnCollapsesWithoutNegativeSizes)
{
    const auto m = MixLayout::of (8.0f, 30.0f, true, true);
    for (const auto& r : { m.well, m.dryLane, m.wetLane, m.valueStrip, m.typeIn })
    {
        EXPECT_GE (r.getWidth(), 0.0f);
        EXPECT_GE (r.getHeight(), 0.0f);
    }
    EXPECT_EQ (m.inner, 0.0f);
    // With no travel left, valueAt still has to answer with a plain 0.
    EXPECT_EQ (m.valueAt (10.0f), 0.0f);
}
} // namespace reverb::ui
