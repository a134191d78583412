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

void RowInks::render (const juce::FillType& fill, const juce::AffineTransform& toPixels, int height)
{
    rows.clear();
    plainInk = fill.colour.getPixelARGB();
    if (fill.isColour())
        return;
    rows.assign (static_cast<std::size_t> (std::max (1, height)), juce::PixelARGB());
    const auto* gradient = fill.gradient.get();
    const bool alongRows = gradient != nullptr && gradient->getNumColours() > 0 && ! gradient->isRadial
                           && gradient->point1.x == gradient->point2.x
                           && fill.transform.mat01 == 0.0f && fill.transform.mat10 == 0.0f;
    if (height <= 0 || ! alongRows)
        return;

    juce::Image column (juce::Image::ARGB, 1, height, true);
    {
        juce::Graphics g (column);
        g.addTransform (toPixels);
        g.setFillType (fill);
        // Over a clear pixel a fill leaves exactly the colour it lays: the rectangle reaches past every edge.
        const auto area = juce::Rectangle<float> (0.0f, 0.0f, 1.0f, (float) height)
                              .transformedBy (toPixels.inverted())
                              .expanded (2.0f);
        g.fillRect (area);
    }
    const juce::Image::BitmapData pixels (column, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < height; ++y)
        rows[static_cast<std::size_t> (y)] = *reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (0, y));
}

namespace
{
// An edge-table filler that lays row inks over an RGB picture, within a region, as the renderer's own fillers lay a
// colour or a gradient: each ink in turn, with the table's cover. Each row is walked left to right, so the region's
// runs of the row are walked once alongside.
class RowInkFiller
{
public:
    RowInkFiller (juce::Image::BitmapData& picture, const Region& within, const RowInks& first, const RowInks* second)
        : dest (picture), region (within), inks{ &first, second }, count (second != nullptr ? 2 : 1)
    {
    }

    void setEdgeTableYPos (int y) noexcept
    {
        line = reinterpret_cast<juce::PixelRGB*> (dest.getLinePointer (y));
        for (int i = 0; i < count; ++i)
            rowInk[i] = inks[i]->at (y);
        const auto runs = region.row (y);
        run = runs.begin();
        end = runs.end();
    }

    void handleEdgeTablePixel (int x, int alphaLevel) noexcept
    {
        across (x, 1,
                [&] (int at, int)
                {
                    for (int i = 0; i < count; ++i)
                        line[at].blend (rowInk[i], static_cast<juce::uint32> (alphaLevel));
                });
    }

    void handleEdgeTablePixelFull (int x) noexcept { handleEdgeTableLineFull (x, 1); }

    // Under partial cover a plain colour is scaled by the cover once for the run, a gradient per pixel; a run the
    // cover leaves opaque counts as full.
    void handleEdgeTableLine (int x, int width, int alphaLevel) noexcept
    {
        if (alphaLevel >= 0xff)
        {
            handleEdgeTableLineFull (x, width);
            return;
        }
        across (x, width,
                [&] (int from, int length)
                {
                    for (int i = 0; i < count; ++i)
                    {
                        auto ink = rowInk[i];
                        if (inks[i]->isPlain())
                        {
                            ink.multiplyAlpha (alphaLevel);
                            blendRun (line + from, length, ink); // an opaque ink blends to itself, as setting it would
                        }
                        else
                            for (int k = from; k < from + length; ++k)
                                line[k].blend (ink, static_cast<juce::uint32> (alphaLevel));
                    }
                });
    }

    void handleEdgeTableLineFull (int x, int width) noexcept
    {
        across (x, width,
                [&] (int from, int length)
                {
                    for (int i = 0; i < count; ++i)
                        blendRun (line + from, length, rowInk[i]);
                });
    }

private:
    // Lays the parts of columns x to x + width - 1 that lie in the row's runs.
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

    juce::Image::BitmapData& dest;
    const Region& region;
    const RowInks* inks[2];
    int count;
    juce::PixelRGB* line = nullptr;
    juce::PixelARGB rowInk[2]{};
    const juce::Range<int>* run = nullptr;
    const juce::Range<int>* end = nullptr;
};

// A row's runs in order, those that overlap or touch joined, at its start; how many are left.
std::size_t sortAndJoin (juce::Range<int>* first, juce::Range<int>* last)
{
    std::sort (first, last, [] (auto a, auto b) { return a.getStart() < b.getStart(); });
    std::size_t kept = 0;
    for (auto* run = first; run != last; ++run)
        if (kept > 0 && run->getStart() <= first[kept - 1].getEnd())
            first[kept - 1] = first[kept - 1].withEnd (std::max (first[kept - 1].getEnd(), run->getEnd()));
        else
            first[kept++] = *run;
    return kept;
}
} // namespace

//==============================================================================
void Region::set (const juce::RectangleList<int>& rectangles, juce::Rectangle<int> limit)
{
    within = limit;
    box = {};
    // Counted row by row first, so that every row's runs lie in one array after the row before.
    const auto height = static_cast<std::size_t> (std::max (0, limit.getBottom()));
    starts.assign (height, 0);
    ends.assign (height, 0);
    for (auto area : rectangles)
    {
        area = area.getIntersection (limit);
        if (area.isEmpty())
            continue;
        box = box.isEmpty() ? area : box.getUnion (area);
        for (int y = area.getY(); y < area.getBottom(); ++y)
            ++ends[(size_t) y];
    }
    std::size_t total = 0;
    for (std::size_t y = 0; y < height; ++y)
    {
        starts[y] = total;
        total += ends[y];
        ends[y] = starts[y];
    }
    runs.resize (total);
    for (auto area : rectangles)
    {
        area = area.getIntersection (limit);
        if (! area.isEmpty())
            for (int y = area.getY(); y < area.getBottom(); ++y)
                runs[ends[(size_t) y]++] = { area.getX(), area.getRight() };
    }
    for (int y = box.getY(); y < box.getBottom(); ++y)
        ends[(size_t) y] =
            starts[(size_t) y] + sortAndJoin (runs.data() + starts[(size_t) y], runs.data() + ends[(size_t) y]);
}

//==============================================================================
void Layer::reset (int width, int height)
{
    drawing.reset();
    image = juce::Image (juce::Image::ARGB, width, height, true);
    drawing = image.createLowLevelContext();
    runs.assign (static_cast<std::size_t> (height), {});
}

void Layer::clear (juce::Rectangle<int> area)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    area = area.getIntersection ({ pixels.width, pixels.height });
    for (int y = area.getY(); y < area.getBottom(); ++y)
        std::memset (pixels.getPixelPointer (area.getX(), y), 0, (size_t) (area.getWidth() * pixels.pixelStride));
}

void Layer::findRuns (const juce::RectangleList<int>& drawn)
{
    constexpr int kShortestGap = 8; // pixels: a clear stretch shorter than this is laid with the run around it
    const juce::Image::BitmapData layer (image, juce::Image::BitmapData::readOnly);
    const auto area = drawn.getBounds().getIntersection ({ layer.width, layer.height });
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        // The columns drawn again in the row are looked at again; the row's runs elsewhere stay.
        columns.clear();
        for (const auto& r : drawn)
            if (r.getY() <= y && y < r.getBottom())
                columns.push_back (juce::Range<int> (r.getX(), r.getRight()).getIntersectionWith ({ 0, layer.width }));
        columns.resize (sortAndJoin (columns.data(), columns.data() + columns.size()));
        auto& row = runs[(size_t) y];
        found.clear();
        for (const auto run : row)
        {
            int from = run.getStart();
            for (const auto c : columns)
            {
                if (std::min (run.getEnd(), c.getStart()) > from)
                    found.push_back ({ from, std::min (run.getEnd(), c.getStart()) });
                from = std::max (from, c.getEnd());
            }
            if (from < run.getEnd())
                found.push_back ({ from, run.getEnd() });
        }
        const auto* pixel = reinterpret_cast<const juce::PixelARGB*> (layer.getLinePointer (y));
        for (const auto c : columns)
            for (int x = c.getStart(); x < c.getEnd();)
            {
                if (pixel[x].getAlpha() == 0)
                {
                    ++x;
                    continue;
                }
                int end = x + 1;
                for (int clear = 0; end < c.getEnd() && clear < kShortestGap; ++end)
                    clear = pixel[end].getAlpha() == 0 ? clear + 1 : 0;
                while (pixel[end - 1].getAlpha() == 0)
                    --end;
                found.push_back ({ x, end });
                x = end;
            }
        found.resize (sortAndJoin (found.data(), found.data() + found.size()));
        // Into the row's own storage, which grows seldom: to twice what it must hold.
        if (row.capacity() < found.size())
            row.reserve (2 * found.size());
        row.assign (found.begin(), found.end());
    }
}

//==============================================================================
Pass::Pass (juce::Image& picture, const Region& r, const juce::AffineTransform& transform, Coverage& cover)
    : pixels (picture, juce::Image::BitmapData::readWrite), region (r), toPixels (transform), coverage (cover)
{
    jassert (pixels.pixelFormat == juce::Image::RGB && pixels.pixelStride == 3);
}

void Pass::copy (const juce::Image& from)
{
    const juce::Image::BitmapData source (from, juce::Image::BitmapData::readOnly);
    const auto area = region.bounds();
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (const auto run : region.row (y))
            std::memcpy (pixels.getPixelPointer (run.getStart(), y), source.getPixelPointer (run.getStart(), y),
                         static_cast<std::size_t> (run.getLength() * pixels.pixelStride));
}

void Pass::fill (const juce::Path& path, const RowInks& ink)
{
    lay (path, ink, nullptr);
}

void Pass::fill (const juce::Path& path, const RowInks& first, const RowInks& second)
{
    lay (path, first, &second);
}

void Pass::lay (const juce::Path& path, const RowInks& first, const RowInks* second)
{
    // A table lays what lies past its sides on its edge columns, which then differ from a table over the whole
    // limit: it spans the limit's columns, and only the rows of the region the path crosses.
    const auto crossed = path.getBoundsTransformed (toPixels).getSmallestIntegerContainer().expanded (0, 1);
    const auto bounds = region.limit()
                            .withTop (std::max (region.bounds().getY(), crossed.getY()))
                            .withBottom (std::min (region.bounds().getBottom(), crossed.getBottom()))
                            .getIntersection ({ pixels.width, pixels.height });
    if (region.bounds().isEmpty() || ! crossed.intersects (bounds))
        return;
    coverage.find (bounds, path, toPixels);
    RowInkFiller filler (pixels, region, first, second);
    coverage.iterate (filler);
}

void Pass::layOver (const Layer& layer)
{
    const juce::Image::BitmapData over (layer.image, juce::Image::BitmapData::readOnly);
    jassert (over.pixelFormat == juce::Image::ARGB && over.width == pixels.width && over.height == pixels.height);
    const auto area = region.bounds();
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        auto* destRow = reinterpret_cast<juce::PixelRGB*> (pixels.getLinePointer (y));
        const auto* srcRow = reinterpret_cast<const juce::PixelARGB*> (over.getLinePointer (y));
        // Both rows' runs are in order and apart: walked side by side, each overlap is laid once.
        const auto& held = layer.runs[(size_t) y];
        const auto laid = region.row (y);
        for (auto run = held.data(), part = laid.begin(); run != held.data() + held.size() && part != laid.end();)
        {
            const int start = std::max (run->getStart(), part->getStart());
            const int end = std::min (run->getEnd(), part->getEnd());
            // PixelRGB::blend of a premultiplied pixel, channel by channel and without a branch: each channel is
            // the layer's plus what its transparency lets through, at most 255. A clear pixel leaves it as it is.
            for (int x = start; x < end; ++x)
            {
                auto* dest = destRow + x;
                const auto* src = srcRow + x;
                const juce::uint32 clear = 0x100u - src->getAlpha();
                dest->setARGB (0xff, (juce::uint8) std::min (255u, src->getRed() + ((dest->getRed() * clear) >> 8)),
                               (juce::uint8) std::min (255u, src->getGreen() + ((dest->getGreen() * clear) >> 8)),
                               (juce::uint8) std::min (255u, src->getBlue() + ((dest->getBlue() * clear) >> 8)));
            }
            if (run->getEnd() < part->getEnd())
                ++run;
            else
                ++part;
        }
    }
}

namespace
{
/** The component's origin in device pixels: its place in the top-level component, at the device pixels per unit
    there. */
juce::Point<float> deviceOrigin (const juce::Component& shown, float scale)
{
    const auto* top = shown.getTopLevelComponent();
    const float topScale = scale * juce::Component::getApproximateScaleFactorForComponent (top)
                           / juce::Component::getApproximateScaleFactorForComponent (&shown);
    return top->getLocalPoint (&shown, juce::Point<float>()) * topScale;
}

bool whole (float v)
{
    return std::abs (v - std::round (v)) < 1.0e-3f;
}
} // namespace

juce::AffineTransform pixelGrid (const juce::Component& shown, float scale)
{
    const auto origin = deviceOrigin (shown, scale);
    const auto past = [] (float v) { return whole (v) ? 0.0f : v - std::floor (v); };
    return juce::AffineTransform::scale (scale).translated (past (origin.x), past (origin.y));
}

void drawPixelForPixel (juce::Graphics& g, const juce::Image& picture, const juce::AffineTransform& toPixels,
                        const juce::Component& shown)
{
    // Part of the component, as a tick repaints, is laid as an image fill: JUCE copies it through the clip's
    // rectangles alone, where an image drawn first has a region the size of the whole picture cut down to the
    // clip, row by row. A fill tiles, reading each pixel through a division, so the whole component is cheaper
    // drawn as an image; and a picture whose grid is not the device's only keeps its edges as an image.
    const auto corner = deviceOrigin (shown, toPixels.mat00) - juce::Point<float> (toPixels.mat02, toPixels.mat12);
    const auto toUnits = toPixels.inverted();
    if (! g.getClipBounds().contains (shown.getLocalBounds()) && whole (corner.x) && whole (corner.y))
    {
        g.setFillType (juce::FillType (picture, toUnits));
        g.fillRect (shown.getLocalBounds());
    }
    else
    {
        g.setColour (juce::Colours::black);
        g.drawImageTransformed (picture, toUnits);
    }
}
} // namespace reverb::ui::raster
