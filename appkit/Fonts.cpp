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
} // namespace vendrel::appkit
