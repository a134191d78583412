/*
 * Turns telemetry ticks, ink changes and pointer events into graph state, parameter writes and
 * marks on the cached layers that are out of date. A tick enters through refresh, which compares
 * the new values with those held and picks the smallest redraw: the whole picture, the parts the
 * live de-esser values moved, the strip, or the bands the traces crossed. Pointer events run hit
 * testing on geometry built from the current frame, pass through the drag object, and reach the
 * host as parameter changes inside gestures. Marking a layer does not repaint by itself, so each
 * path that marks also asks JUCE for a repaint.
 */
#include "editor/SpectrumView.h"

#include "editor/GraphText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace reverb::ui
{
using graph::Target;
using vendrel::space::reverb::ChainParams;

namespace
{
// The arrays handed to the drag and to the double-click rule have this many slots, so neither may
// fill in more changes than this for one event.
constexpr int kMaxChanges = 2;

// Switches travel as floats; exactly 0.5 counts as on, and a NaN counts as off because the
// comparison fails.
bool isOn (float value) noexcept
{
    return value >= 0.5f;
}

bool differs (float a, float b) noexcept
{
    return ! (a == b); // a NaN always differs
}

// The handles a press opens gestures on, in the order they open; they close in reverse.
struct PressGrips
{
    Target target;
    // A null second id marks a handle that opens a gesture on one parameter; press and release
    // both skip it.
    const char* ids[2];
};
// The width line is left out because its gesture opens in mouseDrag, and the chips because their
// changes get a gesture each from apply on release.
constexpr PressGrips kPressGrips[] = {
    { Target::LowCut, { "lowcut", "cutslope" } }, { Target::Lpf, { "lpf", "lpfslope" } },
    { Target::Mono, { "monobass", nullptr } },    { Target::DeEssLo, { "deesslo", nullptr } },
    { Target::DeEssHi, { "deesshi", nullptr } },  { Target::DeEssThr, { "deessthr", nullptr } },
};

// Null means the press opens no gesture up front, as for a chip, the width line or an empty spot.
const PressGrips* pressGripsOf (Target target) noexcept
{
    for (const auto& grips : kPressGrips)
        if (grips.target == target)
            return &grips;
    return nullptr;
}

struct TipRow
{
    Target target;
    int tip;
};
// The two edges of the de-esser band share tip 40. Target::None has no row, so a miss falls
// through to the strip's own test in tipAt.
constexpr TipRow kTargetTips[] = {
    { Target::CutChip, 31 },   { Target::LpfChip, 32 }, { Target::MonoChip, 33 }, { Target::DeEssChip, 34 },
    { Target::WidthChip, 35 }, { Target::LowCut, 37 },  { Target::Lpf, 38 },      { Target::Mono, 39 },
    { Target::DeEssLo, 40 },   { Target::DeEssHi, 40 }, { Target::DeEssThr, 41 }, { Target::Width, 42 },
};
constexpr int kStripTip = 43;
constexpr float kStripTipPx = 20.0f;
constexpr float kStripRepaintPx = 22.0f; // the strip's 20 px and the baseline under them

} // namespace

SpectrumView::Handles SpectrumView::Handles::of (const std::function<params::Handle (const char* id)>& make)
{
    Handles handles;
    // Slot i must hold the handle of kIds[i], since find returns the grip at the index where the
    // id matched.
    for (int i = 0; i < kCount; ++i)
        handles.grips[(size_t) i] = make (kIds[i]);
    return handles;
}

params::Handle* SpectrumView::Handles::find (const char* id) noexcept
{
    // The search lives in the const overload; casting const away is allowed here because this
    // object is not const.
    return const_cast<params::Handle*> (std::as_const (*this).find (id));
}

const params::Handle* SpectrumView::Handles::find (const char* id) const noexcept
{
    // Ids are compared by their characters, not their addresses, so an id that comes from a
    // graph::Change matches too.
    for (int i = 0; i < kCount; ++i)
        if (std::strcmp (kIds[i], id) == 0)
            return &grips[(size_t) i];
    return nullptr;
}

// The panes are kept as pointers, not copied, so they must outlive the view.
SpectrumView::SpectrumView (Handles h, const Pane& dry, const Pane& wet, const Pane& side)
    : handles (std::move (h)), dryPane (&dry), wetPane (&wet), sidePane (&side)
{
    // JUCE does not paint what lies behind an opaque component, so painting has to cover the whole
    // view.
    setOpaque (true);
    for (auto* trace : { &dryTrace, &wetTrace })
    {
        trace->main.reserve (views::Halo::kMaxColumns);
        trace->peak.reserve (views::Halo::kMaxColumns);
        // A JUCE path stores a line point as three floats, a marker and two coordinates, hence 3
        // per column. The outlines below take 12, which is four points per column.
        trace->fill.preallocateSpace (3 * views::Halo::kMaxColumns + 16);
        // An outline runs along both sides of its line, with a mitre at most joints.
        for (auto* path : { &trace->lineOutline, &trace->peakOutline })
            path->preallocateSpace (12 * views::Halo::kMaxColumns + 32);
    }
    centreLine.preallocateSpace (3 * views::Halo::kMaxColumns + 16);
    // Sized like the model's curve, so that the copy made in liveMoved need not allocate while the
    // curve stays within that capacity.
    lastCurve.reserve (model.curve.capacity());
}

void SpectrumView::resized()
{
    staleAll();
    repaint();
}

graph::Input SpectrumView::input() const
{
    // Built afresh on each call from the view's size and the last frame, so hit tests, handle
    // positions and repaint areas share one geometry.
    graph::Input in;
    in.width = (float) getWidth();
    in.height = (float) getHeight();
    in.strip = showStrip;
    in.sampleRate = frame.sampleRate;
    in.params = frame.params;
    return in;
}

SideLine::Show SpectrumView::sideShow() const
{
    // The pointer's hover and press feed into how visible the line is, so hit testing must ask
    // again each time rather than keep an old answer.
    return graph::widthLineShow (frame.params, graph::handOf (hover, pressed));
}

void SpectrumView::setInks (const Inks& newInks)
{
    if (newInks == inks)
        return;
    inks = newInks;
    // The wet trace, its fill, the halo, the strip's wet columns and the overlays all take the inks.
    layers.inksStale = true;
    updateStrip();
    staleOverlays();
    repaint();
}

void SpectrumView::setGroundInks (const Inks& newInks)
{
    if (newInks == groundInks)
        return;
    groundInks = newInks;
    staleAll();
    repaint();
}

void SpectrumView::setShowStrip (bool show)
{
    if (show == showStrip)
        return;
    // The reading is cleared and the flag set before updateStrip runs, so the strip is worked out
    // from the new state and not from bands gathered earlier.
    balance = {};
    showStrip = show;
    updateStrip();
    staleAll();
    repaint();
}

void SpectrumView::backdropChanged()
{
    layers.decayStale = true;
    redrawAndRepaint (input().curveArea().expanded (2.0f));
}

void SpectrumView::refresh (const CurveFrame& next, bool newSpectrum, views::DeEssLive liveValues)
{
    const bool rateChanged = ! (next.sampleRate == frame.sampleRate); // a NaN rate always differs
    // The parameters are compared byte by byte, so a field holding the same NaN bits counts as
    // unchanged, while 0 and -0 count as different.
    const bool changed = std::memcmp (&next.params, &frame.params, sizeof (ChainParams)) != 0 || rateChanged;
    // The graph shows the de-esser's detector and reduction while it is on; the ducker's reduction nowhere.
    const bool liveChanged = isOn (next.params.deesson)
                             && (differs (liveValues.detector, live.detector)
                                 || differs (liveValues.gainReduction, live.gainReduction));
    // Kept because live is overwritten below, and liveMoved needs the old values to know which
    // places to draw over.
    const auto shownLive = live;

    frame = cleaned (next);
    live = liveValues;

    if (rateChanged)
        staleAll(); // the frequency grid depends on the rate
    // A parameter change rebuilds the model and the overlays whole, which covers the live values
    // too; liveMoved is for ticks where they alone changed.
    if (changed)
    {
        staleOverlays();
        repaint();
    }
    else if (liveChanged)
        liveMoved (shownLive);

    if (newSpectrum && showStrip && frame.sampleRate > 0.0)
    {
        balance.update (*wetPane, *dryPane, frame.sampleRate);
        // The bands take in each new spectrum, but the strip is redrawn only when its columns or
        // its validity changed.
        if (updateStrip())
            redrawAndRepaint (input().plot().withHeight (kStripRepaintPx));
    }
    if (newSpectrum)
    {
        // The first tick at rest still draws, so the traces reach their resting place; from the
        // second on nothing is drawn. One pane that moves clears the flag, and the next rest draws
        // once more.
        const bool resting = views::atRest (*dryPane) && views::atRest (*wetPane) && views::atRest (*sidePane);
        if (! (resting && layers.spectraAtRest))
        {
            // Over a picture already drawn, only where the traces moved is drawn again.
            if (layers.pictureStale)
                repaint();
            else
            {
                buildTraces();
                tracesMoved();
            }
        }
        layers.spectraAtRest = resting;
    }
}

void SpectrumView::staleAll()
{
    // The overlays go stale with the rest, and through staleOverlays so does the finished picture
    // that is laid from these layers.
    layers.groundStale = layers.decayStale = layers.inksStale = true;
    staleOverlays();
}

void SpectrumView::redrawAndRepaint (juce::Rectangle<float> area)
{
    // The cached picture is marked in device pixels, while JUCE takes the repaint in the view's
    // units; both are needed, or the old pixels would be shown again.
    redraw (pixels (area));
    repaint (area.getSmallestIntegerContainer());
}

void SpectrumView::redraw (juce::Rectangle<int> pixelArea)
{
    // Ticks while the view is not painted (not showing) would pile rectangles up: past a few thousand the
    // picture is drawn whole instead.
    constexpr int kMostRectangles = 4096;
    auto& l = layers;
    if (l.pictureDirty.getNumRectangles() >= kMostRectangles)
    {
        l.pictureDirty.clear();
        l.pictureStale = true;
    }
    // Once the whole picture is stale, single areas add nothing. Skipping the merge keeps each
    // call cheap and leaves overlaps in the list.
    if (! l.pictureStale)
        l.pictureDirty.addWithoutMerging (pixelArea);
}

void SpectrumView::staleOverlays()
{
    layers.overlaysStale = layers.modelStale = layers.pictureStale = true;
}

juce::Rectangle<int> SpectrumView::pixels (juce::Rectangle<float> area) const
{
    // Rounded outwards so that partly covered pixels are included, then cut to the layer's bounds.
    // Before the layers have a size the result is empty.
    return area.transformedBy (layers.toPixels)
        .getSmallestIntegerContainer()
        .getIntersection ({ layers.width, layers.height });
}

void SpectrumView::liveMoved (views::DeEssLive before)
{
    auto& l = layers;
    // With the model or overlays already out of date there is no reliable old place to compare
    // with, so everything over the spectra is redrawn.
    if (l.modelStale || l.overlaysStale)
    {
        staleOverlays();
        repaint();
        return;
    }
    // The dip's state and the curve must be copied before model.dip rewrites them, because both
    // the old and the new places are drawn again below.
    const bool dipBefore = model.dipOn;
    const auto markBefore = model.dipMark;
    lastCurve = model.curve;
    model.dip (live.gainReduction);
    curveDashes.stale = true;

    // The overlays and the picture are drawn again where the values moved what they show, and only that is
    // repainted.
    const auto end = [this, &l] (juce::Rectangle<float> area)
    {
        // Overlays and picture are marked together, since the picture contains the overlays. Areas
        // outside the plot are dropped.
        const auto inPlot = area.getIntersection (model.plot);
        if (inPlot.isEmpty())
            return;
        l.overlaysDirty.add (pixels (inPlot));
        redraw (pixels (inPlot));
        repaint (inPlot.getSmallestIntegerContainer());
    };
    // The transform's horizontal factor gives the device pixels per unit, by which the runs weigh
    // joining areas against starting another rectangle.
    RepaintRuns runs{ l.toPixels.mat00, {} };

    // The detector moves its line and the excess over the threshold between where it was and where it is.
    if (differs (before.detector, live.detector))
    {
        // If the detector moves from y 100 to y 110, rows 98 to 112 are redrawn: the 2 px margin
        // on both sides takes in the line's thickness.
        const auto [top, bottom] = std::minmax ({ model.input.yDet (before.detector), model.input.yDet (live.detector) });
        end ({ model.deessLoX - 1.0f, top - 2.0f, model.deessHiX - model.deessLoX + 3.0f, bottom - top + 4.0f });
    }

    // The reduction moves the input curve where its points moved; the fill under it, whose shade follows the rows
    // alone, changes only between the curve's places. Each moved segment, over the rows both its places span; a
    // point moves the segments on both its sides, and the stroke reaches past them by half its width.
    const auto& now = model.curve;
    // Curves with different point counts cannot be paired point by point, so the whole plot is
    // redrawn.
    if (now.size() != lastCurve.size())
        end (model.plot);
    else
        for (size_t i = 1; i < now.size(); ++i)
            if (now[i - 1].y != lastCurve[i - 1].y || now[i].y != lastCurve[i].y)
            {
                const auto [low, high] = std::minmax ({ now[i - 1].y, now[i].y, lastCurve[i - 1].y, lastCurve[i].y });
                // With ends at x 10 and 12 and old and new heights between 50 and 52, the area
                // runs from x 8 to 14 and from y 48 to 54.
                runs.add ({ now[i - 1].x - 2.0f, low - 2.0f, now[i].x - now[i - 1].x + 4.0f, high - low + 4.0f }, end);
            }
    // The last run is still held when the loop ends and would never be repainted without this.
    runs.finish (end);

    // The readout shows the reduction under the dip's middle.
    const auto readout = [&end] (graph::Pt mark) { end ({ mark.x - 31.0f, mark.y + 5.0f, 62.0f, 15.0f }); };
    if (differs (before.gainReduction, live.gainReduction))
    {
        // The old place is redrawn to remove the text and the new one to show it; a dip that has
        // just appeared or gone needs just one of them.
        if (dipBefore)
            readout (markBefore);
        if (model.dipOn)
            readout (model.dipMark);
    }
}

ChainParams SpectrumView::liveParams() const
{
    // The frame changes only on a tick, while several mouse events may fall between two ticks.
    // Reading the filters and the width from their parameters lets the next drag step start from
    // what the last one wrote.
    auto p = frame.params;
    const auto plain = [this] (const char* id, float fallback)
    {
        const auto* handle = handles.find (id);
        return handle != nullptr && handle->param != nullptr
                   ? handle->param->convertFrom0to1 (handle->param->getValue())
                   : fallback;
    };
    p.lowcut = plain ("lowcut", p.lowcut);
    p.cutslope = plain ("cutslope", p.cutslope);
    p.lpf = plain ("lpf", p.lpf);
    p.lpfslope = plain ("lpfslope", p.lpfslope);
    p.cuton = plain ("cuton", p.cuton);
    p.lpfon = plain ("lpfon", p.lpfon);
    p.width = plain ("width", p.width);
    return p;
}

graph::Pt SpectrumView::handlePos (Target target) const
{
    const auto in = input();
    switch (target)
    {
        case Target::LowCut:
            return in.lowCut();
        case Target::Lpf:
            return in.lpf();
        case Target::Mono:
            return in.mono();
        case Target::Width:
            return in.side();
        case Target::DeEssLo:
            return in.deessLo();
        case Target::DeEssHi:
            return in.deessHi();
        case Target::DeEssThr:
            return in.deessThr();
        default:
            break;
    }
    const auto slot = graph::chipOf (target);
    // A target that is neither a handle nor a chip, such as None, gives the origin.
    if (slot < 0)
        return { 0.0f, 0.0f };
    const auto box = in.chip (slot);
    return { box.getCentreX(), box.getCentreY() };
}

juce::String SpectrumView::readout (Target target) const
{
    // The width's text comes from its parameter and is current at once; the other readouts are
    // made from the last frame.
    if (target != Target::Width)
        return readoutText (frame.params, target);
    const auto* width = handles.find ("width");
    return width->param != nullptr ? "Width " + width->param->getCurrentValueAsText() : juce::String();
}

juce::String SpectrumView::tipAt (juce::Point<float> p)
{
    const auto in = input();
    const auto target = graph::hitTest (in, { p.x, p.y }, sideShow());
    for (const auto& row : kTargetTips)
        if (row.target == target)
            return tipText (row.tip);
    // Handles and chips take precedence over the strip, which answers only when it is shown and
    // nothing was hit. Its right and bottom edges are outside it.
    if (target != Target::None || ! showStrip)
        return {};
    const auto plot = in.plot();
    const bool inStrip =
        plot.getX() <= p.x && p.x < plot.getRight() && plot.getY() <= p.y && p.y < plot.getY() + kStripTipPx;
    return inStrip ? tipText (kStripTip) : juce::String();
}

void SpectrumView::apply (const graph::Change* changes, int count, bool gesture)
{
    for (int i = 0; i < count; ++i)
    {
        auto* handle = handles.find (changes[i].id);
        // A change whose id the graph lacks, or whose handle has no parameter, is skipped and the
        // remaining ones are still written.
        if (handle == nullptr || handle->param == nullptr)
            continue;
        if (gesture)
            handle->begin();
        // Changes carry plain values, but the host expects the 0 to 1 range, so each is converted
        // by its own parameter.
        handle->param->setValueNotifyingHost (handle->param->convertTo0to1 (changes[i].value));
        if (gesture)
            handle->end();
    }
}

void SpectrumView::mouseMove (const juce::MouseEvent& event)
{
    const auto target = graph::hitTest (input(), { event.position.x, event.position.y }, sideShow());
    // Moves within the same target stop here, so the overlays are redrawn only when the target
    // changes.
    if (target == hover)
        return;
    hover = target;
    setMouseCursor (target == Target::None    ? juce::MouseCursor::NormalCursor
                    : target == Target::Width ? juce::MouseCursor::UpDownResizeCursor
                                              : juce::MouseCursor::DraggingHandCursor);
    pointerMoved();
}

void SpectrumView::mouseExit (const juce::MouseEvent&)
{
    if (hover == Target::None)
        return;
    hover = Target::None;
    pointerMoved();
}

void SpectrumView::pointerMoved()
{
    layers.inksStale = true; // the halo brightens while the width line or its chip is hot
    staleOverlays();
    repaint();
}

void SpectrumView::mouseDown (const juce::MouseEvent& event)
{
    const auto in = input();
    const graph::Pt p{ event.position.x, event.position.y };
    pressed = graph::hitTest (in, p, sideShow());
    // The drag starts from the live values, not the frame's, which may be a tick behind.
    drag.press (in, pressed, p, liveParams());
    if (const auto* grips = pressGripsOf (pressed))
        for (const char* id : grips->ids)
            if (auto* handle = id != nullptr ? handles.find (id) : nullptr; handle != nullptr && handle->param)
                handle->begin();
    if (pressed != Target::None)
        pointerMoved();
}

void SpectrumView::mouseDrag (const juce::MouseEvent& event)
{
    if (pressed == Target::None)
        return;
    // Read before move, so that the test below can tell the first effective move from later ones
    // and the gesture opens once.
    const bool wasStarted = drag.started;
    graph::Change changes[kMaxChanges]{};
    const int n =
        drag.move (input(), { event.position.x, event.position.y }, event.mods.isShiftDown(), liveParams(), changes);
    // The width line's gesture opens on its first effective move, not at the press.
    if (pressed == Target::Width && n > 0 && ! wasStarted && handles["width"].param != nullptr)
        handles["width"].begin();
    // No gesture per change here: those opened at the press, or just above for the width, are
    // still open and make the drag one edit.
    apply (changes, n, false);
}

void SpectrumView::mouseUp (const juce::MouseEvent& event)
{
    // Read before release, so that the width's gesture is closed according to how the drag stood
    // when the button came up.
    const bool wasStarted = drag.started;
    graph::Change changes[kMaxChanges]{};
    const int n = drag.release (input(), { event.position.x, event.position.y }, liveParams(), changes);
    // Changes made by the release go out before the press's gestures close below.
    apply (changes, n, true);

    if (const auto* grips = pressGripsOf (pressed))
        for (int i = 1; i >= 0; --i)
            if (grips->ids[i] != nullptr)
                handles[grips->ids[i]].end();
    if (pressed == Target::Width && wasStarted)
        handles["width"].end();
    pressed = Target::None;
    pointerMoved();
}

void SpectrumView::mouseDoubleClick (const juce::MouseEvent& event)
{
    const auto target = graph::hitTest (input(), { event.position.x, event.position.y }, sideShow());
    graph::Change changes[kMaxChanges]{};
    // The count is worked out before apply is entered, so the array is already filled when it is
    // read.
    apply (changes, graph::doubleClick (target, changes), true);
}
} // namespace reverb::ui
