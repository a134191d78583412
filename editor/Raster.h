#pragma once

#include "editor/Coverage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace reverb::ui::raster
{
/** What a fill lays on each row of a picture: a plain colour, or a gradient running from top to bottom, rendered
    once by JUCE itself into a one-pixel-wide column, so that the rows are the renderer's own to the last bit.
    Premultiplied. */
class RowInks
{
public:
    RowInks() = default;
    /** A plain colour on every row; allocates nothing. */
    explicit RowInks (juce::Colour colour) noexcept : plainInk (colour.getPixelARGB()) {}

    /** The colours of `fill` for rows 0 to height - 1 of a picture drawn at `toPixels`. A fill that varies along
        x (an image, a radial or a slanted gradient) has no one colour per row: it is refused, and lays nothing, as a
        gradient without colours is. */
    void render (const juce::FillType& fill, const juce::AffineTransform& toPixels, int height);

    juce::PixelARGB at (int y) const noexcept { return rows.empty() ? plainInk : rows[(size_t) y]; }
    bool isPlain() const noexcept { return rows.empty(); }

private:
    std::vector<juce::PixelARGB> rows; // empty for a plain colour
    juce::PixelARGB plainInk;
};

/** The pixels of a picture a pass may lay, as runs of columns row by row. A pixel inside is laid exactly as if
    the pass laid the whole picture. */
class Region
{
public:
    /** The pixels of the rectangles, which may overlap, that lie within `limit`. */
    void set (const juce::RectangleList<int>& rectangles, juce::Rectangle<int> limit);

    juce::Rectangle<int> bounds() const noexcept { return box; }
    juce::Rectangle<int> limit() const noexcept { return within; }

    /** A row's runs. */
    struct Runs
    {
        const juce::Range<int>* first;
        const juce::Range<int>* last;
        const juce::Range<int>* begin() const noexcept { return first; }
        const juce::Range<int>* end() const noexcept { return last; }
    };
    Runs row (int y) const noexcept { return { runs.data() + starts[(size_t) y], runs.data() + ends[(size_t) y] }; }

private:
    std::vector<juce::Range<int>> runs;    // every row's, row after row: their storage grows to the most a region held
    std::vector<std::size_t> starts, ends; // each row's runs in `runs`
    juce::Rectangle<int> box, within;
};

/** A premultiplied ARGB layer the size of a picture, drawn into with JUCE and laid over the picture only where it
    holds anything. */
class Layer
{
public:
    /** A clear layer of a size. */
    void reset (int width, int height);
    /** Clears an area, as juce::Image::clear does, without making a graphics context for it. */
    void clear (juce::Rectangle<int> area);
    /** A graphics context drawing into the layer, kept from one drawing to the next. */
    juce::LowLevelGraphicsContext& context() { return *drawing; }
    /** Finds again where the rows hold anything, after the area was drawn into. */
    void findRuns (const juce::RectangleList<int>& drawn);

    juce::Image image;

private:
    friend class Pass;
    std::unique_ptr<juce::LowLevelGraphicsContext> drawing;
    std::vector<std::vector<juce::Range<int>>> runs; // row by row: each row's in order and apart, its storage kept
    std::vector<juce::Range<int>> columns, found; // a row's, while its runs are found again
};

/** Lays into an RGB picture, only within a region, as JUCE's software renderer would draw the same over the whole
    picture: one pass over the pixels a paint needs again, in the order the layers lie. */
class Pass
{
public:
    /** Draws at `toPixels` (from the component's units to the picture's pixels) within `region`, finding each
        path's cover in `coverage`. */
    Pass (juce::Image& picture, const Region& region, const juce::AffineTransform& toPixels, Coverage& coverage);

    /** The region's pixels of a picture of the same size. */
    void copy (const juce::Image& from);
    /** Fills a path with `ink`, or with `second` laid over `first` on each pixel. */
    void fill (const juce::Path& path, const RowInks& ink);
    void fill (const juce::Path& path, const RowInks& first, const RowInks& second);
    /** Lays a layer over the picture, as juce::Graphics::drawImageAt does. */
    void layOver (const Layer& layer);

private:
    void lay (const juce::Path& path, const RowInks& first, const RowInks* second);

    juce::Image::BitmapData pixels;
    const Region& region;
    juce::AffineTransform toPixels;
    Coverage& coverage;
};

/** From the component's units to the pixels of a picture of it at `scale` device pixels per unit whose grid is the
    device's: where the component's origin falls between device pixels, the picture starts at the pixel before. */
juce::AffineTransform pixelGrid (const juce::Component& shown, float scale);

/** Shows a picture of `shown` drawn at `toPixels`, pixel for pixel where its grid is the device's: as an image fill
    where only part of it is repainted, as an image otherwise. */
void drawPixelForPixel (juce::Graphics& g, const juce::Image& picture, const juce::AffineTransform& toPixels,
                        const juce::Component& shown);

} // namespace reverb::ui::raster
