/*
 * Checks how fonts are made, how lacking letters are borrowed from installed fonts, and how long
 * texts are shortened. Two helpers do the measuring: one gives the width of a laid-out line, the
 * other the outline drawn for each glyph. Comparing outlines shows which face a letter really came
 * from, which a font's name cannot tell. The menu row test then uses the font the menu look
 * reports for itself.
 */
#include "appkit/Fonts.h"

#include "appkit/Brand.h"

#include <gtest/gtest.h>

namespace vendrel::appkit
{
namespace
{
// The count of -1 takes in every glyph, and true includes white space, so the box is built from
// advances and not from ink.
float widthOf (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

/** The outline a font draws for each letter of a text, in order. */
std::vector<juce::Path> outlinesOf (const juce::Font& font, const juce::String& text)
{
    // Blank glyphs keep their empty outline in the result, so that index i still belongs to letter
    // i of the text.
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    font.getGlyphPositions (text, glyphs, offsets);
    std::vector<juce::Path> outlines;
    for (const auto glyph : glyphs)
    {
        juce::Path outline;
        font.getTypefacePtr()->getOutlineForGlyph (glyph, outline);
        outlines.push_back (outline);
    }
    return outlines;
}
} // namespace

TEST (Fonts, WithoutATypefaceGivesTheDefaultSansInTheAskedWeight)
{
    const auto plain = makeFont ({ nullptr, 17.0f });
    // The name is taken from the resolved typeface, since a default JUCE font may carry a
    // placeholder for its name.
    EXPECT_EQ (plain.getTypefaceName(), juce::Font (17.0f).getTypefacePtr()->getName());
    EXPECT_FLOAT_EQ (plain.getHeight(), 17.0f);
    EXPECT_FALSE (plain.isBold());
    EXPECT_TRUE (makeFont ({ nullptr, 17.0f, true }).isBold());
}

TEST (Fonts, KeepsAnEmbeddedTypefaceAtTheAskedHeightEvenWhenBoldIsAsked)
{
    const auto typeface = brand::wordmarkTypeface();
    ASSERT_NE (typeface, nullptr);
    const auto font = makeFont ({ typeface, 23.0f, true });
    EXPECT_EQ (font.getTypefaceName(), "Michroma");
    EXPECT_FLOAT_EQ (font.getHeight(), 23.0f);
    // Outlines come from the typeface and do not depend on the font's height, so this shows that
    // bold changed no shape; the height is checked separately above.
    EXPECT_EQ (outlinesOf (font, "Aa"), outlinesOf (juce::Font (typeface).withHeight (23.0f), "Aa"));
}

TEST (Fonts, TrackingAddsItsShareOfTheHeightAfterEachLetter)
{
    // Both fonts share typeface and height, so the letters' own widths cancel out in the
    // difference and the added tracking remains.
    const auto tight = makeFont ({ brand::textTypeface(), 20.0f });
    const auto tracked = makeFont ({ brand::textTypeface(), 20.0f, false, 0.1f });
    EXPECT_FLOAT_EQ (tracked.getExtraKerningFactor(), 0.1f);
    // JUCE adds the kerning after every glyph, the last one too: five letters, five times 2 px.
    EXPECT_NEAR (widthOf (tracked, "ABCDE") - widthOf (tight, "ABCDE"), 5 * 2.0f, 0.01f);
}

TEST (Fonts, LettersATypefaceLacksComeFromAnInstalledFontAndTheOthersDrawAsInTheTypeface)
{
    // The embedded faces hold the latin letters only, the default sans no CJK: JUCE 7 would draw the others as the
    // typeface's empty box. The set-up installs a CJK font.
    const char* texts[] = {
        "Reverb Hall 2, \"AC-DC\" Room",
        "Z\xc3\xbcrich R\xc3\xa9 \xe6\x9d\xb1\xe4\xba\xac",
        "\xd0\xa2\xd1\x91\xd0\xbf\xd0\xbb\xd1\x8b\xd0\xb9 \xd0\xb7\xd0\xb0\xd0\xbb",
        "Za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 g\xc4\x99\xc5\x9bl\xc4\x85",
    };
    const juce::Font own[] = { juce::Font (brand::textTypeface()).withHeight (16.0f),
                               juce::Font (brand::wordmarkTypeface()).withHeight (16.0f), juce::Font (16.0f) };
    for (const auto* utf8 : texts)
    {
        const auto text = juce::String::fromUTF8 (utf8);
        for (const auto& font : own)
        {
            SCOPED_TRACE (juce::String (utf8) + " in " + font.getTypefacePtr()->getName());
            const auto falling = withFallback (font);
            EXPECT_FLOAT_EQ (falling.getHeight(), 16.0f);
            EXPECT_EQ (falling.getTypefaceName(), font.getTypefacePtr()->getName());

            // Code 0xffff is no character, so the typeface answers with its empty box, the mark of
            // a lacking letter for the comparisons below.
            const auto box = outlinesOf (font, juce::String::charToString (0xffff)).front();
            const auto drawn = outlinesOf (falling, text);
            const auto inOwn = outlinesOf (font, text);
            // The loop pairs glyph i with letter i of the text, so both fonts have to yield the
            // same number of glyphs.
            ASSERT_EQ (drawn.size(), inOwn.size());
            bool whole = true; // the typeface has every letter
            for (size_t i = 0; i < drawn.size(); ++i)
            {
                const auto letter = text[static_cast<int> (i)];
                if (letter == ' ')
                    continue;
                // The bare font decides what to expect: a letter it has must look the same in the
                // falling font, a letter it lacks must get some other, non-empty shape.
                const bool has = inOwn[i] != box;
                whole = whole && has;
                if (has)
                    EXPECT_EQ (drawn[i], inOwn[i]) << "letter " << (int) letter << " as the typeface draws it";
                else
                    EXPECT_TRUE (drawn[i] != box && ! drawn[i].isEmpty()) << "letter " << (int) letter << " drawn";
            }
            // A borrowed letter may have another width, so positions are compared only for texts
            // the typeface covers in full.
            if (! whole)
                continue;
            juce::Array<int> glyphs[2];
            juce::Array<float> offsets[2];
            font.getGlyphPositions (text, glyphs[0], offsets[0]);
            falling.getGlyphPositions (text, glyphs[1], offsets[1]);
            EXPECT_EQ (glyphs[1], glyphs[0]);
            EXPECT_EQ (offsets[1], offsets[0]) << "laid out as before, kerning and all";
        }
    }
}

TEST (Fonts, ShortenedCutsOnlyWhatDoesNotFit)
{
    struct Case
    {
        const char* text;
        int fitsUpTo; // characters
        const char* expected;
    };
    // With room for 9, "Large " and three dots would fit exactly, but the space before the dots is
    // dropped, so the result is the same as for 8. The dots remain even where they do not fit
    // themselves, as with room for 2, and an empty text gets none.
    const Case cases[] = {
        { "Hall", 4, "Hall" },
        { "Large Hall", 9, "Large..." },
        { "Large Hall", 8, "Large..." },
        { "Large Hall", 7, "Larg..." },
        { "Hall", 2, "..." },
        { "", 0, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // The caller supplies the test for fitting, so a character count can stand in for a
        // measured width.
        EXPECT_EQ (shortened (c.text, [&c] (const juce::String& s) { return s.length() <= c.fitsUpTo; }), c.expected);
    }
}

TEST (Fonts, AMenuRowOfALongNameIsShortenedToASaneWidthAndAShortOneStaysWhole)
{
    auto& look = FallbackLook::shared();
    const auto font = look.getPopupMenuFont();
    const juce::String cjk = juce::String::fromUTF8 ("\xe6\x9d\xb1\xe4\xba\xac");
    // Both names have 300 characters, one with spaces and one without, so the cut cannot rely on
    // word breaks.
    for (const auto& name : { juce::String::repeatedString ("Room ", 60), juce::String::repeatedString (cjk, 150) })
    {
        const auto row = look.rowText (name);
        EXPECT_TRUE (row.endsWith ("...")) << row;
        // Without its three dots the row has to be an unchanged beginning of the name.
        EXPECT_TRUE (name.startsWith (row.dropLastCharacters (3))) << row;
        EXPECT_LE (font.getStringWidthFloat (row), 300.0f);
        EXPECT_GE (font.getStringWidthFloat (row), 250.0f) << "not cut further than needed";
    }
    EXPECT_EQ (look.rowText ("Large Hall"), "Large Hall");
}
} // namespace vendrel::appkit
