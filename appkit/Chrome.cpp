/*
 * Arranges a bar's cells in one row and builds the theme's font. The end cells are placed from the
 * right inwards and the start cells from the left, then the centre cells share what remains
 * between them. Absent cells take no space. Although layout() is const, it moves the components
 * that the cells point to.
 */
#include "appkit/Chrome.h"

#include "appkit/Fonts.h"

#include <algorithm>

namespace vendrel::appkit::chrome
{
namespace
{
bool present (const Cell& cell)
{
    return cell.component != nullptr && (! cell.onlyIfVisible || cell.component->isVisible());
}

// Insets apply on both sides: a width of 100 with insetX 4 gives 92, shifted by 4. The caller
// still advances by the full cell width.
void place (const Cell& cell, int x, int y, int rowHeight)
{
    const int h = cell.height > 0 ? cell.height : rowHeight;
    cell.component->setBounds (x + cell.insetX, y + cell.insetY, std::max (0, cell.width - 2 * cell.insetX),
                               std::max (0, h - 2 * cell.insetY));
}
} // namespace

juce::Font fontOf (const ChromeTheme& theme, float height, bool boldWithoutFace)
{
    // Bold is requested just when the theme has no face of its own.
    return makeFont ({ theme.face, height, boldWithoutFace && theme.face == nullptr, 0.0f });
}

int ChromeBar::layout (juce::Rectangle<int> area, int rowHeight, int minCentreStart) const
{
    const int y = area.getY();
    int left = area.getX();
    int right = area.getRight();
    bool endPlaced = false;

    // Walking backwards puts the last end cell flush right. Its gap lies on its left, so the
    // returned edge already includes the gap of the leftmost one.
    for (auto it = cells.rbegin(); it != cells.rend(); ++it)
    {
        if (it->anchor != Anchor::end || ! present (*it))
            continue;
        right -= it->width;
        place (*it, right, y, rowHeight);
        right -= it->gap;
        endPlaced = true;
    }

    for (const auto& cell : cells)
    {
        if (cell.anchor != Anchor::start || ! present (cell))
            continue;
        left += cell.gap;
        place (cell, left, y, rowHeight);
        left += cell.width;
    }

    int n = 0;
    int widths = 0;
    for (const auto& cell : cells)
        if (cell.anchor == Anchor::centre && present (cell))
        {
            ++n;
            widths += cell.width;
        }
    if (n == 0)
        return right;

    const int free = right - left;
    const int k = std::max (1, n - 1);
    int g = 0;
    if (n > 1)
    {
        // The lower bound wins when the two cross.
        int t = std::max (std::min (free - 2 * margin, widths + k * maxGap), widths + k * minGap);
        t = std::min (t, free - endGuard - startGuard);
        // Three cells totalling 300 in a free space of 500, with margin 20, gaps of 10 to 60 and
        // guards of 30, give t = 420 and a gap of 60. When the guards leave too little, the gap
        // falls to 0 and the cells keep their widths.
        g = std::max (0, (t - widths) / k);
    }

    const int u = widths + k * g;
    // Centred between the side groups, then pushed right if that breaks the start guard or the
    // caller's minimum.
    int x = std::max ({ left + (free - u) / 2, left + startGuard, minCentreStart });
    // The end cells win over the start cells: a group that does not fit slides left over the start side.
    if (endPlaced)
        x = std::min (x, right - endGuard - u);

    bool first = true;
    for (const auto& cell : cells)
    {
        if (cell.anchor != Anchor::centre || ! present (cell))
            continue;
        if (! first)
            x += g;
        place (cell, x, y, rowHeight);
        x += cell.width;
        first = false;
    }
    return right;
}
} // namespace vendrel::appkit::chrome
