/*
 * Checks the window size arithmetic with tables of wanted and expected sizes. constrain() limits
 * the height to 450..1200 and then the width in proportion to it: 600 high allows 1280 to 1700.
 * fit() also respects the space on the screen.
 */
#include "editor/WinSize.h"

#include <gtest/gtest.h>

#include <ostream>

namespace reverb::ui::winsize
{
// GoogleTest finds this by argument-dependent lookup, so it must stay in Size's namespace.
void PrintTo (const Size& size, std::ostream* out)
{
    *out << size.width << " x " << size.height;
}

TEST (WinSize, ConstrainingKeepsTheCanvasWidthInRange)
{
    struct Case
    {
        Size wanted, expected;
    };
    // The height goes first: 1280 x 300 becomes 450 high, which allows at most 1275.
    const Case cases[] = {
        { { 100, 450 }, { 960, 450 } },     { { 5000, 450 }, { 1275, 450 } }, { { 1280, 600 }, { 1280, 600 } },
        { { 1000, 600 }, { 1280, 600 } },   { { 1701, 600 }, { 1700, 600 } }, { { 100, 1200 }, { 2560, 1200 } },
        { { 9000, 1200 }, { 3400, 1200 } }, { { 1280, 300 }, { 1275, 450 } }, { { 1280, 2000 }, { 2560, 1200 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::PrintToString (c.wanted));
        EXPECT_EQ (constrain (c.wanted), c.expected);
    }
}

TEST (WinSize, FitsTheScreenKeepingTheCanvasWidth)
{
    struct Case
    {
        const char* name;
        Size wanted, available, expected;
    };
    // A zero in either dimension means no display. "Only too high" keeps the proportion: 500 *
    // 1700 / 600 = 1416.67, cut to 1416.
    const Case cases[] = {
        { "room for it", { 1280, 600 }, { 1904, 1000 }, { 1280, 600 } },
        { "no display", { 3400, 1200 }, { 0, 0 }, { 3400, 1200 } },
        { "out of range, no display", { 200, 100 }, { 0, 900 }, { 960, 450 } },
        // Limited to 820 high even the narrowest canvas is too wide; the width decides the height.
        { "2 x 1700 on 1440 x 900", { 3400, 1200 }, { 1424, 820 }, { 1424, 667 } },
        { "1280 x 600 on 1280 x 1024", { 1280, 600 }, { 1264, 944 }, { 1263, 592 } },
        { "only too high", { 1700, 600 }, { 3000, 500 }, { 1416, 500 } },
        { "never below 450", { 1280, 600 }, { 800, 400 }, { 960, 450 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (fit (c.wanted, c.available), c.expected);
    }
}
} // namespace reverb::ui::winsize
