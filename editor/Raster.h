#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace reverb::ui::raster
{
/** What a fill lays on each row of a picture: a plain colour, or a gradient running from top to bottom. The row
    colours are rendered once by JUCE itself into a one-pixel-wide column, so they are the renderer's own to the
    last bit. Premultiplied. */
class RowInks
{
public:
    /** The colours of `fill` for rows 0 to height - 1 of a picture drawn at `scale` from the component's origin.
        A fill that varies along x (an image, a radial or a slanted gradient) has no one colour per row: it is
        refused, and the rows lay nothing. */
    void render (const juce::FillType& fill, float scale, int height);

    juce::PixelARGB at (int y) const noexcept { return rows[static_cast<std::size_t> (y)]; }
    bool isPlain() const noexcept { return plain; }

private:
    std::vector<juce::PixelARGB> rows;
    bool plain = true;
};

/** One pass of fills over an RGB picture, pixel for pixel as JUCE's software renderer lays them, given to
    juce::EdgeTable::iterate. Each fill is laid in turn on every pixel the table touches, with the table's cover. */
class Laying
{
public:
    Laying (juce::Image::BitmapData& picture, const RowInks& fill);
    /** `second` laid over `first` on each pixel. */
    Laying (juce::Image::BitmapData& picture, const RowInks& first, const RowInks& second);

    void setEdgeTableYPos (int y) noexcept;
    void handleEdgeTablePixel (int x, int alphaLevel) noexcept;
    void handleEdgeTablePixelFull (int x) noexcept;
    void handleEdgeTableLine (int x, int width, int alphaLevel) noexcept;
    void handleEdgeTableLineFull (int x, int width) noexcept;

private:
    juce::PixelRGB* pixel (int x) const noexcept;

    juce::Image::BitmapData& dest;
    const RowInks* inks[2]{};
    int count = 0;
    juce::PixelRGB* line = nullptr;
    juce::PixelARGB rowInk[2]{};
};

/** Where a premultiplied ARGB layer holds anything: runs of columns, row by row, that a clear stretch of fewer
    than a few pixels does not part. */
struct Runs
{
    /** Finds the runs of a layer. */
    void of (const juce::Image::BitmapData& layer);

    std::vector<int> rowStart; // row y's runs are runs[rowStart[y]] up to runs[rowStart[y + 1]]
    std::vector<juce::Range<int>> runs;
};

/** The pixels of a picture a pass may lay, row by row: runs of columns, in order, apart from one another. A
    pixel inside is laid exactly as if the pass laid the whole picture. */
class Region
{
public:
    Region() = default;
    explicit Region (juce::Rectangle<int> area);

    /** The pixels of the rectangles, which may overlap, that lie within `limit`; the storage is kept. */
    void set (const juce::RectangleList<int>& rectangles, juce::Rectangle<int> limit);

    juce::Rectangle<int> bounds() const noexcept { return box; }
    /** The limit the region was set within. */
    juce::Rectangle<int> limit() const noexcept { return within; }
    const Runs& rows() const noexcept { return runs; }

private:
    Runs runs;
    juce::Rectangle<int> box, within;
    std::vector<int> counts; // per row, while the runs are gathered
};

/** Fills a path on an RGB picture drawn at `scale`, within `region` (picture pixels), as JUCE would fill it
    with `laying`'s fills. */
void fill (juce::Image::BitmapData& picture, const juce::Path& path, float scale, const Region& region,
           Laying& laying);

/** Lays a premultiplied ARGB layer of the picture's size over the picture within `region`, as
    juce::Graphics::drawImageAt does, only where its runs are. */
void layOver (juce::Image::BitmapData& picture, const juce::Image::BitmapData& layer, const Runs& runs,
              const Region& region);

/** Shows a picture of `shown` drawn at `scale` device pixels per unit, pixel for pixel: as an image fill where
    only part of it is repainted, as an image otherwise. */
void show (juce::Graphics& g, const juce::Image& picture, float scale, const juce::Component& shown);
} // namespace reverb::ui::raster
