/*
 * Draws a gear-shaped button and turns a mouse release into a callback. Entering and leaving set
 * one hover flag and ask for a repaint; paint rebuilds the outline from the current size and takes
 * its colour from that flag.
 */
#include "editor/GearButton.h"

#include "editor/Theme.h"

#include <cmath>

namespace reverb::ui
{
namespace
{
constexpr float kTipRadius = 0.34f;  // of the smaller side
constexpr float kRootRadius = 0.72f; // of the tip radius
constexpr float kHoleRadius = 0.32f; // of the tip radius
constexpr float kToothDegrees = 22.5f;
} // namespace

GearButton::GearButton()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

GearButton::~GearButton() = default;

void GearButton::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void GearButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void GearButton::mouseUp (const juce::MouseEvent& e)
{
    // JUCE sends the release to the component that took the press, so dragging off the button
    // before letting go cancels the click.
    if (getLocalBounds().contains (e.getPosition()) && onClick)
        onClick();
}

void GearButton::paint (juce::Graphics& g)
{
    const auto centre = getLocalBounds().toFloat().getCentre();
    const float tip = kTipRadius * static_cast<float> (juce::jmin (getWidth(), getHeight()));
    const float root = kRootRadius * tip;
    const auto at = [centre] (float degrees, float radius)
    {
        const float a = juce::degreesToRadians (degrees);
        // Zero degrees is twelve o'clock and angles run clockwise, since y grows downwards.
        return juce::Point<float> (centre.x + radius * std::sin (a), centre.y - radius * std::cos (a));
    };

    // Eight flat teeth at the tip radius, 22.5 degrees wide, with valleys as wide at the root radius.
    juce::Path gear;
    gear.startNewSubPath (at (0.0f, tip));
    gear.lineTo (at (kToothDegrees, tip));
    for (int i = 1; i <= 15; ++i)
    {
        // Odd steps are valleys, even ones teeth: i = 1 drops to the root at 22.5 degrees and runs
        // to 45, and i = 15 ends at 360.
        const float radius = i % 2 == 1 ? root : tip;
        gear.lineTo (at (kToothDegrees * static_cast<float> (i), radius));
        gear.lineTo (at (kToothDegrees * static_cast<float> (i + 1), radius));
    }
    gear.closeSubPath();
    const float hole = kHoleRadius * tip;
    gear.addEllipse (centre.x - hole, centre.y - hole, 2.0f * hole, 2.0f * hole);
    // The even-odd rule turns the ellipse inside the outline into a hole.
    gear.setUsingNonZeroWinding (false);

    g.setColour (hovered ? theme::text : theme::textDim);
    g.fillPath (gear);
}
} // namespace reverb::ui
