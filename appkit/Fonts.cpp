#include "appkit/Fonts.h"

namespace vendrel::appkit
{
juce::Font makeFont (const FontSpec& spec)
{
    // Restyling a font drops its typeface in JUCE 7, so an embedded typeface is never asked for bold.
    auto font = spec.typeface != nullptr ? juce::Font (spec.typeface).withHeight (spec.height)
                                         : juce::Font (spec.height, spec.bold ? juce::Font::bold : juce::Font::plain);
    return spec.tracking != 0.0f ? font.withExtraKerningFactor (spec.tracking) : font;
}

juce::Font fontFor (const juce::Font& font, const juce::String& text)
{
    const auto typeface = font.getTypefacePtr();
    if (typeface == nullptr || font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
        return font;

    // A letter the typeface lacks comes out as its missing-glyph outline, the same as a private-use character's.
    juce::Path missing;
    typeface->getOutlineForGlyph (0xe000, missing);
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (juce::CharacterFunctions::isWhitespace (c))
            continue;
        juce::Path outline;
        typeface->getOutlineForGlyph (static_cast<int> (c), outline);
        if (outline == missing)
            return makeFont ({ nullptr, font.getHeight(), false, font.getExtraKerningFactor() });
    }
    return font;
}
} // namespace vendrel::appkit
