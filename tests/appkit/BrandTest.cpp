#include "appkit/Brand.h"

#include <gtest/gtest.h>

namespace vendrel::appkit::brand
{
TEST (Brand, BothEmbeddedTypefacesLoadWithTheirFamilies)
{
    ASSERT_NE (textTypeface(), nullptr);
    ASSERT_NE (wordmarkTypeface(), nullptr);
    EXPECT_EQ (textTypeface()->getName(), "Science Gothic");
    EXPECT_EQ (wordmarkTypeface()->getName(), "Michroma");
    EXPECT_EQ (textTypeface(), textTypeface()); // made once, then shared

    EXPECT_EQ (textFont (13.0f).getTypefacePtr(), textTypeface());
    EXPECT_FLOAT_EQ (textFont (13.0f).getHeight(), 13.0f);
    EXPECT_EQ (wordmarkFont (9.0f).getTypefacePtr(), wordmarkTypeface());
    EXPECT_FLOAT_EQ (wordmarkFont (9.0f).getHeight(), 9.0f);
}

TEST (Brand, TextOutsideTheLatinSubsetStillLaysOutWithOutlines)
{
    // A Ukrainian and a Polish preset name: the letters the subset lacks come from the fallback typeface.
    for (const auto* sample : { u8"Зала Київ", u8"Żółta jaźń" })
    {
        SCOPED_TRACE (sample);
        for (const auto& font : { textFont (16.0f), wordmarkFont (16.0f) })
        {
            juce::GlyphArrangement glyphs;
            glyphs.addLineOfText (font, juce::String::fromUTF8 (sample), 0.0f, 0.0f);
            ASSERT_EQ (glyphs.getNumGlyphs(), juce::String::fromUTF8 (sample).length());
            for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
            {
                const auto& glyph = glyphs.getGlyph (i);
                if (glyph.isWhitespace())
                    continue;
                juce::Path outline;
                glyph.createPath (outline);
                EXPECT_FALSE (outline.isEmpty()) << "glyph " << i;
                EXPECT_GT (glyph.getRight(), glyph.getLeft()) << "glyph " << i;
            }
        }
    }
}
} // namespace vendrel::appkit::brand
