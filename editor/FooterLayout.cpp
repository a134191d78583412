/*
 * Computes the footer's rectangles from its size alone, flooring box widths at 0 where space runs
 * out, and spaces a centred row of items.
 */
#include "editor/FooterLayout.h"

#include <algorithm>

namespace reverb::ui
{
FooterZones FooterZones::of (int width, int height) noexcept
{
    const int w = std::max (width, 18);
    const int strip = std::min (w - 18, 190); // the loop strip's share of the right edge
    const int strip4 = std::max (0, strip - 4);
    const int boxH = std::max (0, height - 10);
    const int left = std::min (width, 250);

    FooterZones z;
    z.load = { 12, 0, std::min (90, std::max (0, left - 24)), height };
    z.readout = { 12, 0, std::max (0, left - 24), height };
    // At 900 by 34 the play button spans x 694 to 724 and the name box 728 to 880.
    z.play = { w - 16 - strip, 5, std::min (strip4, boxH + 6), boxH };
    z.name = { w - 6 - strip + boxH, 5, std::max (0, strip4 - boxH - 10), boxH };
    z.itemsLeft = left;
    z.itemsWidth = std::max (0, width - 448);
    return z;
}

FooterZones::Row FooterZones::itemRow (int count) const noexcept
{
    const int spare = itemsWidth - kItemWidth * count;
    // Aims at equal space between the items and at both ends: a spare 100 with three items asks
    // for 25. When the limits change the gap, the ends take up the difference; a row too wide
    // starts at itemsLeft.
    const int gap = count < 2 ? 0 : std::clamp (spare / (count + 1), kMinGap, kMaxGap);
    return { itemsLeft + std::max (0, (spare + (1 - count) * gap) / 2), gap };
}
} // namespace reverb::ui
