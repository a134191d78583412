/*
 * Lays out rows of cells and compares the resulting bounds with positions worked out by hand. A
 * rig owns the components and the bar; the cells point into the rig, so it has to outlive the
 * layout call. No window is needed, since bounds are plain numbers. The value returned by the
 * layout is checked too: it is the x where the end group begins, its leading gap included.
 */
#include "appkit/Chrome.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
using namespace vendrel::appkit::chrome;

/** Five visible components and the header bar's constants, over a 30 px row. */
struct BarRig
{
    BarRig()
    {
        for (auto& c : parts)
            c.setVisible (true);
        bar.minGap = 14;
        bar.maxGap = 40;
        bar.endGuard = 8;
    }

    // The zeros leave height and insets unset, so the component fills the 30 px row. For an end
    // cell the gap lies on its left: width 30 and gap 6 in a 600 px row give x = 570 and a
    // returned 564.
    Cell cell (int i, Anchor anchor, int width, int gap = 0)
    {
        return { &parts[static_cast<size_t> (i)], anchor, width, gap, false, 0, 0, 0 };
    }

    juce::Rectangle<int> at (int i) const { return parts[static_cast<size_t> (i)].getBounds(); }

    std::array<juce::Component, 5> parts;
    ChromeBar bar;
};

TEST (ChromeBar, PlacesEndThenStartThenSpreadsTheCentreGroup)
{
    BarRig r;
    r.bar.cells = { r.cell (0, Anchor::start, 100), r.cell (1, Anchor::centre, 160), r.cell (2, Anchor::centre, 200),
                    r.cell (3, Anchor::end, 30, 6) };

    EXPECT_EQ (r.bar.layout ({ 0, 0, 600, 30 }, 30, 100), 564);
    EXPECT_EQ (r.at (3), juce::Rectangle<int> (570, 0, 30, 30));
    EXPECT_EQ (r.at (0), juce::Rectangle<int> (0, 0, 100, 30));
    // free 464 bounds the group to the maximum gap of 40, centred at 100 + 32.
    EXPECT_EQ (r.at (1), juce::Rectangle<int> (132, 0, 160, 30));
    EXPECT_EQ (r.at (2), juce::Rectangle<int> (332, 0, 200, 30));
}

TEST (ChromeBar, CentresOneCellButNeverLeftOfItsGuards)
{
    struct Case
    {
        const char* name;
        int startGuard;
        int minCentreStart;
        int expectedX;
    };
    // The guards push the cell right without centring it again: (400 - 100) / 2 = 150 is raised to
    // 200, not to the middle of 200 to 400, which would be 250.
    const Case cases[] = {
        { "centred in the free room", 0, 0, 150 },
        { "held right of minCentreStart", 0, 200, 200 },
        { "held right of the start guard", 180, 0, 180 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BarRig r;
        r.bar.startGuard = c.startGuard;
        r.bar.cells = { r.cell (0, Anchor::centre, 100) };
        EXPECT_EQ (r.bar.layout ({ 0, 5, 400, 30 }, 30, c.minCentreStart), 400);
        EXPECT_EQ (r.at (0), juce::Rectangle<int> (c.expectedX, 5, 100, 30));
    }
}

// Between 100 and 264 there is room for 164 px but the group needs 360, so even the minGap of 14
// is given up and the second cell starts right at the first one's end, -104 + 160 = 56. Keeping
// clear of the end cells outranks the minimum start of 100.
TEST (ChromeBar, WithoutRoomTheGapIsZeroAndTheGroupSlidesOverTheStartSide)
{
    BarRig r;
    r.bar.cells = { r.cell (0, Anchor::start, 100), r.cell (1, Anchor::centre, 160), r.cell (2, Anchor::centre, 200),
                    r.cell (3, Anchor::end, 30, 6) };

    EXPECT_EQ (r.bar.layout ({ 0, 0, 300, 30 }, 30, 100), 264);
    // The group keeps endGuard from the end cells: 264 - 8 - 360.
    EXPECT_EQ (r.at (1).getX(), -104);
    EXPECT_EQ (r.at (2).getX(), 56);
    EXPECT_EQ (r.at (3).getX(), 270);

    // Without end cells nothing caps it: it starts at minCentreStart and runs past the right edge.
    r.bar.cells.pop_back();
    EXPECT_EQ (r.bar.layout ({ 0, 0, 300, 30 }, 30, 100), 300);
    EXPECT_EQ (r.at (1).getX(), 100);
    EXPECT_EQ (r.at (2).getRight(), 460);
}

TEST (ChromeBar, AbsentCellsTakeNoPlaceAndInsetsShrinkTheRest)
{
    BarRig r;
    r.parts[1].setVisible (false);
    auto hiddenStart = r.cell (1, Anchor::start, 50, 2);
    hiddenStart.onlyIfVisible = true;
    auto hiddenEnd = r.cell (1, Anchor::end, 40, 6);
    hiddenEnd.onlyIfVisible = true;
    auto inset = r.cell (3, Anchor::end, 30, 6);
    inset.insetX = 2;
    inset.insetY = 4;
    auto tall = r.cell (0, Anchor::start, 20);
    tall.height = 50;
    r.bar.cells = { tall,
                    hiddenStart,
                    r.cell (2, Anchor::start, 60, 2),
                    inset,
                    hiddenEnd,
                    r.cell (4, Anchor::end, 10, 6),
                    { nullptr, Anchor::end, 99, 99, false, 0, 0, 0 } };

    // End cells are placed from the last to the first: 300 - 10 = 290, less the gap 6 is 284, less
    // 30 is 254, less 6 is the returned 248. The insets then turn 254..284 into 256..282 without
    // moving the neighbours. The null cell's 99s and the hidden cells' gaps count for nothing.
    EXPECT_EQ (r.bar.layout ({ 0, 0, 300, 30 }, 30, 0), 248);
    EXPECT_EQ (r.at (0), juce::Rectangle<int> (0, 0, 20, 50));
    EXPECT_EQ (r.at (2), juce::Rectangle<int> (22, 0, 60, 30));
    EXPECT_EQ (r.at (4), juce::Rectangle<int> (290, 0, 10, 30));
    EXPECT_EQ (r.at (3), juce::Rectangle<int> (256, 4, 26, 22));
    EXPECT_TRUE (r.at (1).isEmpty());
}
} // namespace
