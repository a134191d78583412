#include "appkit/Fonts.h"

#include "appkit/Brand.h"

#include <gtest/gtest.h>

namespace vendrel::appkit
{
namespace
{
float widthOf (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}
} // namespace

TEST (Fonts, WithoutATypefaceGivesTheDefaultSansInTheAskedWeight)
{
    const auto plain = makeFont ({ nullptr, 17.0f });
    EXPECT_EQ (plain.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_FLOAT_EQ (plain.getHeight(), 17.0f);
    EXPECT_FALSE (plain.isBold());
    EXPECT_TRUE (makeFont ({ nullptr, 17.0f, true }).isBold());
}

TEST (Fonts, KeepsAnEmbeddedTypefaceAtTheAskedHeightEvenWhenBoldIsAsked)
{
    const auto typeface = brand::wordmarkTypeface();
    ASSERT_NE (typeface, nullptr);
    const auto font = makeFont ({ typeface, 23.0f, true });
    EXPECT_EQ (font.getTypefacePtr(), typeface);
    EXPECT_FLOAT_EQ (font.getHeight(), 23.0f);
}

TEST (Fonts, TrackingAddsItsShareOfTheHeightAfterEachLetter)
{
    const auto tight = makeFont ({ brand::textTypeface(), 20.0f });
    const auto tracked = makeFont ({ brand::textTypeface(), 20.0f, false, 0.1f });
    EXPECT_FLOAT_EQ (tracked.getExtraKerningFactor(), 0.1f);
    // JUCE adds the kerning after every glyph, the last one too: five letters, five times 2 px.
    EXPECT_NEAR (widthOf (tracked, "ABCDE") - widthOf (tight, "ABCDE"), 5 * 2.0f, 0.01f);
}
} // namespace vendrel::appkit
