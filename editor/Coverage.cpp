/*
 * Turns a path into per-row lists of edge crossings and then into levels of cover from 0 to 255.
 * The path is flattened with a stack of waiting pieces, each straight piece is cut into steps that
 * stay within one pixel row, and each step leaves an x and a signed height in that row. Once the
 * whole path is in, the rows are sorted and summed from left to right. Positions are in 1/256
 * pixel: x counts from the picture's origin, rows from the top of the area. The row storage only
 * grows, so each run must start by zeroing the row counts.
 */
#include "editor/Coverage.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace reverb::ui::raster
{
// Point by point as juce::EdgeTable's constructor from a path and its PathFlatteningIterator go, so that a fill
// here equals juce::Graphics's fill of the same path.
void Coverage::find (juce::Rectangle<int> area, const juce::Path& path, const juce::AffineTransform& toPixels)
{
    // Set before any line is added, because clipping and row numbers are taken from it.
    bounds = area;
    const auto height = static_cast<std::size_t> (std::max (0, area.getHeight()));
    // Room won by an earlier, busier path is kept; 16 points is only the starting size.
    pointsPerRow = std::max (pointsPerRow, 16);
    const auto stride = static_cast<std::size_t> (2 * pointsPerRow + 1);
    if (rows.size() < height * stride)
        rows.resize (height * stride);
    // Old points may stay in the storage: a count of 0 hides them, and addPoint overwrites them.
    for (std::size_t y = 0; y < height; ++y)
        rows[y * stride] = 0;

    using Element = juce::Path::Iterator;
    constexpr float kLine = 1.0f, kQuad = 2.0f, kCubic = 3.0f; // the kinds of element waiting in `curves`
    const bool identity = toPixels.isIdentity();
    const float toleranceSquared =
        juce::Path::defaultToleranceForMeasurement * juce::Path::defaultToleranceForMeasurement;
    // (x1, y1) is the pen's position and (closeX, closeY) the start of the current subpath, both
    // already in pixels.
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0, closeX = 0, closeY = 0;
    curves.clear();
    Element source (path);
    for (;;)
    {
        float x3 = 0, y3 = 0, x4 = 0, y4 = 0;
        float kind = 0;
        // Waiting pieces come before the next path element, so the pen moves along the outline in
        // order.
        if (curves.empty())
        {
            if (! source.next())
                break;
            x2 = source.x1;
            y2 = source.y1;
            switch (source.elementType)
            {
                case Element::startNewSubPath:
                    if (! identity)
                        toPixels.transformPoint (x2, y2);
                    closeX = x1 = x2;
                    closeY = y1 = y2;
                    continue;
                case Element::closePath:
                    // A close carries no point of its own, so the line runs from the pen to the
                    // subpath's start, and only if the pen is not there already.
                    x2 = x1;
                    y2 = y1;
                    if (x2 != closeX || y2 != closeY)
                    {
                        addLine (x1, y1, closeX, closeY);
                        x1 = x2 = closeX;
                        y1 = y2 = closeY;
                    }
                    continue;
                case Element::lineTo:
                    kind = kLine;
                    if (! identity)
                        toPixels.transformPoint (x2, y2);
                    break;
                case Element::quadraticTo:
                    kind = kQuad;
                    x3 = source.x2;
                    y3 = source.y2;
                    if (! identity)
                        toPixels.transformPoints (x2, y2, x3, y3);
                    break;
                case Element::cubicTo:
                    kind = kCubic;
                    x3 = source.x2;
                    y3 = source.y2;
                    x4 = source.x3;
                    y4 = source.y3;
                    if (! identity)
                        toPixels.transformPoints (x2, y2, x3, y3, x4, y4);
                    break;
            }
        }
        else
        {
            // Values come off in the reverse of the order they went on: a piece is pushed as its
            // last y and x first and its kind last.
            const auto pop = [this]
            {
                const float v = curves.back();
                curves.pop_back();
                return v;
            };
            kind = pop();
            x2 = pop();
            y2 = pop();
            if (kind != kLine)
            {
                x3 = pop();
                y3 = pop();
            }
            if (kind == kCubic)
            {
                x4 = pop();
                y4 = pop();
            }
        }

        const auto push = [this] (std::initializer_list<float> values) { curves.insert (curves.end(), values); };
        if (kind == kLine)
        {
            addLine (x1, y1, x2, y2);
            x1 = x2;
            y1 = y2;
        }
        else if (kind == kQuad)
        {
            // Halving by midpoints: m3 lies on the curve, and its distance from the control point
            // measures the bend. From (0, 0) by (4, 4) to (8, 0), m3 is (4, 2), so the squared
            // error is 4.
            const auto m1x = (x1 + x2) * 0.5f, m1y = (y1 + y2) * 0.5f;
            const auto m2x = (x2 + x3) * 0.5f, m2y = (y2 + y3) * 0.5f;
            const auto m3x = (m1x + m2x) * 0.5f, m3y = (m1y + m2y) * 0.5f;
            const auto errorX = m3x - x2, errorY = m3y - y2;
            // The second test stops the halving once float rounding makes m3 fall on m1 or m2 in
            // both axes; without it a piece at very large coordinates could split for ever. The
            // first half is pushed last, so it is taken first.
            if (errorX * errorX + errorY * errorY > toleranceSquared
                && ((m3x != m1x && m3x != m2x) || (m3y != m1y && m3y != m2y)))
                push ({ y3, x3, m2y, m2x, kQuad, m3y, m3x, m1y, m1x, kQuad });
            else
                push ({ y3, x3, kLine, m3y, m3x, kLine });
        }
        else
        {
            // The same halving for a cubic: the split point is the middle of m4 and m5, and the
            // bend is judged at both control points.
            const auto m1x = (x1 + x2) * 0.5f, m1y = (y1 + y2) * 0.5f;
            const auto m2x = (x3 + x2) * 0.5f, m2y = (y3 + y2) * 0.5f;
            const auto m3x = (x3 + x4) * 0.5f, m3y = (y3 + y4) * 0.5f;
            const auto m4x = (m1x + m2x) * 0.5f, m4y = (m1y + m2y) * 0.5f;
            const auto m5x = (m3x + m2x) * 0.5f, m5y = (m3y + m2y) * 0.5f;
            const auto e1x = m4x - x2, e1y = m4y - y2, e2x = m5x - x3, e2y = m5y - y3;
            if ((e1x * e1x + e1y * e1y > toleranceSquared || e2x * e2x + e2y * e2y > toleranceSquared)
                && ((m4x != m1x && m4x != m2x) || (m4y != m1y && m4y != m2y) || (m5x != m3x && m5x != m2x)
                    || (m5y != m3y && m5y != m2y)))
                push ({ y4, x4, m3y, m3x, m5y, m5x, kCubic, (m4y + m5y) * 0.5f, (m4x + m5x) * 0.5f, m4y, m4x, m1y, m1x,
                        kCubic });
            else
                push ({ y4, x4, kLine, m5y, m5x, kLine, m4y, m4x, kLine });
        }
    }
    level (path.isUsingNonZeroWinding());
}

// Adds one straight edge, in pixels, as points in the rows it crosses. A downward edge counts
// negative and an upward one positive.
void Coverage::addLine (float fromX, float fromY, float toX, float toY)
{
    constexpr int kScale = 256;
    // Edges that round to the same 1/256 row cover no height and are dropped, which also keeps the
    // slope below from dividing by zero.
    auto y1 = juce::roundToInt (fromY * 256.0f);
    auto y2 = juce::roundToInt (toY * 256.0f);
    if (y1 == y2)
        return;
    const int top = kScale * bounds.getY();
    y1 -= top;
    y2 -= top;
    // Taken before the swap and the clipping, so that x is still measured from the edge's true
    // starting point.
    const auto startY = y1;
    int direction = -1;
    if (y1 > y2)
    {
        std::swap (y1, y2);
        direction = 1;
    }
    y1 = std::max (y1, 0);
    y2 = std::min (y2, kScale * bounds.getHeight());
    if (y1 >= y2)
        return;
    const int left = kScale * bounds.getX(), right = kScale * bounds.getRight();
    const double startX = 256.0f * fromX;
    const double multiplier = (toX - fromX) / (toY - fromY);
    // Flatter edges take shorter steps: at 3 pixels across per pixel down, 256 / (1 + 3) gives
    // steps of 64, four points a row.
    const auto stepSize = juce::jlimit (1, 256, 256 / (1 + (int) std::abs (multiplier)));
    do
    {
        // A step also ends at the pixel row's boundary, so its whole height belongs to one row; x
        // is read at its middle.
        const auto step = std::min ({ stepSize, y2 - y1, 256 - (y1 & 255) });
        auto x = juce::roundToInt (startX + multiplier * ((y1 + (step >> 1)) - startY));
        // Points outside the area are moved to its edge, not dropped: a shape that begins left of
        // the area must still count its winding.
        x = x < left ? left : (x >= right ? right - 1 : x);
        addPoint (x, y1 / kScale, direction * step);
        y1 += step;
    } while (y1 < y2);
}

void Coverage::addPoint (int x, int row, int winding)
{
    auto stride = static_cast<std::size_t> (2 * pointsPerRow + 1);
    if (rows[(size_t) row * stride] >= pointsPerRow)
    {
        // A row is full: every row gets twice the room, kept for the paths after.
        const auto height = static_cast<std::size_t> (bounds.getHeight());
        // Two ints for each of twice the points, plus the count: 16 points take 33 ints, 32 take
        // 65.
        const auto wider = static_cast<std::size_t> (4 * pointsPerRow + 1);
        rows.resize (std::max (rows.size(), height * wider));
        // Last row first and each row from its end, since rows move towards higher addresses and
        // would otherwise overwrite points not yet moved.
        for (auto y = height; y-- > 0;)
            std::copy_backward (rows.begin() + (std::ptrdiff_t) (y * stride),
                                rows.begin() + (std::ptrdiff_t) (y * stride + 1 + 2 * (size_t) rows[y * stride]),
                                rows.begin() + (std::ptrdiff_t) (y * wider + 1 + 2 * (size_t) rows[y * stride]));
        pointsPerRow *= 2;
        stride = wider;
    }
    auto* line = rows.data() + (size_t) row * stride;
    const int count = line[0]++;
    line[1 + 2 * count] = x;
    line[2 + 2 * count] = winding;
}

// As juce::EdgeTable::sanitiseLevels: each row's points in order of x, those at one x joined, and the windings
// turned into levels of cover.
void Coverage::level (bool nonZeroWinding) noexcept
{
    struct Point
    {
        int x, level;
    };
    static_assert (sizeof (Point) == 2 * sizeof (int));
    const auto stride = static_cast<std::size_t> (2 * pointsPerRow + 1);
    for (int y = 0; y < bounds.getHeight(); ++y)
    {
        auto* line = rows.data() + (size_t) y * stride;
        const int count = line[0];
        if (count <= 0)
            continue;
        auto* points = reinterpret_cast<Point*> (line + 1);
        // Points at one x may come in any order, as their windings are summed next.
        std::sort (points, points + count, [] (Point a, Point b) { return a.x < b.x; });
        int kept = 0, level = 0;
        for (int i = 0; i < count;)
        {
            const int x = points[i].x;
            for (; i < count && points[i].x == x; ++i)
                level += points[i].level;
            // The running sum covers the span from this x to the next point. A full-height edge
            // gives 256, capped at 255; one of half height gives 128.
            int cover = std::abs (level);
            if (cover >= 256)
            {
                if (nonZeroWinding)
                    cover = 255;
                else
                {
                    // Even-odd cover rises and falls with a period of 512: a sum of 256 gives 255,
                    // 384 gives 127 and 512 gives 0.
                    cover &= 511;
                    if (cover >= 256)
                        cover = 511 - cover;
                }
            }
            // kept never passes i, so the joined points can be written over those already read.
            points[kept++] = { x, cover };
        }
        line[0] = kept;
        // Nothing is covered beyond a row's last point.
        points[kept - 1].level = 0;
    }
}
} // namespace reverb::ui::raster
