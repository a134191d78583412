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

TEST (Fonts, FontForFallsBackToTheDefaultSansWhereTheTypefaceLacksALetter)
{
    struct Case
    {
        const char* text;
        bool fallsBack;
    };
    // The embedded faces hold the latin subset only; JUCE 7 would draw the others as empty boxes.
    const Case cases[] = {
        { "Reverb Hall 2", false },
        { "", false },
        { "\xd0\xa2\xd1\x91\xd0\xbf\xd0\xbb\xd1\x8b\xd0\xb9 \xd0\xb7\xd0\xb0\xd0\xbb", true },
        { "Za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        for (const auto& typeface : { brand::wordmarkTypeface(), brand::textTypeface() })
        {
            const auto font = makeFont ({ typeface, 16.0f, false, 0.06f });
            const auto chosen = fontFor (font, juce::String::fromUTF8 (c.text));
            EXPECT_EQ (chosen.getTypefacePtr() != typeface, c.fallsBack);
            EXPECT_FLOAT_EQ (chosen.getHeight(), 16.0f);
            EXPECT_FLOAT_EQ (chosen.getExtraKerningFactor(), 0.06f);
        }
    }

    const auto plain = makeFont ({ nullptr, 12.0f });
    EXPECT_EQ (fontFor (plain, "\xe2\x80\x94").getTypefaceName(), plain.getTypefaceName());
}
} // namespace vendrel::appkit
