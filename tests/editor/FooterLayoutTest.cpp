/*
 * Checks the footer's layout arithmetic on plain rectangles, with no window or component: the
 * zones at the editor's width, the same zones in footers too narrow for them, and the row of items
 * centred in what is left.
 */
#include "editor/FooterLayout.h"

#include <gtest/gtest.h>

namespace reverb::ui
{
TEST (FooterZones, TheEditorsFooterPutsTheLoadBoxLeftAndTheLoopStripRight)
{
    const auto z = FooterZones::of (1280, 34);
    EXPECT_EQ (z.load, juce::Rectangle<int> (12, 0, 90, 34));
    EXPECT_EQ (z.readout, juce::Rectangle<int> (12, 0, 226, 34));
    EXPECT_EQ (z.play, juce::Rectangle<int> (1074, 5, 30, 24));
    EXPECT_EQ (z.name, juce::Rectangle<int> (1108, 5, 152, 24));
    EXPECT_EQ (z.itemsLeft, 250);
    EXPECT_EQ (z.itemsWidth, 832);
}

// The name box ends 20 px before the right edge until its left would pass x 36; from there the
// strip stays put and loses width. At 100 px, 80 - 36 leaves 44 px, and at 10 px nothing.
TEST (FooterZones, ShrinkWithTheFooterWithoutGoingNegative)
{
    struct Case
    {
        int width;
        juce::Rectangle<int> load, play, name;
    };
    const Case cases[] = {
        { 400, { 12, 0, 90, 34 }, { 194, 5, 30, 24 }, { 228, 5, 152, 24 } },
        { 100, { 12, 0, 76, 34 }, { 2, 5, 30, 24 }, { 36, 5, 44, 24 } },
        { 10, { 12, 0, 0, 34 }, { 2, 5, 0, 24 }, { 36, 5, 0, 24 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        const auto z = FooterZones::of (c.width, 34);
        EXPECT_EQ (z.load, c.load);
        EXPECT_EQ (z.play, c.play);
        EXPECT_EQ (z.name, c.name);
        EXPECT_EQ (z.itemsWidth, 0);
    }
}

// Items are 27 px wide and centred together with their gaps: two at 1280 px take 54 + 22 = 76, so
// the first starts at 250 + (832 - 76) / 2 = 628.
TEST (FooterZones, ItemsAreCentredWithGapsHeldBetweenFourAndTwentyTwoPixels)
{
    struct Case
    {
        int width, count, firstX, gap;
    };
    const Case cases[] = {
        { 1280, 1, 652, 0 },                       // one item alone, in the middle of 832 px
        { 1280, 2, 628, 22 },                      // the gap would be 259 px: held at 22
        { 1280, 3, 603, 22 }, { 600, 2, 288, 22 }, // 152 px for two items: (152 - 54) / 3 = 32, held at 22
        { 560, 3, 258, 7 },                        // 112 px: (112 - 81) / 4 = 7 px between the items
        { 400, 2, 250, 4 },                        // no room at all: from the area's left, 4 px apart
        { 400, 1, 250, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " px, " + juce::String (c.count) + " items");
        const auto row = FooterZones::of (c.width, 34).itemRow (c.count);
        EXPECT_EQ (row.firstX, c.firstX);
        EXPECT_EQ (row.gap, c.gap);
    }
}
} // namespace reverb::ui
