/*
 * Draws the spectrum view through cached pixel layers: a ground, an overlay layer and a finished
 * picture that is copied to the screen pixel for pixel. render() refreshes what is stale in
 * dependency order, beginning with the model, and renderPicture() stacks the result: ground,
 * balance strip, decay, dry trace, wet trace, halo, overlays. Stale flags in `layers` ask for
 * whole redraws, its dirty rectangle lists for partial ones. buildTraces() shapes the spectra and
 * records the rows they reach in each 2 px band; tracesMoved() joins that record with the previous
 * one to limit the next redraw. Geometry is in component coordinates, which layers.toPixels maps
 * to layer pixels.
 */
#include "editor/SpectrumView.h"

#include "appkit/Brand.h"
#include "editor/Halo.h"
#include "editor/Theme.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace reverb::ui
{
using graph::Target;

namespace
{
constexpr float kLabelFontPx = 11.0f;
constexpr float kBubbleFontPx = 13.0f;
constexpr float kTraceFadeShare = 0.07f; // the traces fade out over the bottom 7 % of the curve area
constexpr float kTraceFadeMinPx = 18.0f;
constexpr int kMaxTraceColumns = views::Halo::kMaxColumns;
constexpr int kFadedMarginPx = 2; // over a device pixel at the smallest zoom, 75 %
constexpr float kStripColumnPx = 2.0f; // the balance strip's columns
constexpr float kBandPx = 2.0f;    // the traces' moves are drawn again in bands of columns this wide
constexpr int kBandsPerRepaint = 4; // and repainted in runs of at least this many bands
// How far an ink may reach past its outline: JUCE places an edge to 1/256 of a pixel, and lays ink only on the
// pixels its outline crosses.
constexpr float kReachMarginPx = 0.25f;
// A picture drawn off whole device pixels (a zoom dragged to any size) spreads each of its pixels over their
// neighbours, so what is repainted reaches this far past what was drawn again.
constexpr float kRepaintMarginDevicePx = 1.0f;

// Captions shown as they stand: made once, since a juce::String made from a literal allocates.
const juce::String kBalanceCaption ("WET/DRY BALANCE"), kDeEssCaption ("DE-ESS"), kHpfCaption ("HPF"),
    kLpfCaption ("LPF"), kBassMonoCaption ("BASS MONO"), kWidthCaption ("WIDTH");

// The y at which traces begin to fade, shared by their fills and lines so both fade together. A
// 400 px area fades over its last 28 px; a 200 px one would get 14 px, so the 18 px minimum
// applies.
float fadeTop (juce::Rectangle<float> area)
{
    return area.getBottom() - std::max (kTraceFadeShare * area.getHeight(), kTraceFadeMinPx);
}

float capsWidth (const juce::String& text, float size, float tracking)
{
    return text.isEmpty() ? 0.0f : theme::capsLine (text, size, tracking).getBoundingBox (0, -1, true).getWidth();
}

// The largest size whose caps line fits `width`, else `fallback`.
float fittingCapsSize (const juce::String& text, float width, std::initializer_list<float> sizes, float fallback)
{
    // The first size that fits is returned, so callers list sizes from large to small. The
    // fallback is returned without being measured and may still be too wide. The 0.1 tracking has
    // to match what the callers pass to drawCaps.
    for (const float size : sizes)
        if (capsWidth (text, size, 0.1f) <= width)
            return size;
    return fallback;
}

// Into `path`, whose storage is kept.
void setPolyline (juce::Path& path, const graph::Pt* points, int count)
{
    path.clear();
    for (int i = 0; i < count; ++i)
        if (i == 0)
            path.startNewSubPath (points[i].x, points[i].y);
        else
            path.lineTo (points[i].x, points[i].y);
}

// Into `path`, whose storage is kept: the area under a polyline down to `bottom`, closed at `right`.
void setUnder (juce::Path& path, const graph::Pt* points, int count, float right, float bottom)
{
    path.clear();
    // Reads points[0] before the loop, so `count` must be at least 1. paintOverlays() checks that
    // the curve is not empty and buildTraces() that a trace has a point to draw.
    path.startNewSubPath (points[0].x, bottom);
    for (int i = 0; i < count; ++i)
        path.lineTo (points[i].x, points[i].y);
    path.lineTo (right, bottom);
    path.closeSubPath();
}

// A two-colour gradient set in place, whose storage is kept.
void setGradient (juce::ColourGradient& ink, juce::Colour from, juce::Point<float> start, juce::Colour to,
                  juce::Point<float> end)
{
    ink.point1 = start;
    ink.point2 = end;
    ink.isRadial = false;
    // Replaces the colours of existing stops and leaves their positions alone, so `ink` must
    // already hold two stops.
    ink.setColour (0, from);
    ink.setColour (1, to);
}

// Whether a polyline's stroke, reaching `reach` past its segments (half its width, a mitre and a pixel of
// antialiasing), or the area under it with `under`, meets the clip: a drawing again of a few small areas leaves
// out what passes by them.
bool meetsClip (const juce::Graphics& g, const std::vector<graph::Pt>& points, float reach, bool under = false)
{
    // Segments wholly left or right of the clip's bounds are dropped by x alone, before the dearer
    // test against the clip region. Fewer than two points never meet the clip.
    const auto columns = g.getClipBounds().toFloat().expanded (reach);
    for (size_t i = 1; i < points.size(); ++i)
    {
        const auto a = points[i - 1];
        const auto b = points[i];
        if (std::max (a.x, b.x) < columns.getX() || std::min (a.x, b.x) > columns.getRight())
            continue;
        // With `under`, the box runs far below any plot, so a clip beneath the line counts as met
        // even where the line itself passes above it.
        const auto box = juce::Rectangle<float>::leftTopRightBottom (
            std::min (a.x, b.x), std::min (a.y, b.y), std::max (a.x, b.x), under ? 1.0e6f : std::max (a.y, b.y));
        if (g.clipRegionIntersects (box.expanded (reach).getSmallestIntegerContainer()))
            return true;
    }
    return false;
}

// The inks of one spectrum trace: its fill, fading from fillAlpha over the curve area's lower part, and its two
// lines, fading out over the bottom strip.
juce::ColourGradient traceFill (juce::Rectangle<float> area, juce::Colour colour, float fillAlpha)
{
    // For an area 400 px high starting at y 0, the gradient starts at 120, the fade at 372, and
    // the middle stop falls at 252 / 280 = 0.9 with 23 % of the fill's alpha.
    const float yTop = area.getY() + 0.3f * area.getHeight();
    const float yFade = fadeTop (area);
    juce::ColourGradient ink (colour.withAlpha (fillAlpha), 0.0f, yTop, colour.withAlpha (0.0f), 0.0f, area.getBottom(),
                              false);
    const float span = area.getBottom() - yTop;
    // The clamp keeps this stop strictly between the two end stops. In a very low area the fade
    // starts above yTop and the share would be negative: at 20 px high, yTop is 6 and yFade is 2.
    ink.addColour (juce::jlimit (0.001, 0.999, span > 0.0f ? (double) ((yFade - yTop) / span) : 0.001),
                   colour.withAlpha (0.23f * fillAlpha));
    return ink;
}

juce::ColourGradient traceLine (juce::Rectangle<float> area, juce::Colour colour, float alpha)
{
    // Above its first point a linear gradient holds its first colour, so the line keeps its full
    // alpha down to the fade and reaches nothing at the area's bottom.
    return { colour.withAlpha (alpha), 0.0f, fadeTop (area), colour.withAlpha (0.0f), 0.0f, area.getBottom(), false };
}

// The wet trace's fill first dims what lies under it.
const juce::Colour kWell = theme::well.withAlpha (0.7f);

constexpr float kDryFillAlpha = 0.08f;
constexpr float kDryLineAlpha = 0.28f;
constexpr float kWetFillAlpha = 0.34f;
constexpr float kWetLineAlpha = 0.85f;
constexpr float kPeakShare = 0.45f; // a peak line's alpha, of its trace's line
constexpr float kPeakWidth = 1.0f;
constexpr float kLineWidth = 1.3f;

void copyPixels (const juce::Image& from, juce::Image& to, juce::Rectangle<int> area)
{
    // The area is clipped to `to` only. `from` must cover it as well and have the same pixel
    // format, since the rows are copied as raw bytes; render() makes the ground and the picture
    // alike in both.
    area = area.getIntersection (to.getBounds());
    if (area.isEmpty())
        return;
    const juce::Image::BitmapData src (from, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    juce::Image::BitmapData dest (to, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                  juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < area.getHeight(); ++y)
        std::memcpy (dest.getLinePointer (y), src.getLinePointer (y),
                     static_cast<std::size_t> (area.getWidth() * src.pixelStride));
}
} // namespace

const juce::Image& grainTile()
{
    // Built once, on the first call. The fixed seed gives the same grain each time, so a ground
    // that is painted again shows no change in its texture.
    static const juce::Image tile = []
    {
        juce::Image image (juce::Image::ARGB, 256, 256, true);
        juce::Random random (1152);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
            {
                // k runs from 0 to 4: 0 and 1 give black at alpha 2 and 1 of 255, 2 gives nothing,
                // 3 and 4 give white at alpha 1 and 2. Lighter and darker are equally likely, so
                // the grain does not shift the overall brightness.
                const int k = random.nextInt (5);
                const auto ink = k >= 2 ? juce::Colours::white : juce::Colours::black;
                image.setPixelAt (x, y, ink.withAlpha ((juce::uint8) std::abs (k - 2)));
            }
        return image;
    }();
    return tile;
}

void SpectrumView::paintGround (juce::Graphics& g) const
{
    const auto in = input();
    const auto plot = in.plot();
    g.fillAll (theme::bg);

    {
        juce::Graphics::ScopedSaveState state (g);
        juce::Path clip;
        // The rounded clip shapes the vignette, grain and top shade alike. It ends with this
        // scope, since the hairline, grid and labels below are not cut to the rounded corners.
        clip.addRoundedRectangle (plot, 6.0f);
        g.reduceClipRegion (clip);

        const auto centre = juce::Colour (0xff1c1c26).interpolatedWith (groundInks.primary, 0.1f);
        const auto edge = juce::Colour (0xff07070b);
        // A radial gradient whose radius is the distance from its centre, 44 % down the plot, to
        // the bottom left corner, so the edge colour is reached right in that corner.
        juce::ColourGradient vignette (centre, plot.getCentreX(), plot.getY() + 0.44f * plot.getHeight(), edge,
                                       plot.getX(), plot.getBottom(), true);
        vignette.addColour (0.55, centre.interpolatedWith (edge, 0.55f));
        g.setGradientFill (vignette);
        g.fillRect (plot);

        g.setTiledImageFill (grainTile(), 0, 0, 1.0f);
        g.fillRect (plot);

        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.45f), 0.0f, plot.getY(),
                                                 juce::Colours::transparentBlack, 0.0f, plot.getY() + 5.0f, false));
        g.fillRect (plot.withHeight (5.0f));
    }

    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.drawHorizontalLine ((int) plot.getBottom(), plot.getX() + 6.0f, plot.getRight() - 6.0f);

    graph::Grid grid;
    grid.fill (in);
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (plot.toNearestInt());
        for (int i = 0; i < grid.count; ++i)
        {
            const auto& line = grid.lines[i];
            if (! line.drawn)
                continue;
            g.setColour (line.decade ? theme::line : theme::line.withMultipliedAlpha (0.5f));
            g.drawVerticalLine (line.x, grid.lineTop, grid.lineBottom);
        }
    }

    // Frequency labels are drawn after the grid's clip has been lifted, so a label box outside the
    // plot still shows. The level labels further down are clipped to the plot.
    g.setColour (theme::textFaint);
    g.setFont (fonts.label);
    for (int i = 0; i < grid.count; ++i)
        if (grid.lines[i].labelled)
            g.drawText (grid.lines[i].text, grid.lines[i].labelBox.toType<int>(), juce::Justification::centredLeft,
                        true);

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (plot.toNearestInt());
    g.setColour (groundInks.secondary.withAlpha (0.04f));
    g.fillRect (grid.zeroBand);
    for (const auto& level : grid.levels)
    {
        g.setColour (level.dB == 0.0 ? theme::lineHi : theme::line);
        g.drawHorizontalLine ((int) level.y, plot.getX(), plot.getRight());
        g.setColour (theme::textFaint);
        g.drawText (level.text, level.labelBox, juce::Justification::centredRight, true);
    }
}

juce::Rectangle<float> SpectrumView::stripCaptionBox() const
{
    // Starts 6 px in and is centred on the strip's height. Its width comes from the text, so the
    // wording, size and tracking here must stay those that paintOverlays() draws the caption with.
    const auto s = model.stripBox;
    return { s.getX() + 6.0f, s.getY() + s.getHeight() / 2.0f - 8.0f,
             capsWidth ("WET/DRY BALANCE", 11.0f, 0.1f) + 14.0f, 16.0f };
}

bool SpectrumView::updateStrip()
{
    // The new strip is built in `nextStrip` and swapped in only when it differs, so the result
    // tells the caller whether anything changed, and both strips keep their storage. An invalid
    // reading or a hidden strip gives an empty, invalid strip, which counts as a change once.
    auto& next = nextStrip;
    next.columns.clear();
    next.valid = false;
    const auto reading = balance.read();
    if (showStrip && reading.valid)
    {
        next.valid = true;
        // Where each 2 px column reads the bands follows from the plot's width and rate alone.
        const auto in = input();
        const auto map = in.map();
        const float plotWidth = in.plot().getWidth();
        // The band positions are kept until one of these three values changes, which spares a
        // power and a logarithm per column on each update. Another input to the mapping below
        // would have to join this test.
        if (stripBands.width != plotWidth || stripBands.mapWidth != map.width || stripBands.highestHz != map.highestHz)
        {
            stripBands = { plotWidth, map.width, map.highestHz, {} };
            const double logLowest = std::log10 (map.lowestHz);
            const double logSpan = std::log10 (map.highestHz) - logLowest;
            for (float x = 0.0f; x < plotWidth; x += kStripColumnPx)
            {
                // x + 1 is the middle of the 2 px column. Dividing by at least 1 keeps a map
                // without width from dividing by zero.
                const double t = juce::jlimit (0.0, 1.0, (x + 1.0) / std::max (1.0, (double) map.width));
                const double hz = std::pow (10.0, logLowest + logSpan * t);
                // Sixty bands spread evenly in logarithm from 20 Hz to 20 kHz: 20 Hz gives 0,
                // about 632 Hz gives 30 and 20 kHz gives 60.
                const double b = juce::jlimit (0.0, 60.0, 60.0 * std::log (hz / 20.0) / std::log (1000.0));
                const int i0 = (int) b;
                // The upper neighbour stops at 60: at b = 60 both indices are 60 and the share is
                // 0, while b = 59.5 gives 59, 60 and 0.5.
                stripBands.columns.push_back ({ i0, std::min (i0, 59) + 1, b - i0 });
            }
        }
        for (const auto& column : stripBands.columns)
        {
            const double u = column.u;
            const double wet = (1.0 - u) * views::Balance::smoothed (balance.wet, column.i0)
                               + u * views::Balance::smoothed (balance.wet, column.i1);
            const double dry = (1.0 - u) * views::Balance::smoothed (balance.dry, column.i0)
                               + u * views::Balance::smoothed (balance.dry, column.i1);
            // The small addend keeps the ratio finite when a side is zero. Subtracting the median
            // makes the strip show how far a band departs from the typical balance, not the
            // overall level difference.
            const double v = 10.0 * std::log10 ((wet + 1.0e-30) / (dry + 1.0e-30)) - reading.medianDb;
            if ((wet < reading.floor && dry < reading.floor) || std::abs (v) < 1.0)
            {
                // A quiet or balanced column still gets an entry, because renderPicture() derives
                // a column's x from its index.
                next.columns.push_back (juce::Colours::transparentBlack);
                continue;
            }
            // Strength rises from 0 at 1 dB to 1 at 10 dB and stays there. At 5.5 dB it is 0.5,
            // which gives alpha 0.5 for a wet surplus and 0.28 for a dry one.
            const auto a = (float) std::min (1.0, (std::abs (v) - 1.0) / 9.0);
            next.columns.push_back (v > 0.0 ? inks.primary.withAlpha (0.15f + 0.7f * a)
                                            : theme::dryInk.withAlpha (0.08f + 0.4f * a));
        }
    }
    if (next == strip)
        return false;
    std::swap (strip, next);
    return true;
}

void SpectrumView::paintOverlays (juce::Graphics& g) const
{
    const auto& m = model;
    const auto plot = m.plot;

    // This method runs once for each area drawn again, with the clip set to it, so costly items
    // are first tested against the clip. Order matters too: bands and lines come first, handles
    // and chips cover them, and the bubble lies on top.
    if (showStrip && g.clipRegionIntersects (m.stripBox.expanded (2.0f).getSmallestIntegerContainer()))
    {
        g.setColour (theme::text.withAlpha (0.75f));
        theme::drawCaps (g, kBalanceCaption, stripCaptionBox(), 11.0f, 0.1f, juce::Justification::centred);
    }

    if (m.monoOn)
    {
        setGradient (inkScratch, inks.mono.withAlpha (0.28f), { plot.getX(), 0.0f }, inks.mono.withAlpha (0.04f),
                     { m.monoX, 0.0f });
        g.setGradientFill (inkScratch);
        g.fillRect (m.monoBand);
    }

    const bool widthHot = isHot (Target::Width);
    if (m.sideShow != SideLine::Show::Hidden)
    {
        const bool hinted = m.sideShow == SideLine::Show::Hinted;
        g.setColour (inks.mono.withAlpha (hinted ? 0.3f : (widthHot ? 0.85f : 0.55f)));
        // The dashes are kept between calls and made again when the width changes, as it does when
        // the handle becomes hot, or when render() has marked them stale.
        g.fillPath (sideDashes.along (m.side, 4.0f, 3.0f, widthHot ? 1.4f : 1.0f));
    }

    if (m.monoOn)
    {
        g.setColour (inks.mono.withAlpha (isHot (Target::Mono) ? 0.95f : 0.65f));
        g.drawVerticalLine ((int) m.monoX, plot.getY(), plot.getBottom());
        const auto knob = juce::Rectangle<float> (10.0f, 10.0f).withCentre ({ m.monoX, m.monoHandle.y });
        // The knob is filled with the background first, so the line through its centre does not
        // show inside the ring.
        g.setColour (theme::bg);
        g.fillEllipse (knob);
        g.setColour (inks.mono.withAlpha (1.0f));
        g.drawEllipse (knob, 2.0f);
    }

    g.setFont (fonts.label);
    const float contourAlpha[] = { 0.58f, 0.44f, 0.30f };
    const float captionAlpha[] = { 0.78f, 0.64f, 0.50f };
    for (int k = 0; k < 3; ++k)
    {
        // A mitre reaches at most three widths past its point.
        if (meetsClip (g, m.contours[k], 6.0f))
        {
            // Only the fill happens here: shapeContours() has stroked the outlines already, during
            // render() and before any overlay is drawn.
            g.setColour (inks.primary.withAlpha (contourAlpha[k]));
            g.fillPath (contourOutlines[(size_t) k]);
        }
        g.setColour (inks.secondary.withAlpha (captionAlpha[k]));
        g.drawText (contourTexts[(size_t) k].of (m.contourLabels[k].text), m.contourLabels[k].box,
                    juce::Justification::centredLeft, true);
    }

    if (m.engaged && ! m.curve.empty())
    {
        // From a little left of the clip on: a closed outline that lies left of a pixel adds nothing to its
        // winding, so the part of the curve further left lays nothing in the clip. Right of the clip it reaches
        // the plot's right edge, whose column the clip may hold.
        constexpr float kLeftMarginPx = 8.0f;
        const float left = (float) g.getClipBounds().getX() - kLeftMarginPx;
        // Takes the last point before `left`, so the segment crossing it is kept. With points
        // every 2 px and `left` at 92, lower_bound finds x = 92 and the path starts at 90. Taking
        // the maximum with begin + 1 keeps the step back inside the curve. The points must be
        // sorted by x and there must be at least one.
        const auto from = std::max (std::lower_bound (m.curve.begin(), m.curve.end(), left,
                                                      [] (graph::Pt p, float x) { return p.x < x; }),
                                    m.curve.begin() + 1)
                          - 1;
        const auto* points = &*from;
        const int count = (int) (m.curve.end() - from);
        setUnder (curveShapes.under, points, count, plot.getRight(), plot.getBottom());
        setPolyline (curveShapes.centre, points, count);
        juce::PathStrokeType (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (curveShapes.outline, curveShapes.centre, {},
                                g.getInternalContext().getPhysicalPixelScaleFactor());

        setGradient (inkScratch, theme::input.withAlpha (0.10f), { 0.0f, m.fillTop }, theme::input.withAlpha (0.0f),
                     { 0.0f, m.fillBottom });
        g.setGradientFill (inkScratch);
        {
            // Past its fade the fill blends in nothing: rows a pixel and more below it are left out whole.
            juce::Graphics::ScopedSaveState faded (g);
            g.reduceClipRegion (getLocalBounds().withBottom ((int) std::ceil (m.fillBottom) + kFadedMarginPx));
            // Tested with `under`, because the fill reaches down from the curve: a clip well below
            // the line still holds part of it.
            if (meetsClip (g, m.curve, 2.0f, true))
                g.fillPath (curveShapes.under);
        }
        g.setColour (theme::input.withAlpha (0.75f));
        if (meetsClip (g, m.curve, 3.0f))
            g.fillPath (curveShapes.outline);
    }
    else
    {
        // Also taken when the curve is empty, in which case the polyline has no points to dash.
        g.setColour (theme::input.withAlpha (0.35f));
        g.fillPath (curveDashes.along (m.curve, 4.0f, 4.0f, 1.0f));
    }

    if (m.deessOn)
        paintDeEsser (g);
    if (m.cutOn)
        paintCornerHandle (g, Target::LowCut, m.cutHandle);
    if (m.lpfOn)
        paintCornerHandle (g, Target::Lpf, m.lpfHandle);

    if (m.sideShow != SideLine::Show::Hidden)
    {
        const float alpha = m.sideShow == SideLine::Show::Hinted ? 0.4f : 1.0f;
        const auto knob = juce::Rectangle<float> (10.0f, 10.0f).withCentre ({ m.sideHandle.x, m.sideHandle.y });
        g.setColour (theme::bg.withAlpha (alpha));
        g.fillEllipse (knob);
        g.setColour (inks.mono.withAlpha (alpha));
        g.drawEllipse (knob, 2.0f);
    }

    // The numbers into chipOn are not in calling order: 4 is the de-esser and 3 the width. A new
    // chip has to match the order in which the model fills the array.
    paintChip (g, Target::CutChip, kHpfCaption, m.chipOn[0], theme::input);
    paintChip (g, Target::LpfChip, kLpfCaption, m.chipOn[1], theme::input);
    paintChip (g, Target::MonoChip, kBassMonoCaption, m.chipOn[2], inks.mono);
    paintChip (g, Target::DeEssChip, kDeEssCaption, m.chipOn[4], inks.deess);
    paintChip (g, Target::WidthChip, kWidthCaption, m.chipOn[3], inks.mono);

    paintBubble (g);
}

void SpectrumView::paintDeEsser (juce::Graphics& g) const
{
    // The parts are laid from back to front: band tint, excess over the threshold, edges,
    // threshold bar, detector mark, then the texts. The detector level comes from `live` while the
    // threshold comes from `frame`, so both must be current when this is drawn.
    const auto& m = model;
    const float d = live.detector;
    const float yd = m.input.yDet (d);
    const bool bandHot = isHot (Target::DeEssLo) || isHot (Target::DeEssHi) || isHot (Target::DeEssThr);

    g.setColour (inks.deess.withAlpha (bandHot ? 0.09f : 0.05f));
    g.fillRect (m.band);
    if (d > frame.params.deessthr)
    {
        g.setColour (inks.deess.withAlpha (0.22f));
        // y grows downward, so thrY - yd is the height by which the detector stands above the
        // threshold bar. At or below the threshold nothing is filled.
        g.fillRect (juce::Rectangle<float> (m.deessLoX, yd, m.deessHiX - m.deessLoX, m.thrY - yd));
    }
    g.setColour (inks.deess.withAlpha (isHot (Target::DeEssLo) ? 0.95f : 0.6f));
    g.drawVerticalLine ((int) m.deessLoX, m.plot.getY(), m.plot.getBottom());
    g.setColour (inks.deess.withAlpha (isHot (Target::DeEssHi) ? 0.95f : 0.6f));
    g.drawVerticalLine ((int) m.deessHiX, m.plot.getY(), m.plot.getBottom());
    g.setColour (inks.deess.withAlpha (isHot (Target::DeEssThr) ? 1.0f : 0.85f));
    g.fillRect (m.thrBar);
    // At -60 dB or less there is no detector mark. Otherwise it is 1 px high, centred on the level
    // and 2 px clear of each band edge.
    if (d > -60.0f)
    {
        g.setColour (theme::text.withAlpha (0.75f));
        g.fillRect (juce::Rectangle<float> (m.deessLoX + 2.0f, yd - 0.5f, m.deessHiX - m.deessLoX - 4.0f, 1.0f));
    }

    g.setFont (fonts.tick);
    g.setColour (inks.deess.withAlpha (0.7f));
    for (int k = 0; k < 5; ++k)
    {
        g.drawHorizontalLine ((int) m.tickY[k], m.deessLoX - 3.0f, m.deessLoX + 3.0f);
        g.drawText (tickTexts[(size_t) k].of (m.tickLabels[k].text), m.tickLabels[k].box,
                    juce::Justification::centredLeft, true);
    }
    // At its smallest the caption may spill past a narrow band, by less than this.
    constexpr float kCaptionSpillPx = 40.0f;
    // Tested before the size is chosen, since fitting may lay out the caption once for each size
    // it tries.
    if (g.clipRegionIntersects (m.bandCaption.expanded (kCaptionSpillPx, 2.0f).getSmallestIntegerContainer()))
    {
        const float captionSize = fittingCapsSize (kDeEssCaption, m.bandCaption.getWidth(),
                                                   { 11.0f, 10.5f, 10.0f, 9.5f, 9.0f, 8.5f, 8.0f, 7.5f }, 7.0f);
        theme::drawCaps (g, kDeEssCaption, m.bandCaption, captionSize, 0.1f, juce::Justification::centred);
    }

    const juce::Rectangle<float> readout (m.dipMark.x - 30.0f, m.dipMark.y + 6.0f, 60.0f, 13.0f);
    if (m.dipOn && g.clipRegionIntersects (readout.getSmallestIntegerContainer()))
    {
        // Made again only when the value it shows changes.
        if (live.gainReduction != reductionText.value || reductionText.text.isEmpty())
            reductionText = { live.gainReduction, juce::String (live.gainReduction, 1) + " dB" };
        g.setFont (fonts.label);
        g.setColour (inks.deess.withAlpha (1.0f));
        g.drawText (reductionText.text, readout, juce::Justification::centred, true);
    }
}

void SpectrumView::paintCornerHandle (juce::Graphics& g, Target target, graph::Pt p) const
{
    const bool hot = isHot (target);
    const float radius = hot ? 6.5f : 5.0f;
    g.setColour (theme::input.withAlpha (hot ? 0.5f : 0.18f));
    g.drawVerticalLine ((int) p.x, model.plot.getY(), model.plot.getBottom());
    // A hot handle grows from a radius of 5 to 6.5 px. Whatever marks the overlays dirty on hover
    // has to cover the larger knob and its 2 px ring, as well as the line over the plot's full
    // height.
    const auto knob = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre ({ p.x, p.y });
    g.setColour (theme::bg);
    g.fillEllipse (knob);
    g.setColour (theme::input.withAlpha (1.0f));
    g.drawEllipse (knob, 2.0f);
}

void SpectrumView::paintChip (juce::Graphics& g, Target target, const juce::String& label, bool on,
                              juce::Colour ink) const
{
    const auto b = model.chips[graph::chipOf (target)];
    // The 2 px margin takes in the outline, which is centred on the chip's edge and so reaches
    // past its box.
    if (! g.clipRegionIntersects (b.expanded (2.0f).getSmallestIntegerContainer()))
        return;
    // Hover alone brightens a chip that is off; `pressed` plays no part here.
    const bool hovered = hover == target;

    g.setColour (on ? ink.withAlpha (0.18f) : theme::bg.withAlpha (0.75f));
    g.fillRoundedRectangle (b, 9.0f);
    g.setColour (on ? ink.withAlpha (1.0f) : (hovered ? theme::lineHi.brighter (0.4f) : theme::lineHi));
    g.drawRoundedRectangle (b, 9.0f, 1.0f);
    g.setColour (on ? ink.withAlpha (1.0f) : theme::textFaint);
    g.fillEllipse (b.getX() + 7.0f, b.getCentreY() - 3.0f, 6.0f, 6.0f);

    // Leaves 16 px on the left for the dot and 4 px on the right: a chip 70 px wide has 50 px for
    // its caption. A chip too narrow for both gets a width of 0, never a negative one, and the
    // caption then takes the fallback size.
    const juce::Rectangle<float> area (b.getX() + 16.0f, b.getY(),
                                       std::max (0.0f, std::max (0.0f, b.getWidth() - 16.0f) - 4.0f), b.getHeight());
    g.setColour (on || hovered ? theme::text : theme::textDim);
    theme::drawCaps (g, label, area,
                     fittingCapsSize (label, area.getWidth(), { 11.0f, 10.5f, 10.0f, 9.5f, 9.0f, 8.5f }, 8.0f), 0.1f,
                     juce::Justification::centred);
}

void SpectrumView::paintBubble (juce::Graphics& g) const
{
    // The pressed target wins over the hovered one, so during a drag the bubble stays with the
    // held handle even when the pointer crosses another.
    const Target t = pressed != Target::None ? pressed : hover;
    if (t == Target::None)
        return;
    const auto text = readout (t);
    if (text.isEmpty())
        return;

    const auto anchor = handlePos (t);
    const auto& bubbleFont = fonts.bubble;
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (bubbleFont, text, 0.0f, 0.0f);
    // The text's width plus 8 px on either side.
    const float w = glyphs.getBoundingBox (0, -1, true).getWidth() + 16.0f;
    const auto plot = model.plot;
    // At 34 px up, a 22 px bubble leaves 12 px above the handle. With the plot's top at 0 and a
    // handle at y 30, y would be -4, which is less than 4, so the bubble goes to 44.
    float y = anchor.y - 34.0f;
    if (y < plot.getY() + 4.0f)
        y = anchor.y + 14.0f; // near the top the bubble flips below its handle

    const auto room = plot.reduced (4.0f);
    const float bw = juce::jmax (0.0f, juce::jmin (w, room.getWidth()));
    const float bh = juce::jmax (0.0f, juce::jmin (22.0f, room.getHeight()));
    // The box is first shrunk to the room and then moved inside it. With the room from 4 to 396, a
    // bubble 80 px wide over a handle at x 390 would start at 350 and is moved to 316.
    const juce::Rectangle<float> box (juce::jmax (room.getX(), juce::jmin (anchor.x - w / 2.0f, room.getRight() - bw)),
                                      juce::jmax (room.getY(), juce::jmin (y, room.getBottom() - bh)), bw, bh);

    g.setColour (theme::bg.withAlpha (0.9f));
    g.fillRoundedRectangle (box, 4.0f);
    juce::Colour outline = theme::input;
    if (t == Target::Mono || t == Target::Width || t == Target::MonoChip)
        outline = inks.mono;
    else if (t == Target::DeEssLo || t == Target::DeEssHi || t == Target::DeEssThr || t == Target::DeEssChip)
        outline = inks.deess;
    g.setColour (outline.withAlpha (0.7f));
    g.drawRoundedRectangle (box, 4.0f, 1.0f);
    g.setColour (theme::text);
    g.setFont (bubbleFont);
    g.drawText (text, box, juce::Justification::centred, true);
}

const juce::Path& SpectrumView::Dashes::along (const std::vector<graph::Pt>& points, float dash, float gap,
                                               float thickness)
{
    // Only the thickness and `stale` are checked. After a change of points, dash or gap the caller
    // must set `stale`, as render() does whenever it fills the model again; otherwise the old
    // outline is returned.
    if (stale || thickness != width)
    {
        setPolyline (centre, points.data(), (int) points.size());
        const float pattern[] = { dash, gap };
        juce::PathStrokeType (thickness).createDashedStroke (outline, centre, pattern, 2);
        width = thickness;
        stale = false;
    }
    return outline;
}

const juce::String& SpectrumView::ShownText::of (const char* now)
{
    if (std::strncmp (now, source, sizeof (source)) != 0)
    {
        // At most sizeof (source) - 1 characters are copied, and strncpy fills the rest of that
        // range with zeros. The last byte is not written here, so it must be zero from the start
        // to end the text.
        std::strncpy (source, now, sizeof (source) - 1);
        text = source;
    }
    return text;
}

SpectrumView::Fonts SpectrumView::makeFonts()
{
    using vendrel::appkit::brand::textFont;
    return { textFont (kLabelFontPx), textFont (10.0f), textFont (kBubbleFontPx) };
}

//==============================================================================
void SpectrumView::paintOverChildren (juce::Graphics& g)
{
    // render() must come first: it sets layers.toPixels to the grid of this display and brings the
    // picture up to date, and the next line relies on both.
    render (raster::pixelGrid (*this, g.getInternalContext().getPhysicalPixelScaleFactor()));
    raster::drawPixelForPixel (g, layers.picture, layers.toPixels, *this);
}

void SpectrumView::render (const juce::AffineTransform& toPixels)
{
    const float scale = toPixels.mat00;
    // Rounded up so that a partly covered last pixel is included: 801 px at a scale of 1.25 with
    // an offset of 0.5 gives 1001.75, hence 1002. The minimum of 1 keeps the images valid when the
    // component has no size.
    const int width = std::max (1, (int) std::ceil ((float) getWidth() * scale + toPixels.mat02));
    const int height = std::max (1, (int) std::ceil ((float) getHeight() * scale + toPixels.mat12));
    auto& l = layers;
    // Any change of scale, offset or size makes every layer unusable, since all hold pixels or
    // outlines made for the old grid. That is why every stale flag is raised, the model's
    // included: its contours are stroked at this scale.
    if (toPixels != l.toPixels || width != l.width || height != l.height)
    {
        l.toPixels = toPixels;
        l.width = width;
        l.height = height;
        // Left uncleared, as the whole ground is filled by paintGround() and the whole picture is
        // then drawn from it.
        for (auto* image : { &l.ground, &l.picture })
            *image = juce::Image (juce::Image::RGB, width, height, false);
        l.overlays.reset (width, height);
        l.groundStale = l.decayStale = l.inksStale = l.overlaysStale = l.modelStale = l.pictureStale = true;
    }

    // The model comes before everything that reads it: the decay's area, the overlays, and the
    // clip and strip box of the picture. The dashes follow its points, so they are marked stale
    // along with it.
    if (l.modelStale)
    {
        model.fill (input(), graph::handOf (hover, pressed), live.gainReduction);
        shapeContours (scale);
        sideDashes.stale = curveDashes.stale = true;
        l.modelStale = false;
    }
    if (l.groundStale)
    {
        juce::Graphics g (l.ground);
        g.addTransform (toPixels);
        paintGround (g);
        l.groundStale = false;
        // The picture holds a copy of the ground, so a new ground means drawing the picture whole.
        l.pictureStale = true;
    }
    if (l.inksStale)
        renderInks();
    if (l.decayStale)
    {
        if (backdrop)
            backdrop (model.curveArea, l.decay);
        l.decayFill.render (l.decay.areaInk, toPixels, height);
        l.decayStale = false;
    }
    // A whole redraw takes in any dirty areas waiting, and renderOverlays() empties their list
    // either way.
    if (l.overlaysStale)
        renderOverlays (juce::Rectangle<int> (width, height));
    else if (! l.overlaysDirty.isEmpty())
        renderOverlays (l.overlaysDirty);
    // Only a whole redraw shapes the traces here. A partial one uses the outlines as buildTraces()
    // last left them.
    if (l.pictureStale)
    {
        buildTraces();
        renderPicture (juce::Rectangle<int> (width, height));
    }
    else if (! l.pictureDirty.isEmpty())
        renderPicture (l.pictureDirty);
    // Reset last, because steps above may raise the flag within this same call.
    l.pictureStale = false;
    l.pictureDirty.clear();
}

void SpectrumView::renderInks()
{
    auto& l = layers;
    const auto area = input().curveArea();
    // The halo's ink depends on what is hot, so these inks must be marked stale when the width
    // handle or its chip gains or loses that state.
    const float haloAlpha = isHot (Target::WidthChip) || isHot (Target::Width) ? 0.45f : 0.26f;
    const auto& toPixels = l.toPixels;
    l.dryFill.render (traceFill (area, theme::dryInk, kDryFillAlpha), toPixels, l.height);
    // A peak line takes 45 % of its trace's line alpha: 0.126 for the dry trace and 0.3825 for the
    // wet one.
    l.dryPeak.render (traceLine (area, theme::dryInk, kPeakShare * kDryLineAlpha), toPixels, l.height);
    l.dryLine.render (traceLine (area, theme::dryInk, kDryLineAlpha), toPixels, l.height);
    l.well.render (kWell, toPixels, l.height);
    l.wetFill.render (traceFill (area, inks.primary, kWetFillAlpha), toPixels, l.height);
    l.wetPeak.render (traceLine (area, inks.primary, kPeakShare * kWetLineAlpha), toPixels, l.height);
    l.wetLine.render (traceLine (area, inks.primary, kWetLineAlpha), toPixels, l.height);
    l.halo.render (traceLine (area, inks.secondary, haloAlpha), toPixels, l.height);
    l.inksStale = false;
}

void SpectrumView::shapeContours (float scale)
{
    // Stroked as juce::Graphics::strokePath strokes, at the display's pixel scale.
    for (size_t k = 0; k < contourOutlines.size(); ++k)
    {
        // `centreLine` is scratch space shared with buildTraces(); its content is used up by the
        // stroke that follows.
        setPolyline (centreLine, model.contours[k].data(), (int) model.contours[k].size());
        juce::PathStrokeType (1.1f).createStrokedPath (contourOutlines[k], centreLine, {}, scale);
    }
}

void SpectrumView::renderOverlays (const juce::RectangleList<int>& area)
{
    auto& l = layers;
    // Area by area, so that a path is laid over the rows of one area at a time, and one that passes by is left
    // out. JUCE lays what a path holds past the clip's right edge on its last column: each clip reaches the
    // plot's right edge, as it does when the layer is drawn whole, through a column drawn again as it was. And it
    // lays a clip's first column as a lone pixel, which rounds apart from the same pixel laid within a run: each
    // clip starts a column further left, and that column is put back as it was.
    const auto plot = pixels (model.plot.toNearestInt().toFloat());
    juce::Graphics g (l.overlays.context());
    // Direct access to the same pixels that `g` draws on, used to save and restore the lead column
    // around each drawing.
    const juce::Image::BitmapData bits (l.overlays.image, juce::Image::BitmapData::readWrite);
    auto& clip = l.overlaysClip;
    for (const auto& r : area)
    {
        // The column just left of the area, cut to the plot. For an area that starts at the plot's
        // left edge it is empty, and both the saving and the restoring do nothing.
        const auto lead = r.withX (r.getX() - 1).withWidth (1).getIntersection (plot);
        const auto leadPixel = [&] (int i)
        { return (juce::PixelARGB*) bits.getPixelPointer (lead.getX(), lead.getY() + i); };
        l.leadColumn.resize ((size_t) lead.getHeight());
        for (int i = 0; i < lead.getHeight(); ++i)
            l.leadColumn[(size_t) i] = *leadPixel (i);
        // Apart from one another, so that nothing is laid twice: a column of one pixel lies within the area or
        // beside it.
        clip.clear();
        clip.addWithoutMerging (r);
        if (const auto edge = r.withLeft (plot.getRight() - 1).withRight (plot.getRight()); ! r.contains (edge))
            clip.addWithoutMerging (edge);
        // Clearing comes before the lead column joins the clip. The lead is drawn over without
        // being cleared, which does no harm as its saved pixels are put back below.
        for (const auto& part : clip)
            l.overlays.clear (part);
        if (! clip.intersectsRectangle (lead))
            clip.addWithoutMerging (lead);
        {
            // State is saved for each area, as clips and transforms would otherwise pile up from
            // one to the next. The first clip is in layer pixels and so precedes the transform;
            // the plot's clip is in component coordinates and follows it.
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (clip);
            g.addTransform (l.toPixels);
            g.reduceClipRegion (model.plot.toNearestInt());
            paintOverlays (g);
        }
        for (int i = 0; i < lead.getHeight(); ++i)
            *leadPixel (i) = l.leadColumn[(size_t) i];
    }
    // Done once all areas are drawn, so that it sees their final pixels, including the restored
    // lead columns.
    l.overlays.findRuns (area);
    l.overlaysStale = false;
    l.overlaysDirty.clear();
}

void SpectrumView::buildTraces()
{
    const auto in = input();
    const auto area = in.curveArea();
    const auto map = in.map();
    // Empties a trace and returns the function that fills it. The two lists grow together, so an
    // index means the same column in both, and columns beyond the maximum are dropped. The trace
    // is held by reference, the area and map by value.
    const auto walk = [&] (Trace& trace)
    {
        trace.main.clear();
        trace.peak.clear();
        return [&trace, area, map] (float x, float levelDb, float peakDb)
        {
            if ((int) trace.main.size() >= kMaxTraceColumns)
                return;
            trace.main.push_back ({ area.getX() + x, area.getY() + views::traceY (map, levelDb) });
            trace.peak.push_back ({ area.getX() + x, area.getY() + views::traceY (map, peakDb) });
        };
    };
    // The trace leaves out the walk's closing column at the right edge.
    const auto close = [this, area] (Trace& trace)
    {
        // With 401 columns, 400 are drawn. A trace with fewer than two columns is not shown, and
        // its outlines keep their old shape, so users must test `shown` first.
        const int n = (int) trace.main.size() - 1;
        trace.shown = n >= 1;
        if (! trace.shown)
            return;
        setPolyline (centreLine, trace.main.data(), n);
        juce::PathStrokeType (kLineWidth).createStrokedPath (trace.lineOutline, centreLine);
        setPolyline (centreLine, trace.peak.data(), n);
        juce::PathStrokeType (kPeakWidth).createStrokedPath (trace.peakOutline, centreLine);
        // The fill still runs to the area's right edge, although the last column is left out of
        // the line.
        setUnder (trace.fill, trace.main.data(), n, area.getRight(), area.getBottom());
    };
    {
        auto sink = walk (dryTrace);
        dryPane->buildColumns (map, frame.sampleRate, 4.5, 1000.0,
                               [&sink] (int, float x, float levelDb, float peakDb) { sink (x, levelDb, peakDb); });
    }
    close (dryTrace);
    {
        // Handed on by reference, which a std::function holds without allocating.
        auto sink = walk (wetTrace);
        views::Halo::build (halo, *wetPane, *sidePane, map, frame.sampleRate, std::ref (sink));
    }
    close (wetTrace);

    const auto haloTop = [&] (int i) { return area.getY() + halo.y[i] - halo.thickness[i]; };
    const auto haloBottom = [&] (int i)
    { return std::min (area.getBottom(), area.getY() + halo.y[i] + halo.thickness[i]); };
    // With fewer than three columns the path keeps its former shape, so each use of haloPath is
    // guarded by this same test.
    if (halo.count >= 3)
    {
        auto& path = haloPath;
        path.clear();
        path.startNewSubPath (area.getX() + halo.x[0], haloTop (0));
        for (int i = 1; i < halo.count; ++i)
            path.lineTo (area.getX() + halo.x[i], std::min (area.getBottom(), haloTop (i)));
        // The band is one closed shape: along the top from left to right, then back along the
        // bottom. Both edges are held above the area's bottom here.
        for (int i = halo.count; --i >= 0;)
            path.lineTo (area.getX() + halo.x[i], haloBottom (i));
        path.closeSubPath();
    }

    // Where the inks reach, band by band: each segment over the bands its ink may touch.
    std::swap (reach, lastReach);
    const int bands = (int) std::ceil ((float) getWidth() / kBandPx) + 1;
    for (auto* spans : { &reach.dry, &reach.wet })
        spans->assign (static_cast<std::size_t> (bands), {});
    const auto over = [bands] (std::vector<Reach::Span>& spans, float x0, float x1, float top, float bottom)
    {
        // For ink from x 10.1 to 12 the margin widens it to 9.85 and 12.25, hence bands 4 to 6.
        // Ink outside the view is counted in the first or last band, so an index is always valid.
        const int from = std::clamp ((int) std::floor ((x0 - kReachMarginPx) / kBandPx), 0, bands - 1);
        const int to = std::clamp ((int) std::floor ((x1 + kReachMarginPx) / kBandPx), 0, bands - 1);
        for (int b = from; b <= to; ++b)
        {
            auto& span = spans[static_cast<std::size_t> (b)];
            span.top = std::min (span.top, top);
            span.bottom = std::max (span.bottom, bottom);
        }
    };
    // A curve lies within its points' hull: each element is followed over the box round its points and the point
    // it starts from.
    const auto pathOver = [&] (std::vector<Reach::Span>& spans, const juce::Path& path)
    {
        using Element = juce::Path::Iterator;
        // hull[0] holds the point where the path stands, and the element's own points follow it. A
        // closing element has no points of its own, so it is followed as a line back to the start
        // of its subpath.
        juce::Point<float> hull[4], start;
        for (Element e (path); e.next();)
        {
            const auto type = e.elementType;
            const int count = type == Element::cubicTo ? 3 : type == Element::quadraticTo ? 2 : 1;
            hull[1] = type == Element::closePath ? start : juce::Point<float> (e.x1, e.y1);
            hull[2] = { e.x2, e.y2 };
            hull[3] = { e.x3, e.y3 };
            if (type == Element::startNewSubPath)
                start = hull[1];
            else
            {
                const auto box = juce::Rectangle<float>::findAreaContainingPoints (hull, count + 1);
                over (spans, box.getX(), box.getRight(), box.getY(), box.getBottom());
            }
            hull[0] = hull[count];
        }
    };
    // A line's outline holds the fill's edge along it; of the fill's other edges only the one from the last
    // point down to the corner moves.
    const auto traceOver = [&] (const Trace& trace, std::vector<Reach::Span>& spans)
    {
        if (! trace.shown)
            return;
        pathOver (spans, trace.lineOutline);
        pathOver (spans, trace.peakOutline);
        // The last column is not drawn, so the last drawn point is the one before it. `shown`
        // ensures there are at least two.
        const auto& last = trace.main[trace.main.size() - 2];
        over (spans, last.x, area.getRight(), last.y, area.getBottom());
    };
    traceOver (dryTrace, reach.dry);
    traceOver (wetTrace, reach.wet);
    // The halo counts towards the wet group, as it is built along with the wet trace.
    if (halo.count >= 3)
        pathOver (reach.wet, haloPath);
    reach.dryShown = dryTrace.shown;
    reach.wetShown = wetTrace.shown;
    reach.haloShown = halo.count >= 3;
}

void SpectrumView::tracesMoved()
{
    auto& l = layers;
    // When a trace or the halo appears or vanishes, or the number of bands changes, the two
    // reaches cannot be compared band by band, so the whole picture is drawn again.
    if (reach.dryShown != lastReach.dryShown || reach.wetShown != lastReach.wetShown
        || reach.haloShown != lastReach.haloShown || reach.dry.size() != lastReach.dry.size())
    {
        l.pictureStale = true;
        repaint();
        return;
    }
    // Joining the old and new rows covers both what has to be wiped and what has to be drawn. An
    // empty span leaves the other as it is.
    const auto both = [] (Reach::Span a, Reach::Span b)
    { return Reach::Span{ std::min (a.top, b.top), std::max (a.bottom, b.bottom) }; };
    const int bands = (int) reach.dry.size();

    // Drawn again: in each band, the rows either group of traces reached before or reaches now, in the picture's
    // pixels, over every column the band touches (neighbours share a column they split).
    const float scale = l.toPixels.mat00;
    const auto plot = pixels (model.plot.toNearestInt().toFloat());
    const auto rows = [&] (Reach::Span span)
    {
        if (span.isEmpty())
            return juce::Range<int>();
        // At a scale of 1.5 without an offset, rows 10 to 20 become 9.75 to 20.25 with the margin,
        // hence pixels 14 to 31. Rounding outward keeps partly covered pixels.
        return juce::Range<int> ((int) std::floor ((span.top - kReachMarginPx) * scale + l.toPixels.mat12),
                                 (int) std::ceil ((span.bottom + kReachMarginPx) * scale + l.toPixels.mat12))
            .getIntersectionWith ({ plot.getY(), plot.getBottom() });
    };
    for (int b = 0; b < bands; ++b)
    {
        // At a scale of 1.25 without an offset, band 2 covers columns 5 to 7 and band 3 covers 7
        // to 9, so column 7 is in both.
        const auto columns = juce::Range<int> ((int) std::floor ((float) b * kBandPx * scale + l.toPixels.mat02),
                                               (int) std::ceil ((float) (b + 1) * kBandPx * scale + l.toPixels.mat02))
                                 .getIntersectionWith ({ plot.getX(), plot.getRight() });
        const auto put = [&] (juce::Range<int> span)
        {
            if (columns.isEmpty() || span.isEmpty())
                return;
            redraw ({ columns.getStart(), span.getStart(), columns.getLength(), span.getLength() });
        };
        const auto dry = rows (both (reach.dry[(size_t) b], lastReach.dry[(size_t) b]));
        const auto wet = rows (both (reach.wet[(size_t) b], lastReach.wet[(size_t) b]));
        // Overlapping dry and wet rows are joined into one rectangle. When they lie apart, the
        // rows between them are left alone.
        if (! dry.isEmpty() && ! wet.isEmpty() && dry.intersects (wet))
            put (dry.getUnionWith (wet));
        else
        {
            put (dry);
            put (wet);
        }
    }

    // Repainted: runs of bands, reaching past the bands' pixels on every side.
    const auto plotArea = model.plot.toNearestInt().toFloat();
    const auto end = [&] (juce::Rectangle<float> run)
    {
        run = run.expanded (kRepaintMarginDevicePx / scale).getIntersection (plotArea);
        if (! run.isEmpty())
            repaint (run.getSmallestIntegerContainer());
    };
    RepaintRuns runs{ scale, {} };
    const auto moved = [&] (const std::vector<Reach::Span>& now, const std::vector<Reach::Span>& before)
    {
        for (int first = 0; first < bands; first += kBandsPerRepaint)
        {
            Reach::Span span;
            for (int b = first; b < std::min (bands, first + kBandsPerRepaint); ++b)
                span = both (span, both (now[(size_t) b], before[(size_t) b]));
            // A group without ink ends the current run, so the repaint does not reach across the
            // gap.
            if (span.isEmpty())
            {
                runs.finish (end);
                continue;
            }
            const float top = span.top - kReachMarginPx;
            const float bottom = span.bottom + kReachMarginPx;
            // Each group is given its full width of 8 px, even the last one, which may hold fewer
            // bands; `end` cuts the run to the plot.
            runs.add ({ (float) first * kBandPx, top, kBandsPerRepaint * kBandPx, bottom - top }, end);
        }
        // Closes the last run, so that the wet trace's first group is not joined to the dry
        // trace's last one.
        runs.finish (end);
    };
    moved (reach.dry, lastReach.dry);
    moved (reach.wet, lastReach.wet);
}

void SpectrumView::renderPicture (const juce::RectangleList<int>& area)
{
    auto& l = layers;
    // Everything but the ground lies inside the plot, and is laid once on each pixel of the region. Outside it
    // the picture is the ground.
    const auto plot = pixels (model.plot.toNearestInt().toFloat());
    l.traceRegion.set (area, plot);
    for (const auto& r : area)
        if (! plot.contains (r))
            copyPixels (l.ground, l.picture, r.getIntersection ({ l.width, l.height }));

    raster::Pass pass (l.picture, l.traceRegion, l.toPixels, l.coverage);
    // Each pass starts again from the ground. The inks above it are translucent and would grow
    // denser if laid over the previous picture.
    pass.copy (l.ground);
    const auto box = model.stripBox;
    // The box is tested one pixel taller, because the rule under the strip lies on the row at its
    // bottom edge.
    if (strip.valid && l.traceRegion.bounds().intersects (pixels (box.withHeight (box.getHeight() + 1.0f))))
    {
        const auto fill = [&] (juce::Rectangle<float> cell, juce::Colour colour)
        {
            l.stripCell.clear();
            l.stripCell.addRectangle (cell);
            pass.fill (l.stripCell, raster::RowInks (colour));
        };
        fill ({ box.getX(), std::floor (box.getBottom()), box.getWidth(), 1.0f }, theme::line);
        for (size_t i = 0; i < strip.columns.size(); ++i)
            if (! strip.columns[i].isTransparent())
                fill ({ box.getX() + kStripColumnPx * (float) i, box.getY(), kStripColumnPx, box.getHeight() - 1.0f },
                      strip.columns[i]);
    }
    pass.fill (l.decay.area, l.decayFill);
    pass.fill (l.decay.line, raster::RowInks (l.decay.lineInk));
    // The dry trace is laid whole before the wet one, whose fill covers the dry lines where it lies above them.
    if (dryTrace.shown)
    {
        pass.fill (dryTrace.fill, l.dryFill);
        pass.fill (dryTrace.peakOutline, l.dryPeak);
        pass.fill (dryTrace.lineOutline, l.dryLine);
    }
    if (wetTrace.shown)
    {
        // Both inks go down in one fill over the same shape: the well dims the ground, the decay
        // and the dry trace, then the wet colour is laid on it.
        pass.fill (wetTrace.fill, l.well, l.wetFill);
        pass.fill (wetTrace.peakOutline, l.wetPeak);
        pass.fill (wetTrace.lineOutline, l.wetLine);
    }
    if (halo.count >= 3)
        pass.fill (haloPath, l.halo);
    // The overlays come last, so handles, chips and the bubble stay readable over the traces.
    pass.layOver (l.overlays);
}
} // namespace reverb::ui
