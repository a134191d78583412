#include "editor/Raster.h"

#include <algorithm>
#include <cstring>

namespace reverb::ui::raster
{
void RowInks::render (const juce::FillType& fill, float scale, int height)
{
    plain = fill.isColour();
    rows.assign (static_cast<std::size_t> (std::max (0, height)), juce::PixelARGB());
    if (height <= 0)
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
Laying::Laying (juce::Image::BitmapData& picture, std::initializer_list<const RowInks*> fills) : dest (picture)
{
    jassert (picture.pixelFormat == juce::Image::RGB && fills.size() <= 2);
    for (const auto* fill : fills)
        inks[count++] = fill;
}

Laying& Laying::withCopies (std::uint8_t* newMarks, std::initializer_list<const juce::Image::BitmapData*> newFull)
{
    marks = newMarks;
    int m = 0;
    for (const auto* picture : newFull)
        full[m++] = picture;
    return *this;
}

Laying& Laying::withMarks (std::uint8_t* newMarks, std::initializer_list<std::uint8_t> newMarkFull,
                           std::uint8_t newMarkPartial)
{
    marks = newMarks;
    int m = 0;
    for (const auto mark : newMarkFull)
        markFull[m++] = mark;
    markPartial = newMarkPartial;
    return *this;
}

juce::PixelRGB* Laying::pixel (int x) const noexcept
{
    return juce::addBytesToPointer (line, x * dest.pixelStride);
}

void Laying::setEdgeTableYPos (int newY) noexcept
{
    y = newY;
    line = reinterpret_cast<juce::PixelRGB*> (dest.getLinePointer (y));
    lineMarks = marks != nullptr ? marks + static_cast<std::ptrdiff_t> (y) * dest.width : nullptr;
    for (int m = 0; m < kMarks; ++m)
        fullLine[m] = full[m] != nullptr ? full[m]->getLinePointer (y) : nullptr;
    for (int i = 0; i < count; ++i)
        rowInk[i] = inks[i]->at (y);
}

void Laying::markPixel (int x, std::uint8_t mark) noexcept
{
    if (lineMarks != nullptr && mark != kKeep)
        lineMarks[x] = mark;
}

// Pixels under full cover: the renderer blends every fill in whole, which is what the full picture of the
// pixels' mark holds; a stretch of one mark is copied at once.
void Laying::layFull (int x, int width) noexcept
{
    const int end = x + width;
    while (x < end)
    {
        const std::uint8_t mark = lineMarks != nullptr ? lineMarks[x] : 0;
        int stretch = 1;
        if (lineMarks != nullptr)
            while (x + stretch < end && lineMarks[x + stretch] == mark)
                ++stretch;
        else
            stretch = end - x;

        if (lineMarks != nullptr && fullLine[mark] != nullptr)
            std::memcpy (pixel (x), fullLine[mark] + x * dest.pixelStride,
                         static_cast<std::size_t> (stretch * dest.pixelStride));
        else
            for (int k = x; k < x + stretch; ++k)
                for (int i = 0; i < count; ++i)
                    pixel (k)->blend (rowInk[i]);
        if (lineMarks != nullptr && markFull[mark] != kKeep)
            std::memset (lineMarks + x, markFull[mark], static_cast<std::size_t> (stretch));
        x += stretch;
    }
}

void Laying::handleEdgeTablePixel (int x, int alphaLevel) noexcept
{
    auto* p = pixel (x);
    for (int i = 0; i < count; ++i)
        p->blend (rowInk[i], static_cast<juce::uint32> (alphaLevel));
    markPixel (x, markPartial);
}

void Laying::handleEdgeTablePixelFull (int x) noexcept
{
    layFull (x, 1);
}

// A run under partial cover: a plain colour is scaled by the cover once for the run, a gradient per pixel, and
// a run the cover leaves opaque counts as full, as in the renderer's own fillers.
void Laying::handleEdgeTableLine (int x, int width, int alphaLevel) noexcept
{
    if (alphaLevel >= 0xff)
    {
        layFull (x, width);
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        auto ink = rowInk[i];
        if (inks[i]->isPlain())
            ink.multiplyAlpha (alphaLevel);
        for (int k = x; k < x + width; ++k)
        {
            auto* p = pixel (k);
            if (! inks[i]->isPlain())
                p->blend (ink, static_cast<juce::uint32> (alphaLevel));
            else if (ink.getAlpha() >= 0xff)
                p->set (ink);
            else
                p->blend (ink);
        }
    }
    if (lineMarks != nullptr && markPartial != kKeep)
        std::memset (lineMarks + x, markPartial, static_cast<std::size_t> (width));
}

void Laying::handleEdgeTableLineFull (int x, int width) noexcept
{
    layFull (x, width);
}

//==============================================================================
Region::Region (juce::Rectangle<int> area) : list (area) {}

Region::Region (const juce::RectangleList<int>& rectangles, juce::Rectangle<int> limit) : list (rectangles)
{
    list.clipTo (limit);
    list.consolidate();
    // A table's cover inside its bounds does not depend on them, and the mask's is full or none, so a pixel of
    // the region takes what it would take from a table over the whole picture.
    if (list.getNumRectangles() > 1)
        mask.emplace (list);
}

void Region::clip (juce::EdgeTable& table) const
{
    if (mask)
        table.clipToEdgeTable (*mask);
}

void fill (juce::Image::BitmapData& picture, const juce::Path& path, float scale, const Region& region,
           Laying& laying)
{
    const auto bounds = region.bounds().getIntersection ({ picture.width, picture.height });
    const auto transform = juce::AffineTransform::scale (scale);
    if (bounds.isEmpty() || ! path.getBoundsTransformed (transform).getSmallestIntegerContainer().intersects (bounds))
        return;
    // The renderer builds its table over the clip's bounds, which for a rectangle are the rectangle itself.
    juce::EdgeTable table (bounds, path, transform);
    region.clip (table);
    table.iterate (laying);
}

void stroke (juce::Image::BitmapData& picture, const juce::Path& path, float thickness, float scale,
             const Region& region, Laying& laying, juce::Path& outline)
{
    juce::PathStrokeType (thickness).createStrokedPath (outline, path, {}, scale);
    fill (picture, outline, scale, region, laying);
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
    const int height = std::min ({ picture.height, layer.height, static_cast<int> (runs.rowStart.size()) - 1 });
    for (const auto& area : region.rectangles())
        for (int y = std::max (0, area.getY()); y < std::min (height, area.getBottom()); ++y)
        {
            auto* destRow = reinterpret_cast<juce::PixelRGB*> (picture.getLinePointer (y));
            const auto* srcRow = reinterpret_cast<const juce::PixelARGB*> (layer.getLinePointer (y));
            for (int i = runs.rowStart[static_cast<std::size_t> (y)];
                 i < runs.rowStart[static_cast<std::size_t> (y) + 1]; ++i)
            {
                const auto run = runs.runs[static_cast<std::size_t> (i)];
                const int start = std::max (run.getStart(), area.getX());
                const int end = std::min ({ run.getEnd(), area.getRight(), picture.width });
                auto* dest = destRow + start;
                const auto* src = srcRow + start;
                // PixelRGB::blend of a premultiplied pixel, channel by channel and without a branch: each channel
                // is the layer's plus what its transparency lets through, at most 255. A clear pixel leaves it as
                // it is.
                for (int x = start; x < end; ++x, ++dest, ++src)
                {
                    const juce::uint32 clear = 0x100u - src->getAlpha();
                    dest->setARGB (
                        0xff, (juce::uint8) std::min (255u, src->getRed() + ((dest->getRed() * clear) >> 8)),
                        (juce::uint8) std::min (255u, src->getGreen() + ((dest->getGreen() * clear) >> 8)),
                        (juce::uint8) std::min (255u, src->getBlue() + ((dest->getBlue() * clear) >> 8)));
                }
            }
        }
}
} // namespace reverb::ui::raster
