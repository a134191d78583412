/*
 * Draws a power glyph whose ink and halo follow two flags, the caller's lit and the pointer's
 * hovered, and calls onClick when a press is let go over the button; it never changes lit itself,
 * so the owner sets it and repaints.
 */
#include "editor/PowerButton.h"

#include "editor/Theme.h"

namespace reverb::ui
{
namespace
{
constexpr float kRadius = 0.3f;   // of the smaller side
constexpr float kArcStart = 0.7f; // radians clockwise from straight up: a 1.4 rad gap at the top
// A full turn less kArcStart, 6.2831853 - 0.7, so the gap is even on both sides of the top.
constexpr float kArcEnd = 5.5831857f;
constexpr float kStrokeWidth = 1.7f;
constexpr float kHaloDiameter = 3.2f; // of the radius
} // namespace

PowerButton::PowerButton()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

PowerButton::~PowerButton() = default;

void PowerButton::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void PowerButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void PowerButton::mouseUp (const juce::MouseEvent& e)
{
    // The release comes here wherever the pointer is by then, so dragging off before letting go
    // cancels the click.
    if (getLocalBounds().contains (e.getPosition()) && onClick)
        onClick();
}

void PowerButton::paint (juce::Graphics& g)
{
    const auto centre = getLocalBounds().toFloat().getCentre();
    const float radius = kRadius * static_cast<float> (juce::jmin (getWidth(), getHeight()));

    if (lit)
    {
        const float halo = kHaloDiameter * radius;
        g.setColour (theme::orange.withAlpha (hovered ? 0.22f : 0.16f));
        g.fillEllipse (juce::Rectangle<float> (halo, halo).withCentre (centre));
    }

    juce::Path glyph;
    glyph.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, kArcStart, kArcEnd, true);
    // The stem passes through the arc's gap.
    glyph.startNewSubPath (centre.x, centre.y - 1.15f * radius);
    glyph.lineTo (centre.x, centre.y - 0.15f * radius);

    const auto ink =
        lit ? (hovered ? theme::orange.brighter (0.25f) : theme::orange) : (hovered ? theme::text : theme::textDim);
    g.setColour (ink);
    g.strokePath (glyph,
                  juce::PathStrokeType (kStrokeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace reverb::ui
