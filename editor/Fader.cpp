/*
 * Turns presses, drags, wheel steps and typed text into edits of one parameter, and paints the
 * fader from that parameter's current value. The pointer arithmetic and the one-shot gestures of
 * wheel, reset and typing come from editor/Edits; a drag instead spans several events, and
 * `dragging` tells the move and release handlers that a press began one. Painting asks the
 * parameter itself, while shownValue only lets refresh decide whether a repaint is due. With a
 * null handle.param the fader draws nothing and edits nothing.
 */
#include "editor/Fader.h"

#include "appkit/Brand.h"
#include "editor/Edits.h"
#include "editor/Theme.h"
#include "editor/Tips.h"

namespace reverb::ui
{
namespace
{
constexpr int kLabelBand = 20;  // the caption's height at the top
constexpr int kTrackTop = 24;   // the track starts here
constexpr int kBelowTrack = 28; // from the track's end to the bottom
constexpr float kTrackWidth = 5.0f;
constexpr int kValueStrip = 22;   // the value's height at the bottom
constexpr float kMinSpan = 40.0f; // drag travel for the whole range on a short fader
constexpr float kLabelTracking = 0.12f;
// Paint takes the first size that fits, so this list and kValueSizes must run from large to small.
constexpr float kLabelSizes[] = { 11.0f, 10.5f, 10.0f, 9.5f, 9.0f };
constexpr float kSmallestLabel = 8.5f;
constexpr float kValueSizes[] = { 13.0f, 12.5f, 12.0f, 11.5f, 11.0f, 10.5f, 10.0f };
constexpr float kSmallestValue = 9.5f;
constexpr float kTyperFontSize = 13.0f;
// Equals tipId's initial value in the header. The two must change together, or a fader without a
// tip would look up a table row instead of showing its label.
constexpr int kNoRow = 49;

struct Geometry
{
    int top, length, stripHeight;
    float x;
};

// Divides the height from the top down: at 200 px the track starts at 24 and is 148 long, which
// leaves 28 below it. Each part is capped by what remains, so at 52 px or less the track has
// length 0 rather than a negative one. The 5 is kTrackWidth and must follow it.
Geometry geometryOf (int width, int height)
{
    const int top = juce::jmin (height, kTrackTop);
    const int length = (height - top) - juce::jmin (height - top, kBelowTrack);
    return { top, length, juce::jmin (height, kValueStrip), static_cast<float> (width - 5) / 2.0f };
}
} // namespace

void paintCap (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour ink, bool active)
{
    constexpr float corner = 3.0f;
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle (r.translated (0.0f, 1.0f), corner);
    g.setColour (juce::Colours::black.withAlpha (0.18f));
    g.fillRoundedRectangle (r.translated (0.0f, 3.0f), corner);

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (active ? 0xff3e3b4b : 0xff34323f), r.getY(),
                                                       juce::Colour (0xff1a1922), r.getBottom()));
    g.fillRoundedRectangle (r, corner);

    g.setColour (juce::Colours::white.withAlpha (active ? 0.32f : 0.22f));
    // Cut to a whole pixel so that the one-pixel highlight stays sharp while the cap moves by
    // fractions: a top of 30.6 gives row 31.
    const auto row = static_cast<float> (static_cast<int> (r.getY()) + 1);
    g.fillRect (juce::Rectangle<float> (r.getX() + 2.0f, row, r.getWidth() - 4.0f, 1.0f));

    g.setColour (active ? ink.brighter (0.3f) : ink);
    g.fillRect (
        juce::Rectangle<float> (r.getX() + 3.0f, r.getY() + (r.getHeight() - 2.0f) / 2.0f, r.getWidth() - 6.0f, 2.0f));
}

Fader::Fader (params::Handle parameter, const juce::String& caption, juce::Colour ink)
    : handle (std::move (parameter)), label (caption), colour (ink)
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

Fader::~Fader()
{
    // The field is a member and is destroyed after this body has run; without this, a callback
    // during its destruction would reach a fader already half gone.
    if (typer != nullptr)
        typer->removeListener (this);
}

juce::Rectangle<int> Fader::valueStrip() const
{
    const int strip = juce::jmin (getHeight(), kValueStrip);
    return { 0, getHeight() - strip, getWidth(), strip };
}

// The 52 is kTrackTop plus kBelowTrack, so from 92 px of height up the span is the track's length
// and the cap keeps pace with the pointer. On a shorter fader the floor of 40 makes the pointer
// travel further than the cap: at 80 px the track is only 28 long.
float Fader::span() const
{
    return juce::jmax (kMinSpan, static_cast<float> (getHeight() - 52));
}

void Fader::refresh()
{
    auto* p = handle.param;
    if (p == nullptr)
        return;
    // A parameter's text follows from its value alone, so it is read again only when the value moved.
    const float value = p->getValue();
    if (value == shownValue)
        return;
    shownValue = value;
    shownText = p->getCurrentValueAsText();
    repaint();
}

void Fader::rebind (params::Handle parameter)
{
    if (dragging)
    {
        dragging = false;
        if (onDrag)
            onDrag (false);
    }
    // Closed before the handle changes, so text typed for the old parameter is dropped and cannot
    // land on the new one.
    closeTyper();
    handle = std::move (parameter);
    // Lies outside the normalised range 0..1, so the refresh below takes any value of the new
    // parameter as a change and reads its text.
    shownValue = -1.0f;
    shownText.clear();
    refresh();
    // Needed when the new handle has no parameter: refresh then returns early, and the old picture
    // would stay.
    repaint();
}

void Fader::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
    if (onHover)
        onHover (true);
}

void Fader::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
    if (onHover)
        onHover (false);
}

void Fader::mouseDown (const juce::MouseEvent& e)
{
    // Runs before the handle is looked at, so the checks below see whatever state the callback
    // leaves.
    if (beforeEdit)
        beforeEdit();
    if (handle.param == nullptr)
        return;

    // A press here starts no drag and opens no gesture; `dragging` stays false, so the moves and
    // the release that follow are ignored.
    if (valueStrip().contains (e.getPosition()))
    {
        openTyper();
        return;
    }

    dragging = true;
    // Value, y and Shift state form the anchor that dragTo measures from; it moves the anchor
    // itself when Shift changes during the drag.
    fine = e.mods.isShiftDown();
    dragStartValue = handle.param->getValue();
    dragStartY = e.position.y;
    handle.begin();
    if (onDrag)
        onDrag (true);
    repaint();
}

void Fader::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;
    // With a span of 148 and a start at 0.5, moving up 37 px gives 0.75, or 0.525 with Shift held
    // throughout.
    dragTo (handle, e, span(), dragStartValue, dragStartY, fine);
    refresh();
}

void Fader::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;
    dragging = false;
    handle.end();
    if (onDrag)
        onDrag (false);
    repaint();
}

// JUCE reports a double-click after the second release, so the drag gesture of that press has
// ended and the reset opens its own. The value strip is left out because a press there is for
// typing.
void Fader::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (beforeEdit)
        beforeEdit();
    auto* p = handle.param;
    if (p == nullptr || typer != nullptr || valueStrip().contains (e.getPosition()))
        return;
    resetInGesture (handle);
    refresh();
}

void Fader::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (beforeEdit)
        beforeEdit();
    const float step = wheelStep (e, wheel);
    if (step == 0.0f || handle.param == nullptr)
        return;
    // The sum may leave the range, since setInGesture clamps it: 0.99 plus 0.02 ends at 1.
    setInGesture (handle, handle.param->getValue() + step);
    refresh();
}

void Fader::openTyper()
{
    typer = makeTyper (handle, kTyperFontSize, colour, *this);
    addAndMakeVisible (*typer);
    // Places the new field through the same code that follows a later change of size. It must be
    // on screen before the next line, as JUCE gives the focus only to a showing component.
    resized();
    typer->grabKeyboardFocus();
}

void Fader::closeTyper()
{
    ui::closeTyper (typer, *this, *this);
}

void Fader::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    // Copied first, because closing gives the field away. If the text holds no value the parameter
    // stays as it is, and the repaint that follows the closing brings the old value back.
    const auto text = editor.getText();
    closeTyper();
    if (handle.param != nullptr)
        setFromText (handle, text);
    refresh();
}

void Fader::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    closeTyper();
}

// Losing the focus discards the text, as Escape does. Closing removes the listener before it moves
// the focus, so it does not call back into here.
void Fader::textEditorFocusLost (juce::TextEditor&)
{
    closeTyper();
}

void Fader::resized()
{
    if (typer == nullptr)
        return;
    const auto strip = valueStrip();
    typer->setBounds (2, strip.getY() + 1, juce::jmax (0, getWidth() - 4), juce::jmax (0, strip.getHeight() - 2));
}

juce::String Fader::getTooltip()
{
    auto* p = handle.param;
    if (p == nullptr)
        return {};
    const auto tip = tipId == kNoRow ? label : tipText (tipId);
    return tip + " " + p->getCurrentValueAsText();
}

void Fader::paint (juce::Graphics& g)
{
    auto* p = handle.param;
    if (p == nullptr)
        return;

    const int width = getWidth();
    const int height = getHeight();
    const auto geo = geometryOf (width, height);
    const bool active = hovered || dragging;
    const auto textColour = active ? theme::text : theme::textDim;
    const auto top = static_cast<float> (geo.top);
    const auto length = static_cast<float> (geo.length);

    // Caption, shrunk until it fits.
    const auto caption = label.toUpperCase();
    // Stands when none of the larger sizes fits; the caption may then be wider than the fader.
    float labelSize = kSmallestLabel;
    for (const float size : kLabelSizes)
        if (theme::capsLine (caption, size, kLabelTracking).getBoundingBox (0, -1, true).getWidth()
            <= static_cast<float> (width - 4))
        {
            labelSize = size;
            break;
        }
    g.setColour (textColour);
    theme::drawCaps (g, caption,
                     { 0.0f, 0.0f, static_cast<float> (width), static_cast<float> (juce::jmin (height, kLabelBand)) },
                     labelSize, kLabelTracking, juce::Justification::centred);

    // The well.
    const juce::Rectangle<float> well (geo.x - 3.0f, top - 3.0f, 11.0f, juce::jmax (0.0f, length + 6.0f));
    g.setColour (theme::well);
    g.fillRoundedRectangle (well, 5.0f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRect (juce::Rectangle<float> (geo.x - 1.0f, static_cast<float> (static_cast<int> (top - 2.0f)), 7.0f, 1.0f));
    g.setColour (theme::line);
    g.drawRoundedRectangle (well, 5.0f, 1.0f);

    // The lit track, from the bottom up to the value.
    const float value = p->getValue();
    // The y axis runs downward, so the value is taken off the track's lower end: at 200 px of
    // height, 0.25 puts the cap's centre at 172 - 37 = 135.
    const float capY = top + length - length * value;
    if (value > 0.0f)
    {
        // Clipping to the rounded track gives the fill round lower corners and a flat top edge.
        // The scope ends before the cap is drawn, as the cap is wider than the track and would be
        // cut.
        const juce::Graphics::ScopedSaveState clipped (g);
        juce::Path track;
        track.addRoundedRectangle (geo.x, top, kTrackWidth, length, 3.0f);
        g.reduceClipRegion (track);
        // The gradient covers the whole track, not just the lit part, so the colour at a given
        // height stays the same as the value moves.
        g.setGradientFill (juce::ColourGradient::vertical (colour.withAlpha (0.55f), top + length, colour, top));
        g.fillRect (juce::Rectangle<float> (geo.x, capY, kTrackWidth, juce::jmax (0.0f, top + length - capY)));
    }

    paintCap (g, { geo.x - 7.0f, capY - 5.0f, 19.0f, 10.0f }, colour, active);

    // The open field lies over the value strip and shows the text itself.
    if (typer != nullptr)
        return;
    const auto valueText = theme::bareValue (p->getCurrentValueAsText());
    auto font = vendrel::appkit::brand::textFont (kSmallestValue);
    for (const float size : kValueSizes)
    {
        const auto tried = vendrel::appkit::brand::textFont (size);
        if (tried.getStringWidthFloat (valueText) <= static_cast<float> (width - 2))
        {
            font = tried;
            break;
        }
    }
    g.setFont (font);
    g.setColour (textColour);
    g.drawText (valueText, valueStrip(), juce::Justification::centred, true);
}
} // namespace reverb::ui
