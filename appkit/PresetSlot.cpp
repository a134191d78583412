/*
 * Draws and measures letter-spaced text, and builds from it the preset slot: two arrows, a name
 * button and the dot for unsaved edits. Labels are measured with the font and tracking they are
 * painted with. A new model enters through setPresets, which measures the labels; the header then
 * sets nameLimit and calls resized, which fixes the name's width and the dot's place. Clicks leave
 * through the stored actions, the arrows passing on the step that presetmenu::neighbour works out
 * from the last model.
 */
#include "appkit/PresetSlot.h"

#include "appkit/Fonts.h"
#include "appkit/ProductCard.h"

#include <algorithm>
#include <cmath>

namespace vendrel::appkit::chrome
{
namespace
{
constexpr float kPrefixGap = 0.45f; // between prefix and label, per pixel of font height
constexpr int kArrowWidth = 18;
constexpr int kNameX = 40;
constexpr int kNameInsetY = 4;
constexpr int kLabelPad = 4;
constexpr float kDotSize = 4.0f;
constexpr float kDotFontHeight = 12.0f;

/** Laid out in one line with glyph i moved right by i times the letter spacing. */
juce::GlyphArrangement trackedGlyphs (const juce::String& text, const juce::Font& font, float spacing)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // Glyph 0 stays put. With a spacing of 0.72, glyph 1 moves by 0.72 and glyph 2 by 1.44, so
    // each gap grows by the same amount.
    for (int i = 1; i < glyphs.getNumGlyphs(); ++i)
        glyphs.moveRangeOfGlyphs (i, 1, static_cast<float> (i) * spacing, 0.0f);
    return glyphs;
}

/** Cell width for a label: its width rounded half to even, plus a little air. */
int cellWidth (float lettersWidth)
{
    // In the default rounding mode 40.5 becomes 40 and the cell 44, while 41.5 becomes 42 and the
    // cell 46. The pad is added after the clamp, so an empty label still gets 4.
    return std::max (0, static_cast<int> (std::nearbyint (lettersWidth))) + kLabelPad;
}
} // namespace

void drawTracked (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, const juce::Font& font,
                  float tracking, juce::Justification justification)
{
    if (text.isEmpty())
        return;

    g.setFont (font);
    auto glyphs = trackedGlyphs (text, font, std::max (0.0f, tracking) * font.getHeight());
    // The last argument counts whitespace, as trackedWidth does, so a trailing space takes part in
    // the placing.
    const auto box = glyphs.getBoundingBox (0, -1, true);

    float x = area.getX() + (area.getWidth() - box.getWidth()) * 0.5f;
    if (justification.testFlags (juce::Justification::right))
        x = area.getRight() - box.getWidth();
    else if (justification.testFlags (juce::Justification::left))
        x = area.getX();
    // With ascent 9, descent 3 and the centre at 20, the baseline is 23 and the letters span 14 to
    // 26, evenly about the centre.
    const float baseline = area.getCentreY() + (font.getAscent() - font.getDescent()) * 0.5f;

    // The glyphs were laid out from the origin on baseline 0; taking off the box's own left edge
    // puts that edge exactly on x.
    glyphs.draw (g, juce::AffineTransform::translation (x - box.getX(), baseline));
}

float trackedWidth (const juce::Font& font, const juce::String& text, float tracking)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    const int n = glyphs.getNumGlyphs();
    // The last glyph is shifted by n - 1 spacings, so that is what the box grows by: 5 glyphs at
    // height 12 and tracking 0.06 add 4 * 0.72 = 2.88.
    const float spacing = n < 2 ? 0.0f : static_cast<float> (n - 1) * font.getHeight() * tracking;
    return glyphs.getBoundingBox (0, -1, true).getWidth() + spacing;
}

void paintEditedDot (juce::Graphics& g, float x, float cy, const ChromeTheme& theme)
{
    const auto font = makeFont ({ nullptr, kDotFontHeight });
    g.setColour (theme.mark.withAlpha (0.95f));
    // The y here is the dot's top edge. With an ascent of 10 and cy at 20 it is 14, so the dot
    // spans 14 to 18. The font serves only for its ascent.
    g.fillEllipse (x, cy - font.getAscent() * 0.5f - 1.0f, kDotSize, kDotSize);
}

FlatItem::FlatItem (const ChromeTheme& chromeTheme) : theme (chromeTheme) {}

FlatItem::~FlatItem() = default;

juce::Font FlatItem::font() const
{
    // Built from the public theme and height at each call, so a change to either shows at the next
    // measurement or paint.
    return fontOf (theme, height);
}

float FlatItem::lettersWidth (const juce::String& label) const
{
    return trackedWidth (font(), label, theme.tracking);
}

float FlatItem::prefixRoom() const
{
    return prefix.isEmpty() ? 0.0f : lettersWidth (prefix) + kPrefixGap * height;
}

juce::String FlatItem::fitted (float width) const
{
    // The prefix is kept whole and its room comes off first, so only the label is cut. The result
    // is negative in a button narrower than the prefix.
    const float avail = width - prefixRoom();
    return shortened (getButtonText(),
                      [this, avail] (const juce::String& label) { return lettersWidth (label) <= avail; });
}

void FlatItem::paintButton (juce::Graphics& g, bool hovered, bool)
{
    const auto c = (hovered ? theme.text : theme.textDim).withAlpha (isEnabled() ? 1.0f : 0.4f);
    const auto label = fitToWidth ? fitted (static_cast<float> (getWidth())) : getButtonText();
    const auto bounds = getLocalBounds().toFloat();
    const auto f = font();

    if (prefix.isEmpty())
    {
        g.setColour (c);
        drawTracked (g, label, bounds, f, theme.tracking, juce::Justification::centred);
        return;
    }

    // Prefix, gap and label are centred as one block. In a width of 100 with pw 20, gap 5.4 and lw
    // 40, sx is 50 - 32.7 = 17.3 and the label starts at 42.7. Left-justified text is placed by
    // the area's left edge alone, so the extra pixel of width moves nothing.
    const float pw = lettersWidth (prefix);
    const float lw = lettersWidth (label);
    const float gap = kPrefixGap * height;
    const float sx = bounds.getCentreX() - (pw + gap + lw) * 0.5f;
    // Multiplying keeps the disabled state visible: the prefix has alpha 0.5 when enabled and 0.2
    // when disabled.
    g.setColour (c.withMultipliedAlpha (0.5f));
    drawTracked (g, prefix, { sx, bounds.getY(), pw + 1.0f, bounds.getHeight() }, f, theme.tracking,
                 juce::Justification::left);
    g.setColour (c);
    drawTracked (g, label, { sx + pw + gap, bounds.getY(), lw + 1.0f, bounds.getHeight() }, f, theme.tracking,
                 juce::Justification::left);
}

StepArrow::StepArrow (const juce::String& name, const ChromeTheme& chromeTheme, bool isForward)
    : juce::Button (name), theme (chromeTheme), forward (isForward)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (false);
}

StepArrow::~StepArrow() = default;

void StepArrow::paintButton (juce::Graphics& g, bool hovered, bool pressed)
{
    const auto c = getLocalBounds().toFloat().getCentre();
    // The sign mirrors the chevron about the centre: its tip lies 2.6 right of it for forward and
    // 2.6 left for back.
    const float d = forward ? 1.0f : -1.0f;
    juce::Path chevron;
    chevron.startNewSubPath (c.x - 2.6f * d, c.y - 4.5f);
    chevron.lineTo (c.x + 2.6f * d, c.y);
    chevron.lineTo (c.x - 2.6f * d, c.y + 4.5f);
    g.setColour (pressed ? theme.accent : hovered ? theme.text : theme.textDim);
    g.strokePath (chevron, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

PresetSlotCell::PresetSlotCell (const ChromeTheme& chromeTheme)
    : theme (chromeTheme), prev ("Previous preset", chromeTheme, false), next ("Next preset", chromeTheme, true),
      nameButton (chromeTheme)
{
    // resized may make the button narrower than its label, so the label must be cut when painted.
    nameButton.fitToWidth = true;
    nameButton.setWantsKeyboardFocus (false);

    // The three callbacks look up actions and input at the time of the click, so setActions and
    // setPresets may come later or be called again.
    nameButton.onClick = [this]
    {
        if (actions.openMenu)
            actions.openMenu (nameButton);
    };
    // A click changes nothing in this cell. The shown name follows only when the owner calls
    // setPresets with the newly loaded preset.
    prev.onClick = [this]
    {
        if (actions.step)
            actions.step (presetmenu::neighbour (input, -1));
    };
    next.onClick = [this]
    {
        if (actions.step)
            actions.step (presetmenu::neighbour (input, 1));
    };

    addAndMakeVisible (prev);
    addAndMakeVisible (next);
    addAndMakeVisible (nameButton);
}

PresetSlotCell::~PresetSlotCell() = default;

void PresetSlotCell::setActions (PresetSlotActions newActions)
{
    // Both callbacks are replaced together, so passing an empty struct disconnects the slot.
    actions.openMenu = std::move (newActions.openMenu);
    actions.step = std::move (newActions.step);
}

int PresetSlotCell::lettersCell (const juce::String& label, const juce::String& labelPrefix) const
{
    // Measuring on a scratch item leaves the visible button's prefix alone. It uses the cell's
    // theme, so a face or tracking changed on nameButton alone would not count here; the height is
    // taken from the button.
    FlatItem scratch (theme);
    scratch.height = nameButton.height;
    scratch.prefix = labelPrefix;
    return cellWidth (scratch.lettersWidth (label) + scratch.prefixRoom());
}

bool PresetSlotCell::setPresets (const presetmenu::Input& presets)
{
    // Must be compared before input is overwritten below. Only what feeds widest is looked at, so
    // stepping through presets or marking one edited does not measure the whole factory list
    // again.
    const bool remeasure = ! measured || presets.factory != input.factory || presets.secondary != input.secondary
                           || presets.defaultLabel != input.defaultLabel;
    input = presets;

    // Only factory and user presets carry the prefix. It has to be set before currentWidth is
    // taken, because prefixRoom reads it.
    const bool named = input.currentKind == 2 || input.currentKind == 3;
    nameButton.prefix = named ? textOf (input.secondary) : juce::String();
    nameButton.setButtonText (textOf (input.currentName));
    currentWidth = cellWidth (nameButton.lettersWidth (nameButton.getButtonText()) + nameButton.prefixRoom());

    const int before = widest;
    if (remeasure)
    {
        const auto secondary = textOf (input.secondary);
        // The default label has no prefix, the factory names do. User names are left out, so a
        // long one is cut to the header's limit instead of widening the header.
        widest = lettersCell (textOf (input.defaultLabel), {});
        for (const auto& preset : input.factory)
            widest = std::max (widest, lettersCell (textOf (preset.second), secondary));
        measured = true;
    }

    // Called directly because a new name changes the layout inside the cell even when the cell's
    // own size stays the same.
    resized();
    repaint();
    return widest != before;
}

void PresetSlotCell::resized()
{
    const int h = getHeight();
    // A label of 80 under a limit of 120 gives a button of 80 and dotX 121; a label of 150 gives
    // 120, and the button cuts the text.
    nameWidth = std::min (std::max (0, nameLimit), std::max (0, currentWidth));
    prev.setBounds (0, 0, kArrowWidth, h);
    next.setBounds (kArrowWidth, 0, kArrowWidth, h);
    nameButton.setBounds (kNameX, kNameInsetY, nameWidth, std::max (0, h - 2 * kNameInsetY));
    dotX = nameWidth + kNameX + 1;
}

void PresetSlotCell::paint (juce::Graphics& g)
{
    if (input.edited && nameButton.isVisible())
        paintEditedDot (g, static_cast<float> (dotX),
                        static_cast<float> (nameButton.getY()) + static_cast<float> (nameButton.getHeight()) * 0.5f,
                        theme);
}
} // namespace vendrel::appkit::chrome
