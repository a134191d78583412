#include "editor/Theme.h"

namespace reverb::theme
{
juce::GlyphArrangement capsLine (const juce::String& label, float size, float tracking)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (vendrel::appkit::brand::wordmarkFont (size), label, 0.0f, 0.0f);
    // Moved by hand rather than by the font's kerning, which would also widen the last glyph.
    for (int i = 1; i < glyphs.getNumGlyphs(); ++i)
        glyphs.getGlyph (i).moveBy ((float) i * size * tracking, 0.0f);
    return glyphs;
}

void drawCaps (juce::Graphics& g, const juce::String& label, juce::Rectangle<float> area, float size, float tracking,
               juce::Justification justification)
{
    if (label.isEmpty())
        return;

    auto glyphs = capsLine (label, size, tracking);
    const auto box = glyphs.getBoundingBox (0, -1, true);
    const float left = justification.testFlags (juce::Justification::right)  ? area.getRight() - box.getWidth()
                       : justification.testFlags (juce::Justification::left) ? area.getX()
                                                                             : area.getCentreX() - box.getWidth() / 2;
    // Centred on the font's metrics, not on the letters, so that labels side by side share a baseline.
    const auto font = vendrel::appkit::brand::wordmarkFont (size);
    const float baseline = area.getCentreY() + (font.getAscent() - font.getDescent()) / 2;
    glyphs.moveRangeOfGlyphs (0, -1, left - box.getX(), baseline);
    glyphs.draw (g);
}

juce::String bareValue (const juce::String& displayed)
{
    auto value = displayed.trim();
    if (value.length() >= 2 && (value[0] == 'x' || value[0] == 'X') && juce::CharacterFunctions::isDigit (value[1]))
        value = value.substring (1);
    if (value.containsChar (' ') && (juce::CharacterFunctions::isDigit (value[0]) || value[0] == '-'))
        value = value.upToFirstOccurrenceOf (" ", false, false);
    return value;
}
} // namespace reverb::theme
