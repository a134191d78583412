/*
 * Supplies the plain JUCE text functions a style starts out with; measuring and drawing both take
 * the font from the caller, so they agree when given the same one.
 */
#include "standalone/inputs/InputListStyle.h"

#include "appkit/Fonts.h"

namespace vendrel::appkit
{
juce::Font InputListStyle::plainFont (float height)
{
    return makeFont ({ nullptr, height });
}

void InputListStyle::plainText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                                const juce::Font& font, juce::Justification justification)
{
    g.setFont (font);
    g.drawText (text, area, justification, false);
}

float InputListStyle::plainTextWidth (const juce::String& text, const juce::Font& font)
{
    juce::GlyphArrangement line;
    line.addLineOfText (font, text, 0.0f, 0.0f);
    // From glyph 0, -1 means all glyphs, and true includes whitespace.
    return line.getBoundingBox (0, -1, true).getWidth();
}
} // namespace vendrel::appkit
