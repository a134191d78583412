/*
 * Checks the tip table and its lookup by id, how a tip that depends on the mouse position is
 * resolved, and where the tooltip's box is placed. The placement tests call the look directly with
 * a pointer and an area, so they need no window. Expected positions are built from the box size
 * the look itself reports, which keeps them independent of the font's metrics.
 */
#include "editor/TooltipLook.h"

#include "editor/Tips.h"

#include <gtest/gtest.h>

#include <cmath>

namespace reverb::ui
{
TEST (Tips, LookUpByIdAndNothingOutsideTheTable)
{
    // Each tip sits at the index equal to its id, 0 to 48, so a row inserted out of order fails
    // here.
    for (int id = 0; id < 49; ++id)
    {
        EXPECT_EQ (kTips[id].id, id);
        EXPECT_TRUE (tipText (id).isNotEmpty()) << id;
    }
    EXPECT_EQ (tipText (7), "Options");
    EXPECT_EQ (tipText (47), "Density - Alt-drag to turn, double-click to reset");
    // One step past either end and one far beyond: an unknown id gives an empty string.
    for (const int id : { -1, 49, 1000 })
        EXPECT_EQ (tipText (id), "") << id;
}

TEST (Tips, APartedTipNeedsAComponent)
{
    // Its tipAt would answer "always", so an empty tooltip shows that this answer is not used.
    struct Loose : TipParts
    {
        juce::String tipAt (juce::Point<float>) override { return "always"; }
    } loose;
    EXPECT_EQ (loose.getTooltip(), ""); // not a component: no mouse to ask

    struct Placed : juce::Component, TipParts
    {
        // Ignores the point, so the result does not depend on where the mouse really is.
        juce::String tipAt (juce::Point<float>) override { return "here"; }
    } placed;
    EXPECT_EQ (placed.getTooltip(), "here");
}

TEST (TooltipLook, OpensAwayFromTheCentreWithinTheArea)
{
    TooltipLook look;
    const juce::Rectangle<int> editor (0, 0, 1000, 600);
    const juce::String text ("Options");
    // Depends on the text, not the pointer, so this one size serves every case below.
    const auto size = look.getTooltipBounds (text, { 100, 100 }, editor);
    // The text's box plus 9 px each side and 6 above and below.
    const auto laidOut = TooltipLook::layout (text, juce::Colours::black);
    EXPECT_EQ (size.getWidth(), static_cast<int> (std::ceil (laidOut.getWidth() + 18)));
    EXPECT_EQ (size.getHeight(), static_cast<int> (std::ceil (laidOut.getHeight() + 12)));

    struct Case
    {
        const char* name;
        juce::Point<int> pointer;
        int left, top;
    };
    // In the left half the box starts 24 px right of the pointer, otherwise it ends 12 px left of
    // it; vertically the gap is 6 px. A pointer exactly on a centre line counts as left or top:
    // (500, 300) gives (524, 306), while x 501 already opens leftwards.
    const Case cases[] = {
        { "top left quarter", { 100, 100 }, 124, 106 },
        { "bottom right quarter", { 900, 500 }, 900 - 12 - size.getWidth(), 500 - 6 - size.getHeight() },
        { "on both centre lines", { 500, 300 }, 524, 306 },
        { "right edge", { 999, 10 }, 999 - 12 - size.getWidth(), 16 },
        { "just right of and below the centre", { 501, 590 }, 501 - 12 - size.getWidth(), 590 - 6 - size.getHeight() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (look.getTooltipBounds (text, c.pointer, editor),
                   juce::Rectangle<int> (c.left, c.top, size.getWidth(), size.getHeight()));
    }
}

TEST (TooltipLook, WrapsLongTipsAndCutsThemToTheArea)
{
    TooltipLook look;
    const auto longTip = tipText (22);
    const auto wrapped = look.getTooltipBounds (longTip, { 10, 10 }, { 0, 0, 1000, 600 });
    // Less the 9 px padding on each side, this leaves at most 300 px for the text.
    EXPECT_LE (wrapped.getWidth(), 318);
    EXPECT_GT (wrapped.getHeight(), 2 * 13); // more than one line

    // The origin is not zero, so limits measured from (0, 0) would give another result. The tip is
    // too big both ways and ends up covering exactly this area.
    const juce::Rectangle<int> tiny (50, 40, 100, 30);
    EXPECT_EQ (look.getTooltipBounds (longTip, { 140, 60 }, tiny), juce::Rectangle<int> (50, 40, 100, 30));
}
} // namespace reverb::ui
