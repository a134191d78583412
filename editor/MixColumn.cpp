/*
 * Shows and edits the mix value on a bar laid over a dry and a wet meter lane, with an optional
 * WET pill and padlock. refresh feeds telemetry and parameter changes in and repaints as little as
 * it can. setSwitches turns the raw switches into the live states that painting, hovering and
 * clicking go by. Drags run between begin and end on the mix handle, and typed values go through a
 * temporary text editor. The free functions at the end build the padlock, the menu icons and the
 * cap.
 */
#include "editor/MixColumn.h"

#include "appkit/Brand.h"
#include "editor/Edits.h"
#include "editor/Theme.h"

#include <cmath>

namespace reverb::ui
{
namespace
{
constexpr float kJumpPx = 5.0f;     // a press further than this from the cap moves the value there
constexpr float kFineFactor = 0.1f; // Shift
constexpr float kFontPx = 13.0f;
constexpr float kLineDb[] = { -12.0f, -24.0f, -36.0f, -48.0f, -60.0f };
constexpr float kClipMarkPx = 4.0f;    // the clip mark's height at the top of a lane
constexpr float kLineFloorDb = -60.0f; // a held line at or below this is not drawn

// The value in the parameter's own units, not the normalised 0..1; 0 when the handle holds no
// parameter.
float valueOf (const params::Handle& handle)
{
    return handle.param != nullptr ? handle.param->convertFrom0to1 (handle.param->getValue()) : 0.0f;
}

// The box for the letter under a lane, 3 px wider on each side. paintLane draws in it and tipAt
// tests it, so the tip zone follows the letter.
juce::Rectangle<float> letterBox (juce::Rectangle<float> lane)
{
    return { lane.getX() - 3.0f, lane.getBottom() + 1.0f, lane.getWidth() + 6.0f, 10.0f };
}

// The caps size for a label in `width` px: the largest candidate whose line fits, else the last.
float capsSizeFor (const juce::String& text, float width, std::initializer_list<float> sizes, float tracking)
{
    // Takes the first size that fits, so the candidates must run from large to small, and the list
    // must not be empty because the fallback reads its last entry.
    for (const float size : sizes)
        if (theme::capsLine (text, size, tracking).getBoundingBox (0, -1, true).getWidth() <= width)
            return size;
    return *(sizes.end() - 1);
}
} // namespace

MixColumn::MixColumn (params::Handle mixHandle, params::Handle duckHandle)
    : mix (std::move (mixHandle)), duck (std::move (duckHandle))
{
}

// The typer holds this column as a listener. It is detached first, so that nothing the text editor
// does while being destroyed calls back into a column that is already going.
MixColumn::~MixColumn()
{
    if (typer != nullptr)
        typer->removeListener (this);
}

// Computed afresh on each call from the size and the two show flags. Nothing is cached, so there
// is no stored layout to bring up to date when either changes.
MixLayout MixColumn::layout() const noexcept
{
    return MixLayout::of ((float) getWidth(), (float) getHeight(), showWet, showLock);
}

float MixColumn::mixValue() const
{
    return valueOf (mix);
}

// Clamps to 0..100 before converting to the normalised value. It opens no gesture itself; the
// mouse handlers call it between begin and end.
void MixColumn::setMix (float percent)
{
    if (mix.param != nullptr)
        mix.param->setValueNotifyingHost (mix.param->convertTo0to1 (juce::jlimit (0.0f, 100.0f, percent)));
}

// Compares the parameters with the values last seen, stores the new ones and tells whether they
// differ. Because it stores them, a change is reported once: after a mouse edit has called it, the
// next refresh finds nothing new.
bool MixColumn::reread()
{
    const float m = mixValue();
    const float d = valueOf (duck);
    if (m == shownMix && d == shownDuck)
        return false;
    shownMix = m;
    shownDuck = d;
    return true;
}

// Keeps a copy of the meters from before the fold to find out what moved. A changed parameter
// repaints the whole column, which covers the lanes as well; otherwise only the rows that differ
// are repainted. Without a frame the meters stay as they are and ask for no repaint.
void MixColumn::refresh (const TelemetryFrame* frame, double dt)
{
    const auto before = meters;
    if (frame != nullptr)
        meters.fold (*frame, dt);
    if (reread())
        repaint();
    else if (! meters.drawsAs (before))
        repaintMeters (before);
}

// A lane's fill takes its gradient from the scale, not from its level, so a step changes only the rows between
// the old and new top of the fill, and those of the held line and the clip mark where they moved.
void MixColumn::repaintMeters (const views::Meters& before)
{
    constexpr float kFillReachPx = 4.0f; // the fill's rounded top, and a pixel of antialiasing
    constexpr float kLineReachPx = 3.0f; // the 1.5 px line, and a pixel of antialiasing either side
    const auto l = layout();
    const auto lane = [&] (juce::Rectangle<float> r, float rmsBefore, float rms, float lineBefore, float line,
                           bool clipBefore, bool clip)
    {
        // Marks the band between two heights, in either order, widened by reach. Heights of 110
        // and 100 with a reach of 4 mark the rows from 96 to 114; the extra pixel at each side
        // catches antialiased edges.
        const auto rows = [&] (float from, float to, float reach)
        {
            repaint (r.withTop (std::min (from, to) - reach)
                         .withBottom (std::max (from, to) + reach)
                         .expanded (1.0f, 0.0f)
                         .getSmallestIntegerContainer());
        };
        if (rms != rmsBefore)
            rows (l.meterY (rmsBefore), l.meterY (rms), kFillReachPx);
        // The old place has to be repainted to erase the line and the new one to draw it. They are
        // marked separately, as the rows between them have not changed on the line's account. A
        // line at the floor is not drawn and needs neither.
        if (line != lineBefore)
            for (const float shown : { lineBefore, line })
                if (shown > kLineFloorDb)
                    rows (l.meterY (shown), l.meterY (shown), kLineReachPx);
        if (clip != clipBefore)
            rows (r.getY(), r.getY() + kClipMarkPx, 1.0f);
    };
    // The same test as in paintLane and in Meters::drawsAs. All three must agree, or a clip mark
    // could change without its rows being repainted.
    const auto clipped = [] (float peak) { return peak > views::Meters::kClipDb; };
    lane (l.dryLane, before.dryRms, meters.dryRms, before.dryLine, meters.dryLine, clipped (before.dryPeak),
          clipped (meters.dryPeak));
    lane (l.wetLane, before.wetRms, meters.wetRms, before.wetLine, meters.wetLine, clipped (before.wetPeak),
          clipped (meters.wetPeak));
}

// Derives the live states, then stores and repaints only what the change calls for. WET ONLY
// counts only while its pill is shown, and it turns off both the bar and the padlock. With lock
// and pill shown, locked and wet-only both true, the result is wetOnly true and lockLive,
// lockEngaged and barLive false; locked itself stays true, so the lock is engaged again once WET
// ONLY goes off.
void MixColumn::setSwitches (bool newShowLock, bool newLocked, bool newShowWet, bool newWetOnly)
{
    const bool nowWetOnly = newWetOnly && newShowWet;
    const bool nowLockLive = newShowLock && ! nowWetOnly;
    const bool nowEngaged = nowLockLive && newLocked;
    const bool nowBarLive = ! nowWetOnly;

    // The bar can go dead in the middle of a drag. The gesture is ended here because mouseUp will
    // find dragging false and not end it, and an open typer is closed as its value can no longer
    // be edited.
    if (barLive && ! nowBarLive)
    {
        if (dragging)
            mix.end();
        dragging = false;
        closeTyper();
    }

    const bool relayout = newShowLock != showLock || newShowWet != showWet;
    const bool changed = relayout || newLocked != locked || nowWetOnly != wetOnly || nowLockLive != lockLive
                         || nowEngaged != lockEngaged || nowBarLive != barLive;
    showLock = newShowLock;
    locked = newLocked;
    showWet = newShowWet;
    wetOnly = nowWetOnly;
    lockLive = nowLockLive;
    lockEngaged = nowEngaged;
    barLive = nowBarLive;

    // The show flags are inputs of the layout, so an open typer has to be moved to its new place;
    // the flags must be stored before this call.
    if (relayout)
        resized();
    if (changed)
        repaint();
}

void MixColumn::resized()
{
    if (typer != nullptr)
        typer->setBounds (layout().typeIn.toNearestInt());
}

void MixColumn::mouseMove (const juce::MouseEvent& event)
{
    const auto l = layout();
    const auto p = event.position;
    // Parts that are not live get no hover, so a greyed bar or padlock does not light up under the
    // pointer. The pill stays live under WET ONLY, since it is the way back.
    const bool bar = barLive && l.barZone.contains (p);
    const bool lock = lockLive && l.lockClick.contains (p);
    const bool wet = showWet && l.pillClick.contains (p);
    if (bar == barHover && lock == lockHover && wet == wetHover)
        return;
    barHover = bar;
    lockHover = lock;
    wetHover = wet;
    repaint();
}

void MixColumn::mouseExit (const juce::MouseEvent&)
{
    if (! (barHover || lockHover || wetHover))
        return;
    barHover = lockHover = wetHover = false;
    repaint();
}

// Tests the zones in a fixed order: pill, padlock, value strip, bar. Only a press on the bar
// starts a gesture; the others return before begin is called.
void MixColumn::mouseDown (const juce::MouseEvent& event)
{
    const auto l = layout();
    const auto p = event.position;
    if (showWet && l.pillClick.contains (p))
    {
        if (onWetOnly)
            onWetOnly();
        // The column shows the new state at once instead of waiting for its owner. The flip starts
        // from wetOnly as it stands after the callback, so a callback that had already updated
        // this column would see its change turned back. The padlock below works the same way.
        setSwitches (showLock, locked, true, ! wetOnly);
        return;
    }
    if (showLock && l.lockClick.contains (p))
    {
        if (! lockLive)
            return; // greyed under WET ONLY: swallowed
        if (onLock)
            onLock();
        setSwitches (true, ! locked, showWet, wetOnly);
        return;
    }
    dragging = false;
    if (! barLive || mix.param == nullptr)
        return;
    if (l.valueStrip.contains (p))
    {
        openTyper();
        return;
    }
    if (! l.barZone.contains (p))
        return;

    dragging = true;
    pressY = p.y;
    mix.begin();
    // The value is read before any jump, so a press on the cap keeps the value and the drag goes
    // on from there. The cap is 10 px high and centred on the value, which is why a press up to 5
    // px from its centre counts as a grab.
    pressValue = mixValue();
    if (std::abs (p.y - l.valueY (pressValue)) > kJumpPx)
    {
        // Further out the value jumps to the pointer, and the drag is anchored to that new value.
        pressValue = l.valueAt (p.y);
        setMix (pressValue);
    }
    // Records the value just set, so that the next refresh does not repaint the column for it
    // again.
    reread();
    repaint();
}

void MixColumn::mouseDrag (const juce::MouseEvent& event)
{
    if (! dragging)
        return;
    const auto l = layout();
    // A column too small to have any bar height would divide by zero below.
    if (l.inner <= 0.0f)
        return;
    // Shift is read on every move and does not re-anchor: the bar answers where the pointer is.
    const float k = event.mods.isShiftDown() ? kFineFactor : 1.0f;
    // The value is worked out from the press, not from the last move. Pressed at 40 with an inner
    // height of 200, a move 20 px up gives 40 + 10 = 50, or 41 with Shift. The clamp sits in
    // setMix and leaves the anchor alone, so a pointer pulled past the end must come back that far
    // before the value moves again.
    setMix (pressValue - (event.position.y - pressY) / l.inner * 100.0f * k);
    if (reread())
        repaint();
}

void MixColumn::mouseUp (const juce::MouseEvent&)
{
    // Ends only a gesture that is still open: presses on the pill, the padlock or the value strip
    // began none, and setSwitches may already have ended this one.
    if (dragging)
        mix.end();
    dragging = false;
    repaint();
}

void MixColumn::mouseDoubleClick (const juce::MouseEvent& event)
{
    const auto l = layout();
    const auto p = event.position;
    // The value strip is left out because a click there opens the typer; a double click on it must
    // not reset the value.
    if (! barLive || mix.param == nullptr || l.valueStrip.contains (p) || ! l.barZone.contains (p))
        return;
    resetInGesture (mix);
    if (reread())
        repaint();
}

void MixColumn::openTyper()
{
    // One typer at a time: a further click on the strip leaves the open one and its text alone.
    if (typer != nullptr)
        return;
    typer = makeTyper (mix, kFontPx, inks.primary, *this);
    addAndMakeVisible (*typer);
    // Called directly to place the new typer, since the column's own size has not changed and JUCE
    // would not call it. The focus comes last because a component has to be showing to take it.
    resized();
    typer->grabKeyboardFocus();
}

void MixColumn::closeTyper()
{
    // The namespace is spelled out because the member function of the same name hides the free
    // one.
    ui::closeTyper (typer, *this, *this);
}

void MixColumn::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    // The text is copied out first, and editor is not touched again once closeTyper has been
    // called.
    const auto text = editor.getText();
    closeTyper();
    if (mix.param == nullptr)
        return;
    setFromText (mix, text);
    if (reread())
        repaint();
}

void MixColumn::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    closeTyper();
}

// Losing the focus drops the typed text just as Escape does; only Return writes it to the
// parameter.
void MixColumn::textEditorFocusLost (juce::TextEditor&)
{
    closeTyper();
}

// Picks the tip by the part under the pointer, testing the pill and the padlock first as mouseDown
// does. The lanes come before the value strip, and all that is left falls back to a tip that
// depends on whether the bar is live.
juce::String MixColumn::tipAt (juce::Point<float> p)
{
    const auto l = layout();
    if (showWet && l.pillClick.contains (p))
        return tipText (wetOnly ? 29 : 30);
    if (showLock && l.lockClick.contains (p))
        return tipText (! lockLive ? 27 : (locked ? 25 : 26));
    const auto near = [p] (juce::Rectangle<float> lane)
    { return lane.expanded (2.0f, 0.0f).contains (p) || letterBox (lane).expanded (2.0f, 0.0f).contains (p); };
    if (near (l.dryLane))
        return tipText (22);
    if (near (l.wetLane))
        return tipText (23);
    if (barLive && l.valueStrip.contains (p) && mix.param != nullptr)
        return tipText (20) + " " + mix.param->getCurrentValueAsText() + " - " + tipText (21);
    return tipText (barLive ? 24 : 28);
}

void MixColumn::paint (juce::Graphics& g)
{
    const auto l = layout();
    // A meter step repaints only the lanes: what lies wholly outside the clip is not drawn.
    const auto seen = [&g] (juce::Rectangle<float> r)
    { return g.clipRegionIntersects (r.getSmallestIntegerContainer().expanded (4)); };
    g.setColour (theme::textDim);
    if (seen (l.caption))
        theme::drawCaps (g, "MIX", l.caption, 11.0f, 0.12f, juce::Justification::centred);

    if (showWet && seen (l.pill))
    {
        // Leaves 3 px of the pill free on each side of the word.
        const float size = capsSizeFor ("WET", l.pill.getWidth() - 6.0f, { 9.0f, 8.5f, 8.0f }, 0.06f);
        juce::Colour captionInk;
        if (wetOnly)
        {
            g.setColour (wetHover ? theme::orange.brighter (0.3f) : theme::orange);
            g.fillRoundedRectangle (l.pill, 8.0f);
            captionInk = theme::bg;
        }
        else
        {
            captionInk = wetHover ? theme::text : theme::textDim;
            g.setColour (captionInk);
            g.drawRoundedRectangle (l.pill.reduced (0.5f), 8.0f, 1.0f);
        }
        g.setColour (captionInk);
        theme::drawCaps (g, "WET", l.pill.translated (0.0f, -0.5f), size, 0.06f, juce::Justification::centred);
    }

    if (showLock && seen (l.padlock))
    {
        juce::Colour ink;
        // A padlock that is not live is greyed whatever its state, yet its shape still follows
        // locked, so the setting stays readable under WET ONLY.
        if (! lockLive)
            ink = theme::textDim.withMultipliedAlpha (0.55f);
        else if (lockHover)
            ink = lockEngaged ? theme::orange.brighter (0.3f) : theme::text;
        else
            ink = lockEngaged ? theme::orange : theme::textDim;
        const auto lock = padlockIn (l.padlock, locked);
        g.setColour (ink);
        g.strokePath (lock.shackle,
                      juce::PathStrokeType (lock.stroke, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
        g.fillPath (lock.body);
        g.setColour (theme::bg);
        const auto centre = lock.body.getBounds().getCentre();
        g.fillEllipse (juce::Rectangle<float> (2.4f, 2.4f).withCentre (centre));
    }

    // The well.
    g.setColour (theme::well);
    g.fillRoundedRectangle (l.well, 6.0f);
    {
        juce::Graphics::ScopedSaveState state (g);
        juce::Path top;
        top.addRoundedRectangle (l.well.withHeight (std::min (8.0f, l.well.getHeight())), 6.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.45f), 0.0f, l.well.getY(),
                                                 juce::Colours::transparentBlack, 0.0f, l.well.getY() + 5.0f, false));
        g.fillPath (top);
    }
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.fillRect (l.well.getX() + 6.0f, l.well.getBottom() - 1.0f, std::max (0.0f, l.well.getWidth() - 12.0f), 1.0f);
    g.setColour (theme::line);
    g.drawRoundedRectangle (l.well, 6.0f, 1.0f);

    // Level ticks.
    const float tickX = l.well.getX() + 4.0f;
    const float tickW = std::max (0.0f, l.well.getWidth() - 8.0f);
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    // The 0 dB tick is brighter than the others, which follow in the line colour at steps of 12
    // dB.
    g.fillRect (tickX, l.meterY (0.0f), tickW, 1.0f);
    g.setColour (theme::line);
    for (const float db : kLineDb)
        g.fillRect (tickX, l.meterY (db), tickW, 1.0f);

    paintLane (g, l.dryLane, l, meters.dryRms, meters.dryPeak, meters.dryLine, true);
    paintLane (g, l.wetLane, l, meters.wetRms, meters.wetPeak, meters.wetLine, false);

    const bool hot = barLive && (dragging || barHover);
    // Drawn after the lanes because it lies across them, and without the clip test for the same
    // reason: a meter repaint underneath would otherwise cut into it. It is 10 px high around the
    // value and reaches 4 px beyond the well on both sides.
    paintFilledCap (g, { l.well.getX() - 4.0f, l.valueY (mixValue()) - 5.0f, l.well.getWidth() + 8.0f, 10.0f },
                    barLive ? theme::orange : theme::textDim.darker (0.4f), hot);

    if (mix.param != nullptr && seen (l.valueStrip))
    {
        g.setFont (vendrel::appkit::brand::textFont (kFontPx));
        g.setColour (barLive ? theme::text : theme::textDim);
        g.drawText (theme::bareValue (mix.param->getCurrentValueAsText()), l.valueStrip, juce::Justification::centred,
                    true);
    }
}

// Paints one lane from back to front: a faint ground, the level fill, the clip mark, the held line
// and the letter below.
void MixColumn::paintLane (juce::Graphics& g, juce::Rectangle<float> lane, const MixLayout& l, float rms, float peak,
                           float line, bool dry) const
{
    const auto ink = dry ? theme::dryInk : inks.primary;
    g.setColour (ink.withAlpha (0.1f));
    g.fillRect (lane);

    // The gradient is fixed to the whole scale and not to the fill's height, so a colour stands
    // for a level. repaintMeters depends on this when it repaints only the rows that were gained
    // or lost.
    const float bottom = l.meterY (-100.0f);
    const float top = l.meterY (0.0f);
    const auto hot = theme::orange.withAlpha (dry ? 0.7f : 1.0f);
    juce::ColourGradient fill (dry ? ink.withAlpha (0.12f) : ink.darker (0.8f).withAlpha (0.55f), 0.0f, bottom, hot,
                               0.0f, top, false);
    // On the scale whose last twelfth is 5 dB, the stop at 0.5 lies at -30 dB and the one at 0.75
    // at -15 dB.
    fill.addColour (0.5, dry ? ink.withAlpha (0.26f) : ink.withAlpha (0.85f));
    fill.addColour (0.75, dry ? ink.withAlpha (0.34f) : ink.brighter (0.45f));
    fill.addColour (0.9166667, hot); // the top 5 dB of the scale are orange
    {
        juce::Graphics::ScopedSaveState state (g);
        // The fill runs 3 px past the lane's bottom and is clipped there, so only its top corners
        // look rounded.
        g.reduceClipRegion (lane.toNearestInt());
        g.setGradientFill (fill);
        const float y = l.meterY (rms);
        g.fillRoundedRectangle (lane.withTop (y).withBottom (lane.getBottom() + 3.0f), 2.5f);
    }
    if (peak > views::Meters::kClipDb)
    {
        g.setColour (avs::clipInk);
        g.fillRect (lane.withHeight (kClipMarkPx));
    }
    // The same floor as in repaintMeters, which skips the rows of a line that is not drawn.
    if (line > kLineFloorDb)
    {
        g.setColour (juce::Colours::white.withAlpha (0.85f));
        g.fillRect (lane.getX(), l.meterY (line), lane.getWidth(), 1.5f);
    }

    g.setColour (theme::textDim);
    theme::drawCaps (g, dry ? "D" : "W", letterBox (lane), 8.0f, 0.06f, juce::Justification::centred);
}

// Builds the padlock in proportion to r; the body is to be filled and the shackle stroked with the
// returned width. In a 12 x 16 box the stroke is 1.8, the body starts at y 7.68 and the arc has a
// radius of 3.6. Its centre is at y 6.42 when closed and 4.5 when open.
Padlock padlockIn (juce::Rectangle<float> r, bool closed)
{
    Padlock lock;
    lock.stroke = std::max (1.2f, 0.15f * r.getWidth());
    const float bodyTop = r.getY() + 0.48f * r.getHeight();
    lock.body.addRoundedRectangle (r.withTop (bodyTop), 0.14f * r.getWidth());

    const float c = 0.3f * r.getWidth();
    const float cx = r.getCentreX();
    const float arcY = r.getY() + lock.stroke / 2.0f + c + (closed ? 0.12f * r.getHeight() : 0.0f);
    lock.shackle.startNewSubPath (cx - c, bodyTop);
    lock.shackle.lineTo (cx - c, arcY);
    // JUCE measures these angles clockwise from the top, so the arc runs from the left leg over
    // the top to the right one.
    lock.shackle.addCentredArc (cx, arcY, c, c, 0.0f, -juce::MathConstants<float>::halfPi,
                                juce::MathConstants<float>::halfPi);
    // When open, the right leg stops short of the body: in the 12 x 16 box it ends at 4.5 + 0.35 *
    // 3.18, about 5.6, above the body's top at 7.68.
    lock.shackle.lineTo (cx + c, closed ? bodyTop : arcY + 0.35f * (bodyTop - arcY));
    return lock;
}

// Makes the icon as one path with one fill, so strokes are first turned into outlines that can be
// filled. The shackle is closed in both states; only the body differs, solid with a tick cut out
// or drawn as an outline.
std::unique_ptr<juce::DrawablePath> lockMenuIcon (bool ticked, juce::Colour colour)
{
    const auto lock = padlockIn ({ 0.0f, 0.0f, 12.0f, 16.0f }, true);
    juce::Path icon;
    juce::PathStrokeType (lock.stroke).createStrokedPath (icon, lock.shackle);
    if (ticked)
    {
        const auto b = lock.body.getBounds();
        juce::Path tick;
        tick.startNewSubPath (b.getRelativePoint (0.24f, 0.5f));
        tick.lineTo (b.getRelativePoint (0.43f, 0.74f));
        tick.lineTo (b.getRelativePoint (0.78f, 0.28f));
        juce::Path cut;
        juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered).createStrokedPath (cut, tick);
        icon.addPath (lock.body);
        icon.addPath (cut); // even-odd: the mark is cut out of the body
    }
    else
    {
        juce::Path outline;
        juce::PathStrokeType (1.2f).createStrokedPath (outline, lock.body);
        icon.addPath (outline);
    }
    icon.setUsingNonZeroWinding (false);
    auto drawable = std::make_unique<juce::DrawablePath>();
    drawable->setPath (icon);
    drawable->setFill (colour);
    return drawable;
}

std::unique_ptr<juce::DrawablePath> wetOnlyMenuIcon (bool on, juce::Colour colour)
{
    const juce::Rectangle<float> pill (0.0f, 4.0f, 16.0f, 8.0f);
    juce::Path icon;
    if (on)
    {
        icon.addRoundedRectangle (pill, 4.0f);
        // The dot lies inside the solid pill, so the even-odd rule set below cuts it out as a hole
        // at the right end. In the off state it lies in the empty middle of the outline and is
        // filled, at the left end.
        icon.addEllipse (9.5f, 5.5f, 5.0f, 5.0f);
    }
    else
    {
        juce::Path outline;
        outline.addRoundedRectangle (pill, 4.0f);
        juce::PathStrokeType (1.2f).createStrokedPath (icon, outline);
        icon.addEllipse (1.5f, 5.5f, 5.0f, 5.0f);
    }
    icon.setUsingNonZeroWinding (false);
    auto drawable = std::make_unique<juce::DrawablePath>();
    drawable->setPath (icon);
    drawable->setFill (colour);
    return drawable;
}

// Layers the cap from the bottom up: two shadows, the shaded face, a light edge at the top and a
// dark groove across the middle. The lower shadow reaches 3 px below r, so a repaint has to cover
// more than r itself. The widths are clamped so that a narrow cap gets no negative rectangle.
void paintFilledCap (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c, bool hot)
{
    constexpr float radius = 3.5f;
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillRoundedRectangle (r.translated (0.0f, 1.0f), radius);
    g.setColour (juce::Colours::black.withAlpha (0.2f));
    g.fillRoundedRectangle (r.translated (0.0f, 3.0f), radius);
    g.setGradientFill (juce::ColourGradient (c.brighter (hot ? 0.35f : 0.12f), 0.0f, r.getY(),
                                             c.darker (hot ? 0.25f : 0.45f), 0.0f, r.getBottom(), false));
    g.fillRoundedRectangle (r, radius);
    g.setColour (juce::Colours::white.withAlpha (hot ? 0.45f : 0.32f));
    g.fillRect (r.getX() + 3.0f, r.getY() + 1.0f, std::max (0.0f, r.getWidth() - 6.0f), 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRect (r.getX() + 5.0f, r.getCentreY() - 1.0f, std::max (0.0f, r.getWidth() - 10.0f), 2.0f);
}
} // namespace reverb::ui
