/*
 * Draws a text button with a small down arrow at its right and calls onClick when the mouse is
 * released over it. Entering and leaving only ask for a repaint; paint picks the hover or normal
 * colour from the component's own mouse state. width() and paint() take the same font, so the
 * width reported fits the text drawn.
 */
#include "editor/ReverbEditor.h"

#include "appkit/Fonts.h"

#include <algorithm>
#include <cmath>

namespace reverb
{
namespace
{
constexpr float kFontHeightPx = 11.0f;
constexpr int kArrowRoomPx = 14;      // what width() adds to the text for the arrow and its gap
constexpr float kArrowAreaPx = 10.0f; // the arrow's square at the right, at most the button's width
} // namespace

ReverbEditor::InputButton::InputButton()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

ReverbEditor::InputButton::~InputButton() = default;

void ReverbEditor::InputButton::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void ReverbEditor::InputButton::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void ReverbEditor::InputButton::mouseUp (const juce::MouseEvent& e)
{
    // A release outside the button cancels the click, and an empty onClick is skipped.
    if (onClick && getLocalBounds().contains (e.getPosition()))
        onClick();
}

void ReverbEditor::InputButton::paint (juce::Graphics& g)
{
    g.setColour (isMouseOverOrDragging() ? hover : normal);
    g.setFont (font());
    const auto area = getLocalBounds().toFloat();
    const float arrow = std::min (area.getWidth(), kArrowAreaPx);
    g.drawText (text, area.withTrimmedRight (arrow), juce::Justification::centredLeft, true);

    const float cx = area.getRight() - arrow + arrow / 2.0f;
    const float cy = area.getCentreY();
    juce::Path triangle;
    triangle.addTriangle (cx - 3.5f, cy - 1.5f, cx + 3.5f, cy - 1.5f, cx, cy + 2.5f);
    g.fillPath (triangle);
}

int ReverbEditor::InputButton::width() const
{
    const auto f = font();
    // Texts narrower than IN 88 give the same width as it does. A widest text of 40.2 px gives 41
    // + 14 = 55, of which paint leaves 45 to the text.
    const float widest = std::max (f.getStringWidthFloat (text), f.getStringWidthFloat ("IN 88"));
    return static_cast<int> (std::ceil (widest)) + kArrowRoomPx;
}

juce::Font ReverbEditor::InputButton::font()
{
    return vendrel::appkit::makeFont ({ nullptr, kFontHeightPx, true });
}
} // namespace reverb
