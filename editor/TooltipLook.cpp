/*
 * Measures, places and paints tooltip boxes. Bounds and drawing both go through layout with the
 * same font and wrap width, so the painted text breaks into the same lines that were measured. No
 * layout is kept between the two calls.
 */
#include "editor/TooltipLook.h"

#include "appkit/Brand.h"
#include "editor/Theme.h"

#include <cmath>

namespace reverb::ui
{
namespace
{
constexpr float kTextHeight = 13.0f;
constexpr float kMaxTextWidth = 300.0f;
constexpr int kPadX = 9; // around the text, each side
constexpr int kPadY = 6;
constexpr int kGapRight = 24; // pointer to the tip's left edge when it opens to the right
constexpr int kGapLeft = 12;  // tip's right edge to the pointer when it opens to the left
constexpr int kGapY = 6;
constexpr float kCorner = 5.0f;
} // namespace

TooltipLook::~TooltipLook() = default;

juce::TextLayout TooltipLook::layout (const juce::String& text, juce::Colour colour)
{
    juce::AttributedString string;
    string.setJustification (juce::Justification::topLeft);
    string.setWordWrap (juce::AttributedString::byWord);
    string.append (text, vendrel::appkit::brand::textFont (kTextHeight), colour);
    juce::TextLayout result;
    result.createLayout (string, kMaxTextWidth);
    return result;
}

juce::Rectangle<int> TooltipLook::getTooltipBounds (const juce::String& text, juce::Point<int> pointer,
                                                    juce::Rectangle<int> area)
{
    // The colour has no effect on the size; only the measurements are used here.
    const auto laidOut = layout (text, juce::Colours::black);
    // Rounded up so the box is never narrower than its text: 100.2 px of text plus 18 of padding
    // gives 119.
    const int width = static_cast<int> (std::ceil (laidOut.getWidth() + 2 * kPadX));
    const int height = static_cast<int> (std::ceil (laidOut.getHeight() + 2 * kPadY));

    const int centreX = area.getX() + area.getWidth() / 2;
    const int centreY = area.getY() + area.getHeight() / 2;
    // With an area from 0 to 1000 and a width of 118, a pointer at 300 puts the left edge at 324,
    // and one at 900 puts it at 770. A pointer exactly on the centre opens right.
    const int x = pointer.x <= centreX ? pointer.x + kGapRight : pointer.x - width - kGapLeft;
    const int y = pointer.y <= centreY ? pointer.y + kGapY : pointer.y - height - kGapY;

    // The zero floor keeps each upper limit from falling below its lower one, as jlimit requires.
    // A tip larger than the area is pinned to its left or top edge and cut to the area's size.
    return { juce::jlimit (area.getX(), area.getX() + juce::jmax (0, area.getWidth() - width), x),
             juce::jlimit (area.getY(), area.getY() + juce::jmax (0, area.getHeight() - height), y),
             juce::jmin (width, area.getWidth()), juce::jmin (height, area.getHeight()) };
}

void TooltipLook::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);
    g.setColour (theme::panelHi);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, kCorner);
    g.setColour (theme::lineHi);
    // Inset by half a pixel because the stroke is centred on its path, which keeps the 1 px
    // outline inside the box.
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), kCorner, 1.0f);
    layout (text, theme::text)
        .draw (g, { static_cast<float> (kPadX), static_cast<float> (kPadY), juce::jmax (0.0f, w - 2 * kPadX),
                    juce::jmax (0.0f, h - 2 * kPadY) });
}
} // namespace reverb::ui
