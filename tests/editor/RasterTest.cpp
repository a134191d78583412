#include "editor/Raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

// The graph's own laying of fills, strokes and overlays against JUCE's software renderer doing the same on a copy
// of the same picture: every pixel the same.
namespace reverb::ui::raster
{
namespace
{
constexpr int kWidth = 96;
constexpr int kHeight = 64;

/** A picture with something under every pixel, so that blending shows. */
juce::Image background()
{
    juce::Image picture (juce::Image::RGB, kWidth, kHeight, false);
    juce::Graphics g (picture);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff203040), 0.0f, 0.0f, juce::Colour (0xff605030),
                                             (float) kWidth, (float) kHeight, false));
    g.fillAll();
    g.setColour (juce::Colours::white.withAlpha (0.3f));
    for (int x = 0; x < kWidth; x += 7)
        g.fillRect (x, 0, 2, kHeight);
    return picture;
}

/** A jagged trace across the picture at `scale`, as the spectra are: in logical pixels. */
juce::Path trace (float scale, bool closedUnder)
{
    juce::Path path;
    const float w = kWidth / scale, h = kHeight / scale;
    if (closedUnder)
        path.startNewSubPath (-1.0f, h + 1.0f);
    for (int i = 0; i <= 40; ++i)
    {
        const float x = -1.0f + (w + 2.0f) * (float) i / 40.0f;
        const float y = h * (0.5f + 0.35f * std::sin ((float) i * 1.7f) * std::cos ((float) i * 0.45f));
        if (i == 0 && ! closedUnder)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }
    if (closedUnder)
    {
        path.lineTo (w + 1.0f, h + 1.0f);
        path.closeSubPath();
    }
    return path;
}

juce::FillType plain()
{
    return juce::FillType (juce::Colour (0xff9080ff).withAlpha (0.4f));
}

juce::FillType gradient (float scale)
{
    return juce::FillType (juce::ColourGradient::vertical (juce::Colour (0xc0ff9040), 0.0f, juce::Colour (0x20ff9040),
                                                           kHeight / scale));
}

/** Every pixel of a picture of the test's size. */
const Region& whole()
{
    static const Region all = []
    {
        Region region;
        region.set (juce::Rectangle<int> (kWidth, kHeight), { kWidth, kHeight });
        return region;
    }();
    return all;
}

/** A layer of the test's size holding what `draw` draws, with its runs found. */
Layer layerOf (const std::function<void (juce::Graphics&)>& draw)
{
    Layer layer;
    layer.reset (kWidth, kHeight);
    {
        juce::Graphics g (layer.image);
        draw (g);
    }
    layer.findRuns (juce::Rectangle<int> (kWidth, kHeight));
    return layer;
}

int differing (const juce::Image& a, const juce::Image& b)
{
    int count = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return count;
}

struct Case
{
    const char* name;
    float scale;
    std::function<juce::FillType (float scale)> first, second; // the second may be empty
    float strokeWidth;                                           // 0: the trace filled under
    std::function<juce::Path (float scale)> shape = {};          // empty: the trace
};

/** Curves, and rows crossed by more edges than a table first has room for, filled even-odd. */
juce::Path curvesAndComb (float scale)
{
    juce::Path path;
    path.addEllipse (4.0f / scale, 3.0f / scale, 50.0f / scale, 41.0f / scale);
    path.addRoundedRectangle (30.0f / scale, 20.0f / scale, 60.0f / scale, 40.0f / scale, 9.0f / scale);
    path.startNewSubPath (0.0f, 10.0f / scale);
    path.quadraticTo (60.0f / scale, -5.0f / scale, 100.0f / scale, 30.0f / scale);
    for (int i = 0; i < 45; ++i)
        path.addTriangle ((2.0f * (float) i + 0.3f) / scale, 50.0f / scale, (2.0f * (float) i + 1.4f) / scale,
                          63.0f / scale, (2.0f * (float) i + 0.9f) / scale, 70.0f / scale);
    path.setUsingNonZeroWinding (false);
    return path;
}
} // namespace

TEST (Raster, FillsAndStrokesLayEveryPixelAsTheRendererDoes)
{
    const auto none = std::function<juce::FillType (float)>();
    const auto flat = [] (float) { return plain(); };
    const Case cases[] = {
        { "plain fill at 100 %", 1.0f, flat, none, 0.0f },
        { "gradient fill at 200 %", 2.0f, gradient, none, 0.0f },
        { "two fills, one after the other, at 150 %", 1.5f, flat, gradient, 0.0f },
        { "line 1.3 px at 100 %", 1.0f, flat, none, 1.3f },
        { "thin line at 200 %", 2.0f, flat, none, 0.6f },
        { "gradient line at 125 %", 1.25f, gradient, none, 1.0f },
        { "curves and a comb of edges, even-odd, at 150 %", 1.5f, flat, none, 0.0f, curvesAndComb },
        { "their outline, 0.8 px, at 100 %", 1.0f, gradient, none, 0.8f, curvesAndComb },
        { "the trace again, in the room the comb made", 1.0f, flat, none, 0.0f },
    };
    Coverage coverage; // one for every case, as a graph keeps it
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto path = c.shape ? c.shape (c.scale) : trace (c.scale, c.strokeWidth == 0.0f);

        auto expected = background().createCopy();
        {
            juce::Graphics g (expected);
            g.addTransform (juce::AffineTransform::scale (c.scale));
            for (const auto& fill : { c.first, c.second })
            {
                if (! fill)
                    continue;
                g.setFillType (fill (c.scale));
                if (c.strokeWidth > 0.0f)
                    g.strokePath (path, juce::PathStrokeType (c.strokeWidth));
                else
                    g.fillPath (path);
            }
        }

        auto laid = background().createCopy();
        const auto toPixels = juce::AffineTransform::scale (c.scale);
        RowInks first, second;
        first.render (c.first (c.scale), toPixels, kHeight);
        if (c.second)
            second.render (c.second (c.scale), toPixels, kHeight);
        {
            Pass pass (laid, whole(), toPixels, coverage);
            if (c.strokeWidth > 0.0f)
            {
                // A line is laid as the fill of its outline.
                juce::Path outline;
                juce::PathStrokeType (c.strokeWidth).createStrokedPath (outline, path);
                pass.fill (outline, first);
            }
            else if (c.second)
                pass.fill (path, first, second);
            else
                pass.fill (path, first);
        }
        EXPECT_EQ (differing (expected, laid), 0);
    }
}

TEST (Raster, PlainInksOfAnyOpacityLayEveryChannelValueAsTheRendererDoes)
{
    // Under the rectangle every channel takes all 256 values, and its rows are a run of 94 pixels: whole blocks of
    // sixteen and a rest. Its top and bottom rows are half covered, its left column too.
    constexpr int width = 100, height = 258;
    juce::Image under (juce::Image::RGB, width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            under.setPixelAt (x, y, juce::Colour ((juce::uint8) (x + y), (juce::uint8) (x + y + 85),
                                                  (juce::uint8) (x + 3 * y + 170)));
    juce::Path rectangle;
    rectangle.addRectangle (2.5f, 0.5f, 94.5f, 257.0f);

    for (const float alpha : { 0.004f, 0.25f, 0.5f, 0.78f, 0.996f, 1.0f })
    {
        SCOPED_TRACE (alpha);
        const auto ink = juce::Colour (0xff40c0f0).withAlpha (alpha);
        auto expected = under.createCopy();
        {
            juce::Graphics g (expected);
            g.setColour (ink);
            g.fillPath (rectangle);
        }
        auto laid = under.createCopy();
        RowInks rows;
        rows.render (juce::FillType (ink), {}, height);
        {
            Region all;
            all.set (juce::Rectangle<int> (width, height), { width, height });
            Coverage coverage;
            Pass (laid, all, {}, coverage).fill (rectangle, rows);
        }
        int differ = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                differ += expected.getPixelAt (x, y) != laid.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differ, 0);
        EXPECT_NE (laid.getPixelAt (50, 100), under.getPixelAt (50, 100));
    }
}

TEST (Raster, AnOverlayLaidByItsRunsIsWhatDrawingTheImageGives)
{
    const auto layer = layerOf (
        [] (juce::Graphics& g)
        {
            g.setColour (juce::Colours::orange.withAlpha (0.7f));
            g.drawEllipse (10.5f, 8.5f, 30.0f, 20.0f, 2.0f);
            g.setColour (juce::Colours::white.withAlpha (0.35f));
            g.drawLine (0.0f, 50.0f, (float) kWidth, 40.0f, 1.4f);
            g.fillRect (60, 5, 3, 3); // apart from the others by more than the runs join across
        });
    auto expected = background().createCopy();
    {
        juce::Graphics g (expected);
        g.drawImageAt (layer.image, 0, 0);
    }

    auto laid = background().createCopy();
    Coverage coverage;
    Pass (laid, whole(), {}, coverage).layOver (layer);
    EXPECT_EQ (differing (expected, laid), 0);
}

TEST (Raster, ARegionLaysItsPixelsAsTheWholePictureDoesAndLeavesTheRest)
{
    const auto layer = layerOf (
        [] (juce::Graphics& g)
        {
            g.setColour (juce::Colours::orange.withAlpha (0.6f));
            g.drawEllipse (8.5f, 6.5f, 60.0f, 40.0f, 3.0f);
        });

    struct Shape
    {
        const char* name;
        float scale;
        float strokeWidth; // 0: the trace filled under
    };
    const Shape shapes[] = {
        { "gradient fill at 150 %", 1.5f, 0.0f },
        { "line 1.3 px at 100 %", 1.0f, 1.3f },
        { "thin line at 200 %", 2.0f, 0.6f },
    };
    const std::vector<std::vector<juce::Rectangle<int>>> regions = {
        { { 10, 5, 40, 30 } },                                       // one rectangle
        { { 50, 20, 30, 30 }, { 20, 10, 40, 20 }, { 0, 0, 25, 12 } }, // overlapping, given right to left
        { { 30, 0, 2, 64 }, { 32, 10, 2, 20 }, { 34, 40, 3, 10 }, { 40, 0, 1, 1 } }, // thin bands, some touching
        { { -10, -10, 200, 30 } },                                   // past the picture's edges
        // bands apart from one another from the left edge to the right, with the trace's edges in the gaps
        { { 0, 0, 3, 64 }, { 9, 0, 2, 64 }, { 24, 3, 5, 58 }, { 60, 0, 4, 64 }, { 93, 0, 3, 64 } },
    };
    for (const auto& shape : shapes)
    {
        SCOPED_TRACE (shape.name);
        const bool line = shape.strokeWidth > 0.0f;
        const auto fillType = line ? plain() : gradient (shape.scale);
        auto path = trace (shape.scale, ! line);
        if (line)
        {
            juce::Path outline;
            juce::PathStrokeType (shape.strokeWidth).createStrokedPath (outline, path);
            path = outline;
        }
        // What JUCE draws over the whole picture: the fill, then the layer.
        auto whole = background().createCopy();
        {
            juce::Graphics g (whole);
            {
                juce::Graphics::ScopedSaveState state (g);
                g.addTransform (juce::AffineTransform::scale (shape.scale));
                g.setFillType (fillType);
                g.fillPath (path);
            }
            g.drawImageAt (layer.image, 0, 0);
        }
        const auto toPixels = juce::AffineTransform::scale (shape.scale);
        RowInks ink;
        ink.render (fillType, toPixels, kHeight);

        for (const auto& rectangles : regions)
        {
            juce::RectangleList<int> list;
            for (const auto& r : rectangles)
                list.addWithoutMerging (r);
            SCOPED_TRACE (list.getBounds().toString());
            Region region;
            region.set (list, { kWidth, kHeight });

            auto laid = background().createCopy();
            {
                Coverage coverage;
                Pass pass (laid, region, toPixels, coverage);
                pass.fill (path, ink);
                pass.layOver (layer);
            }
            const auto untouched = background();
            int wrong = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                {
                    const auto& expected = list.containsPoint ({ x, y }) ? whole : untouched;
                    wrong += laid.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
                }
            EXPECT_EQ (wrong, 0);
        }
    }
}

TEST (Raster, APictureShownWhereverItsComponentSitsIsWhatDrawingTheImageGives)
{
    // A component showing a picture of itself at the device scale, or drawing it as an image, inside a parent.
    struct Shown final : juce::Component
    {
        Shown (juce::Image p, float s, bool viaShow) : picture (std::move (p)), scale (s), shows (viaShow) {}
        void paint (juce::Graphics& g) override
        {
            if (shows)
                drawPixelForPixel (g, picture, juce::AffineTransform::scale (scale), *this);
            else
            {
                g.setColour (juce::Colours::black);
                g.drawImageTransformed (picture, juce::AffineTransform::scale (1.0f / scale));
            }
        }
        juce::Image picture;
        float scale;
        bool shows;
    };
    const struct
    {
        float scale;
        juce::Point<int> origin;
    } cases[] = {
        { 1.0f, { 5, 3 } },
        { 2.0f, { 5, 3 } },
        { 1.5f, { 4, 2 } },
        { 1.25f, { 4, 8 } },  // on whole pixels, with a size that is not
        { 1.5f, { 5, 3 } },   // on half pixels
        { 1.195f, { 7, 4 } }, // a zoom dragged to any size: off whole pixels, and the picture too
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        SCOPED_TRACE (c.origin.toString());
        const int w = 50, h = 40; // the picture's edges differ from side to side, so a wrap at them shows
        const auto picture =
            background().rescaled ((int) std::ceil ((float) w * c.scale), (int) std::ceil ((float) h * c.scale));
        const auto paint = [&] (bool viaShow)
        {
            juce::Component parent;
            parent.setBounds (0, 0, w + 20, h + 20);
            Shown shown (picture, c.scale, viaShow);
            shown.setBounds ({ c.origin.x, c.origin.y, w, h });
            parent.addAndMakeVisible (shown);
            juce::Image screen (juce::Image::ARGB, (int) std::ceil ((float) parent.getWidth() * c.scale),
                                (int) std::ceil ((float) parent.getHeight() * c.scale), true);
            // Repainted in parts, as on a tick, over all but the top edge of the component: in device pixels.
            const auto at = (shown.getBounds().toFloat() * c.scale).getSmallestIntegerContainer();
            juce::RectangleList<int> parts;
            parts.add ({ at.getX() - 2, at.getY() + 4, 12, 12 });
            parts.add ({ at.getRight() - 10, at.getY() + 5, 14, 8 });
            parts.add ({ at.getX() + 15, at.getBottom() - 6, 20, 10 });
            juce::LowLevelGraphicsSoftwareRenderer context (screen, {}, parts);
            juce::Graphics g (context);
            g.addTransform (juce::AffineTransform::scale (c.scale));
            parent.paintEntireComponent (g, true);
            return screen;
        };
        const auto shown = paint (true), drawn = paint (false);
        int count = 0;
        for (int y = 0; y < drawn.getHeight(); ++y)
            for (int x = 0; x < drawn.getWidth(); ++x)
                count += shown.getPixelAt (x, y) != drawn.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (count, 0);
    }
}
// Row inks hold one colour per row: a fill that varies along x is refused, and laying its rows leaves the picture
// as it was, where one column's colours would have been laid across it wrongly.
TEST (Raster, AFillThatVariesAlongTheRowsIsRefused)
{
    struct Case
    {
        const char* name;
        juce::FillType fill;
    };
    const Case cases[] = {
        { "horizontal", juce::ColourGradient (juce::Colours::red, 0.0f, 0.0f, juce::Colours::blue, 40.0f, 0.0f, false) },
        { "slanted", juce::ColourGradient (juce::Colours::red, 0.0f, 0.0f, juce::Colours::blue, 40.0f, 30.0f, false) },
        { "radial", juce::ColourGradient (juce::Colours::red, 20.0f, 15.0f, juce::Colours::blue, 0.0f, 0.0f, true) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RowInks rows;
        rows.render (c.fill, {}, kHeight);
        juce::Image picture (juce::Image::RGB, kWidth, kHeight, true);
        picture.clear (picture.getBounds(), juce::Colours::grey);
        juce::Path square;
        square.addRectangle (5.0f, 5.0f, 20.0f, 20.0f);
        Coverage coverage;
        Pass (picture, whole(), {}, coverage).fill (square, rows);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                ASSERT_EQ (picture.getPixelAt (x, y), juce::Colours::grey) << x << ", " << y;
    }
}
} // namespace reverb::ui::raster
