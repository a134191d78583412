#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace reverb::ui::raster
{
/** The cover of a path over a picture's pixels, found as JUCE's software renderer finds it (its edge table), to
    the last bit; the storage is kept from one path to the next, so that a live tick allocates nothing once warm. */
class Coverage
{
public:
    /** The cover of `path` drawn at `toPixels`, within `area` (pixels). */
    void find (juce::Rectangle<int> area, const juce::Path& path, const juce::AffineTransform& toPixels);

    /** Hands each row's cover, in runs, to an edge-table filler. */
    template <typename Filler>
    void iterate (Filler& filler) const noexcept;

private:
    void addLine (float x1, float y1, float x2, float y2);
    void addPoint (int x, int row, int winding);
    void level (bool nonZeroWinding) noexcept;

    juce::Rectangle<int> bounds;
    int pointsPerRow = 0;      // room for, in each row
    std::vector<int> rows;     // each row: its number of points, then each point's x and winding (later, level)
    std::vector<float> curves; // the curves still to flatten, last first
};

// As juce::EdgeTable::iterate.
template <typename Filler>
void Coverage::iterate (Filler& filler) const noexcept
{
    constexpr int kScale = 256;
    const auto stride = static_cast<std::size_t> (2 * pointsPerRow + 1);
    for (int y = 0; y < bounds.getHeight(); ++y)
    {
        const int* line = rows.data() + (size_t) y * stride;
        int count = line[0];
        if (--count <= 0)
            continue;
        int x = *++line;
        int accumulated = 0;
        filler.setEdgeTableYPos (bounds.getY() + y);
        const auto lay = [&filler] (int at, int cover)
        {
            if (cover >= 255)
                filler.handleEdgeTablePixelFull (at);
            else
                filler.handleEdgeTablePixel (at, cover);
        };
        while (--count >= 0)
        {
            const int level = *++line;
            const int endX = *++line;
            const int endOfRun = endX / kScale;
            if (endOfRun == x / kScale)
                accumulated += (endX - x) * level; // within one pixel: kept for the next
            else
            {
                accumulated = (accumulated + (0x100 - (x & 0xff)) * level) / kScale;
                x /= kScale;
                if (accumulated > 0)
                    lay (x, accumulated);
                if (level > 0 && endOfRun - (x + 1) > 0)
                    filler.handleEdgeTableLine (x + 1, endOfRun - (x + 1), level);
                accumulated = (endX & 0xff) * level;
            }
            x = endX;
        }
        accumulated /= kScale;
        if (accumulated > 0)
            lay (x / kScale, accumulated);
    }
}

} // namespace reverb::ui::raster
