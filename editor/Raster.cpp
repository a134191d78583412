#include "editor/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace reverb::ui::raster
{
namespace
{
using Bytes16 = std::uint8_t __attribute__ ((vector_size (16)));
using Words16 = std::uint16_t __attribute__ ((vector_size (32))); // sixteen channels, each with room to carry

// Lays one premultiplied ink over a run of RGB pixels exactly as PixelRGB::blend does, pixel by pixel: each channel
// becomes the ink's plus the pixel's scaled by the ink's transparency, at most 255. Sixteen pixels (48 bytes) at a
// time, over which the ink's channels repeat in three 16-byte patterns; the rest one by one.
void blendRun (juce::PixelRGB* run, int count, juce::PixelARGB ink) noexcept
{
    static_assert (sizeof (juce::PixelRGB) == 3);
    if (count >= 16)
    {
        juce::PixelRGB pixel;
        pixel.set (ink);
        std::uint8_t pattern[48];
        for (int k = 0; k < 16; ++k)
            std::memcpy (pattern + 3 * k, &pixel, 3);
        Words16 inkChannels[3];
        for (int c = 0; c < 3; ++c)
        {
            Bytes16 bytes;
            std::memcpy (&bytes, pattern + 16 * c, sizeof (bytes));
            inkChannels[c] = __builtin_convertvector (bytes, Words16);
        }
        // A channel times at most 256 still fits 16 bits.
        const auto clear = static_cast<std::uint16_t> (0x100 - ink.getAlpha());
        auto* block = reinterpret_cast<std::uint8_t*> (run);
        for (; count >= 16; count -= 16, run += 16)
            for (int c = 0; c < 3; ++c, block += 16)
            {
                Bytes16 bytes;
                std::memcpy (&bytes, block, sizeof (bytes));
                Words16 sum = ((__builtin_convertvector (bytes, Words16) * clear) >> 8) + inkChannels[c];
                sum = sum > 255 ? 255 : sum;
                bytes = __builtin_convertvector (sum, Bytes16);
                std::memcpy (block, &bytes, sizeof (bytes));
            }
    }
    for (int k = 0; k < count; ++k)
        run[k].blend (ink);
}
} // namespace

void RowInks::render (const juce::FillType& fill, float scale, int height)
{
    plain = fill.isColour();
    rows.assign (static_cast<std::size_t> (std::max (0, height)), juce::PixelARGB());
    const auto* gradient = fill.gradient.get();
    const bool alongRows = fill.isColour()
                           || (gradient != nullptr && ! gradient->isRadial && gradient->point1.x == gradient->point2.x
                               && fill.transform.mat01 == 0.0f && fill.transform.mat10 == 0.0f);
    if (height <= 0 || ! alongRows)
        return;

    juce::Image column (juce::Image::ARGB, 1, height, true);
    {
        juce::Graphics g (column);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.setFillType (fill);
        // Over a clear pixel a fill leaves exactly the colour it lays: the rectangle reaches past every edge.
        g.fillRect (
            juce::Rectangle<float> (-1.0f, -1.0f, 2.0f + 2.0f / scale, 2.0f + static_cast<float> (height) / scale));
    }
    const juce::Image::BitmapData pixels (column, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < height; ++y)
        rows[static_cast<std::size_t> (y)] = *reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (0, y));
}

//==============================================================================
Laying::Laying (juce::Image::BitmapData& picture, const RowInks& fill) : dest (picture), inks{ &fill }, count (1)
{
    jassert (picture.pixelFormat == juce::Image::RGB && picture.pixelStride == 3);
}

Laying::Laying (juce::Image::BitmapData& picture, const RowInks& first, const RowInks& second)
    : dest (picture), inks{ &first, &second }, count (2)
{
    jassert (picture.pixelFormat == juce::Image::RGB && picture.pixelStride == 3);
}

juce::PixelRGB* Laying::pixel (int x) const noexcept
{
    return juce::addBytesToPointer (line, x * dest.pixelStride);
}

void Laying::setEdgeTableYPos (int y) noexcept
{
    line = reinterpret_cast<juce::PixelRGB*> (dest.getLinePointer (y));
    for (int i = 0; i < count; ++i)
        rowInk[i] = inks[i]->at (y);
}

void Laying::handleEdgeTablePixel (int x, int alphaLevel) noexcept
{
    auto* p = pixel (x);
    for (int i = 0; i < count; ++i)
        p->blend (rowInk[i], static_cast<juce::uint32> (alphaLevel));
}

void Laying::handleEdgeTablePixelFull (int x) noexcept
{
    handleEdgeTableLineFull (x, 1);
}

// A run under partial cover: a plain colour is scaled by the cover once for the run, a gradient per pixel, and
// a run the cover leaves opaque counts as full, as in the renderer's own fillers.
void Laying::handleEdgeTableLine (int x, int width, int alphaLevel) noexcept
{
    if (alphaLevel >= 0xff)
    {
        handleEdgeTableLineFull (x, width);
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        auto ink = rowInk[i];
        if (inks[i]->isPlain())
        {
            ink.multiplyAlpha (alphaLevel);
            blendRun (pixel (x), width, ink); // an opaque ink blends to itself, as setting it would
        }
        else
            for (int k = x; k < x + width; ++k)
                pixel (k)->blend (ink, static_cast<juce::uint32> (alphaLevel));
    }
}

void Laying::handleEdgeTableLineFull (int x, int width) noexcept
{
    for (int i = 0; i < count; ++i)
        blendRun (pixel (x), width, rowInk[i]);
}

//==============================================================================
Region::Region (juce::Rectangle<int> area)
{
    set (area, area);
}

void Region::set (const juce::RectangleList<int>& rectangles, juce::Rectangle<int> limit)
{
    box = {};
    within = limit;
    const int height = std::max (0, limit.getBottom());
    // The rectangles over each row, counted from the rows where they begin and end.
    counts.assign (static_cast<std::size_t> (height) + 1, 0);
    for (auto area : rectangles)
    {
        area = area.getIntersection (limit);
        if (area.isEmpty())
            continue;
        box = box.isEmpty() ? area : box.getUnion (area);
        ++counts[static_cast<std::size_t> (area.getY())];
        --counts[static_cast<std::size_t> (area.getBottom())];
    }
    auto& start = runs.rowStart;
    start.assign (static_cast<std::size_t> (height) + 1, 0);
    for (int row = 0, over = 0; row < height; ++row)
    {
        over += counts[static_cast<std::size_t> (row)];
        start[static_cast<std::size_t> (row) + 1] = start[static_cast<std::size_t> (row)] + over;
    }
    runs.runs.resize (static_cast<std::size_t> (start.back()));
    std::fill (counts.begin(), counts.end(), 0);
    for (auto area : rectangles)
    {
        area = area.getIntersection (limit);
        if (area.isEmpty())
            continue;
        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            const auto row = static_cast<std::size_t> (y);
            runs.runs[static_cast<std::size_t> (start[row] + counts[row]++)] = { area.getX(), area.getRight() };
        }
    }
    // Each row's runs in order, those that overlap or touch joined, packed to the front.
    int kept = 0;
    for (int y = 0; y < height; ++y)
    {
        const auto first = runs.runs.begin() + start[static_cast<std::size_t> (y)];
        const auto last = runs.runs.begin() + start[static_cast<std::size_t> (y) + 1];
        const auto byStart = [] (juce::Range<int> a, juce::Range<int> b) { return a.getStart() < b.getStart(); };
        if (! std::is_sorted (first, last, byStart)) // rectangles given left to right need no sorting
            std::sort (first, last, byStart);
        start[static_cast<std::size_t> (y)] = kept;
        for (auto run = first; run != last; ++run)
        {
            auto& previous = runs.runs[static_cast<std::size_t> (kept > 0 ? kept - 1 : 0)];
            if (kept > start[static_cast<std::size_t> (y)] && run->getStart() <= previous.getEnd())
                previous = previous.withEnd (std::max (previous.getEnd(), run->getEnd()));
            else
                runs.runs[static_cast<std::size_t> (kept++)] = *run;
        }
    }
    start[static_cast<std::size_t> (height)] = kept;
    runs.runs.resize (static_cast<std::size_t> (kept));
}

namespace
{
// Hands a laying only the parts of the table's runs inside a region. The table walks each row left to right, so
// a row's region runs are walked once alongside.
struct Within
{
    Laying& laying;
    const Runs& region;
    const juce::Range<int>* run = nullptr;
    const juce::Range<int>* end = nullptr;

    void setEdgeTableYPos (int y) noexcept
    {
        run = region.runs.data() + region.rowStart[static_cast<std::size_t> (y)];
        end = region.runs.data() + region.rowStart[static_cast<std::size_t> (y) + 1];
        laying.setEdgeTableYPos (y);
    }

    bool inside (int x) noexcept
    {
        while (run != end && run->getEnd() <= x)
            ++run;
        return run != end && run->getStart() <= x;
    }

    template <typename Lay>
    void across (int x, int width, Lay&& lay) noexcept
    {
        while (run != end && run->getEnd() <= x)
            ++run;
        for (auto* r = run; r != end && r->getStart() < x + width; ++r)
        {
            const int from = std::max (x, r->getStart());
            const int to = std::min (x + width, r->getEnd());
            if (to > from)
                lay (from, to - from);
        }
    }

    void handleEdgeTablePixel (int x, int alphaLevel) noexcept
    {
        if (inside (x))
            laying.handleEdgeTablePixel (x, alphaLevel);
    }
    void handleEdgeTablePixelFull (int x) noexcept
    {
        if (inside (x))
            laying.handleEdgeTablePixelFull (x);
    }
    void handleEdgeTableLine (int x, int width, int alphaLevel) noexcept
    {
        across (x, width, [&] (int from, int count) { laying.handleEdgeTableLine (from, count, alphaLevel); });
    }
    void handleEdgeTableLineFull (int x, int width) noexcept
    {
        across (x, width, [&] (int from, int count) { laying.handleEdgeTableLineFull (from, count); });
    }
};

/** Whether the component's origin falls on a whole device pixel: its place in the top-level component, at the
    device pixels per unit there. */
bool onWholeDevicePixels (const juce::Component& shown, float scale)
{
    const auto* top = shown.getTopLevelComponent();
    const float topScale = scale * juce::Component::getApproximateScaleFactorForComponent (top)
                           / juce::Component::getApproximateScaleFactorForComponent (&shown);
    const auto origin = top->getLocalPoint (&shown, juce::Point<float>()) * topScale;
    const auto whole = [] (float v) { return std::abs (v - std::round (v)) < 1.0e-3f; };
    return whole (origin.x) && whole (origin.y);
}
} // namespace

void fill (juce::Image::BitmapData& picture, const juce::Path& path, float scale, const Region& region,
           Laying& laying)
{
    // A table lays what lies past its right edge on its last column, so it reaches the limit's right edge, as a
    // table over the whole limit would; elsewhere a pixel's cover does not depend on the table's bounds.
    const auto bounds = region.bounds()
                            .withRight (std::max (region.bounds().getRight(), region.limit().getRight()))
                            .getIntersection ({ picture.width, picture.height });
    const auto transform = juce::AffineTransform::scale (scale);
    if (region.bounds().isEmpty()
        || ! path.getBoundsTransformed (transform).getSmallestIntegerContainer().intersects (bounds))
        return;
    const juce::EdgeTable table (bounds, path, transform);
    Within within{ laying, region.rows() };
    table.iterate (within);
}

void Runs::of (const juce::Image::BitmapData& layer)
{
    constexpr int kShortestGap = 8; // pixels: a clear stretch shorter than this is laid with the run around it
    rowStart.assign (static_cast<std::size_t> (layer.height) + 1, 0);
    runs.clear();
    for (int y = 0; y < layer.height; ++y)
    {
        rowStart[static_cast<std::size_t> (y)] = static_cast<int> (runs.size());
        const auto* row = reinterpret_cast<const juce::PixelARGB*> (layer.getLinePointer (y));
        for (int x = 0; x < layer.width;)
        {
            if (row[x].getAlpha() == 0)
            {
                ++x;
                continue;
            }
            int end = x + 1;
            for (int clear = 0; end < layer.width && clear < kShortestGap; ++end)
                clear = row[end].getAlpha() == 0 ? clear + 1 : 0;
            while (row[end - 1].getAlpha() == 0)
                --end;
            runs.push_back ({ x, end });
            x = end;
        }
    }
    rowStart[static_cast<std::size_t> (layer.height)] = static_cast<int> (runs.size());
}

void layOver (juce::Image::BitmapData& picture, const juce::Image::BitmapData& layer, const Runs& runs,
              const Region& region)
{
    jassert (picture.pixelFormat == juce::Image::RGB && picture.pixelStride == 3
             && layer.pixelFormat == juce::Image::ARGB);
    const auto& within = region.rows();
    const int height = std::min ({ picture.height, layer.height, static_cast<int> (runs.rowStart.size()) - 1,
                                   static_cast<int> (within.rowStart.size()) - 1 });
    const auto row = [] (const Runs& of, int y)
    {
        const auto* data = of.runs.data();
        return std::make_pair (data + of.rowStart[static_cast<std::size_t> (y)],
                               data + of.rowStart[static_cast<std::size_t> (y) + 1]);
    };
    for (int y = 0; y < height; ++y)
    {
        auto* destRow = reinterpret_cast<juce::PixelRGB*> (picture.getLinePointer (y));
        const auto* srcRow = reinterpret_cast<const juce::PixelARGB*> (layer.getLinePointer (y));
        // Both rows' runs are in order and apart: walked side by side, each overlap is laid once.
        auto [run, runsEnd] = row (runs, y);
        auto [area, areasEnd] = row (within, y);
        while (run != runsEnd && area != areasEnd)
        {
            const int start = std::max (run->getStart(), area->getStart());
            const int end = std::min ({ run->getEnd(), area->getEnd(), picture.width });
            auto* dest = destRow + start;
            const auto* src = srcRow + start;
            // PixelRGB::blend of a premultiplied pixel, channel by channel and without a branch: each channel is
            // the layer's plus what its transparency lets through, at most 255. A clear pixel leaves it as it is.
            for (int x = start; x < end; ++x, ++dest, ++src)
            {
                const juce::uint32 clear = 0x100u - src->getAlpha();
                dest->setARGB (0xff, (juce::uint8) std::min (255u, src->getRed() + ((dest->getRed() * clear) >> 8)),
                               (juce::uint8) std::min (255u, src->getGreen() + ((dest->getGreen() * clear) >> 8)),
                               (juce::uint8) std::min (255u, src->getBlue() + ((dest->getBlue() * clear) >> 8)));
            }
            if (run->getEnd() < area->getEnd())
                ++run;
            else
                ++area;
        }
    }
}

void show (juce::Graphics& g, const juce::Image& picture, float scale, const juce::Component& shown)
{
    // Part of the component, as a tick repaints, is laid as an image fill: JUCE copies it through the clip's
    // rectangles alone, where an image drawn first has a region the size of the whole picture cut down to the
    // clip, row by row. A fill tiles, reading each pixel through a division, so the whole component is cheaper
    // drawn as an image; and off whole device pixels (a zoom dragged to any size) only an image keeps its edges.
    if (! g.getClipBounds().contains (shown.getLocalBounds()) && onWholeDevicePixels (shown, scale))
    {
        g.setFillType (juce::FillType (picture, juce::AffineTransform::scale (1.0f / scale)));
        g.fillRect (shown.getLocalBounds());
    }
    else
    {
        g.setColour (juce::Colours::black);
        g.drawImageTransformed (picture, juce::AffineTransform::scale (1.0f / scale));
    }
}
} // namespace reverb::ui::raster
