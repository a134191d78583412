/*
 * Turns Alt-drags, Alt-wheel steps and double-clicks into edits of one parameter, and draws the
 * knob straight from that parameter's current value. A drag opens a gesture on the handle at the
 * press and closes it at the release; the start value and start height stored between the two are
 * the base of each move. After an edit, refresh compares the parameter with the last value it saw,
 * and a difference leads to a repaint and a new readout.
 */
#include "editor/TrimPot.h"

#include "editor/Edits.h"
#include "editor/Theme.h"

#include <cmath>

namespace reverb::ui
{
namespace
{
constexpr float kSpanPx = 160.0f;          // Alt-drag travel for the whole range
constexpr float kSweep = 4.712389f;        // 270 degrees
constexpr float kStartAngle = -2.3561945f; // -135 degrees, clockwise from straight up
constexpr float kSlotRadius = 4.03f;
} // namespace

TrimPot::TrimPot (params::Handle parameter, const juce::String& name, juce::Colour ink)
    : handle (std::move (parameter)), label (name), colour (ink)
{
}

TrimPot::~TrimPot() = default;

void TrimPot::report (bool show)
{
    if (onReadout)
        onReadout (label, handle.param->getCurrentValueAsText(), show);
}

void TrimPot::refresh()
{
    const float value = handle.param->getValue();
    // shownValue starts at -1, outside a parameter's 0 to 1 range, so the first call gets past
    // this test.
    if (value == shownValue)
        return;
    shownValue = value;
    repaint();
    if (hovered || dragging)
        report (true);
}

void TrimPot::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
    report (true);
}

void TrimPot::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
    if (! dragging)
        report (false); // a drag that leaves keeps the readout
}

void TrimPot::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isAltDown())
        return;
    // Alt is tested at the press; from here mouseDrag and mouseUp go by this flag, so letting go
    // of Alt mid-drag does not leave the gesture open.
    dragging = true;
    fine = e.mods.isShiftDown();
    dragStartValue = handle.param->getValue();
    dragStartY = e.position.y;
    handle.begin();
    report (true);
}

void TrimPot::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;
    dragTo (handle, e, kSpanPx, dragStartValue, dragStartY, fine);
    refresh();
}

void TrimPot::mouseUp (const juce::MouseEvent&)
{
    // A press without Alt began no gesture, so its release must not end one.
    if (! dragging)
        return;
    dragging = false;
    handle.end();
    report (hovered);
}

void TrimPot::mouseDoubleClick (const juce::MouseEvent&)
{
    resetInGesture (handle);
    refresh();
}

void TrimPot::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const float step = wheelStep (e, wheel);
    if (step == 0.0f || ! e.mods.isAltDown())
        return;
    setInGesture (handle, handle.param->getValue() + step);
    refresh();
}

void TrimPot::paint (juce::Graphics& g)
{
    const auto centre = getLocalBounds().toFloat().getCentre();
    const float cx = centre.x, cy = centre.y;
    const bool active = hovered || dragging;

    g.setColour (juce::Colours::black.withAlpha (0.85f));
    g.fillEllipse (cx - 6.5f, cy - 6.5f, 13.0f, 13.0f);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black, cy - 6.5f, theme::lineHi, cy + 6.5f));
    g.drawEllipse (cx - 6.0f, cy - 6.0f, 12.0f, 12.0f, 1.0f);
    g.setColour (theme::panelHi.brighter (active ? 0.3f : 0.12f));
    g.fillEllipse (cx - 4.3f, cy - 4.3f, 8.6f, 8.6f);

    // Half way, 0.5 * 4.712389 - 2.3561945 is 0: the pointer stands straight up.
    const float angle = handle.param->getValue() * kSweep + kStartAngle;
    const juce::Point<float> tip (cx + kSlotRadius * std::sin (angle), cy - kSlotRadius * std::cos (angle));
    g.setColour (juce::Colours::black.withAlpha (0.9f));
    g.drawLine ({ tip, { 2.0f * cx - tip.x, 2.0f * cy - tip.y } }, 1.8f);
    g.setColour (active ? colour.brighter (0.3f) : colour);
    g.fillEllipse (tip.x - 1.2f, tip.y - 1.2f, 2.4f, 2.4f);
}
} // namespace reverb::ui
