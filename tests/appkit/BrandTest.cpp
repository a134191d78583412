/*
 * Checks brand artwork, fonts and links by their results: marks are drawn into off-screen images
 * and read back by pixel, links are compared as text, and typefaces by name and glyph outline. The
 * tint test samples the logo at four fixed points, one per fill, through a small drawing helper.
 * Sample positions follow from the sizes passed to the drawing calls, so a changed size or scale
 * means working the points out again.
 */
#include "appkit/Brand.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace vendrel::appkit::brand
{
namespace
{
// Draws at scale 1 onto a cleared image of the logo's own size, so a point in logo coordinates is
// also a pixel position.
juce::Image logoIn (juce::Colour ink)
{
    juce::Image image (juce::Image::ARGB, 850, 865, true);
    juce::Graphics g (image);
    pellowayMarkIn (ink)->draw (g, 1.0f);
    return image;
}

// Points of the logo inside each of its four fills.
const juce::Point<int> kWhite (300, 250), kMidGrey (300, 650), kDarkGrey (800, 430), kBlack (450, 380);
} // namespace

TEST (Brand, TheLogoTintsItsGreysAndKeepsBlack)
{
    ASSERT_NE (pellowayMark(), nullptr);
    EXPECT_EQ (pellowayMark()->getDrawableBounds(), juce::Rectangle<float> (0.0f, 0.0f, 850.0f, 865.0f));

    // White ink gives the artwork's own greys, not shares of white: the mid grey reads 0x99, where
    // 80 % would be 0xcc.
    const auto plain = logoIn (juce::Colours::white);
    EXPECT_EQ (plain.getPixelAt (kWhite.x, kWhite.y).getARGB(), 0xffffffffu);
    EXPECT_EQ (plain.getPixelAt (kMidGrey.x, kMidGrey.y).getARGB(), 0xff999999u);
    EXPECT_EQ (plain.getPixelAt (kDarkGrey.x, kDarkGrey.y).getARGB(), 0xff444444u);
    EXPECT_EQ (plain.getPixelAt (kBlack.x, kBlack.y).getARGB(), 0xff000000u);

    // 80 % of 0x97, 0x78, 0xff is 120.8, 96, 204, rounded to 0x79, 0x60, 0xcc; 45 % is 67.95, 54,
    // 114.75, rounded to 0x44, 0x36, 0x73.
    const juce::Colour ink (0xff9778ff);
    const auto tinted = logoIn (ink);
    EXPECT_EQ (tinted.getPixelAt (kWhite.x, kWhite.y).getARGB(), 0xff9778ffu);
    EXPECT_EQ (tinted.getPixelAt (kMidGrey.x, kMidGrey.y).getARGB(), 0xff7960ccu);   // 80 %
    EXPECT_EQ (tinted.getPixelAt (kDarkGrey.x, kDarkGrey.y).getARGB(), 0xff443673u); // 45 %
    EXPECT_EQ (tinted.getPixelAt (kBlack.x, kBlack.y).getARGB(), 0xff000000u);

    // Layers of the logo overlap, so a translucent ink is checked on the fills themselves.
    const auto translucentInk = ink.withAlpha ((juce::uint8) 0x80);
    // A set folds shapes of equal fill together, so the comparison fails on an extra colour as
    // well as on a missing one. The three tinted fills take the ink's alpha 0x80, while black
    // keeps 0xff.
    std::set<juce::uint32> fills;
    for (auto* child : pellowayMarkIn (translucentInk)->getChildren())
        if (auto* shape = dynamic_cast<juce::DrawableShape*> (child))
            fills.insert (shape->getFill().colour.getARGB());
    EXPECT_EQ (fills, (std::set<juce::uint32>{ 0x809778ff, 0x807960cc, 0x80443673, 0xff000000 }));
}

// Pointers are compared, not pictures: an equal pointer shows that the drawable made earlier was
// handed out again. The ink's ARGB value decides, so a new Colour object of the same value finds
// it and a change of alpha alone does not.
TEST (Brand, TintsAreMadeOncePerInk)
{
    EXPECT_EQ (pellowayMarkIn (juce::Colours::white), pellowayMark());
    const auto* orangeMark = pellowayMarkIn (orange);
    ASSERT_NE (orangeMark, nullptr);
    EXPECT_NE (orangeMark, pellowayMark());
    EXPECT_EQ (pellowayMarkIn (juce::Colour (orange.getARGB())), orangeMark);
    EXPECT_NE (pellowayMarkIn (orange.withAlpha (0.5f)), orangeMark);
}

TEST (Brand, VessorHoverChangesOnlyTheOuterRing)
{
    const auto draw = [] (bool hovered)
    {
        juce::Image image (juce::Image::RGB, 100, 100, true);
        juce::Graphics g (image);
        drawVessor (g, 50.0f, 50.0f, 80.0f, hovered);
        return image;
    };
    const auto still = draw (false);
    const auto hovered = draw (true);

    // s = 2: the outer ring is a 4 px line on a circle of radius 37; the rest lies well inside or outside it.
    int changed = 0;
    // The line covers radii 35 to 39, and the tolerance of 3 leaves one more pixel on either side
    // for soft edges. A full ring has about 2 pi x 37 x 4 = 930 pixels, so the limit of 500
    // demands that over half of it changes.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (still.getPixelAt (x, y) != hovered.getPixelAt (x, y))
            {
                ++changed;
                const auto radius = juce::Point<float> (50.0f, 50.0f).getDistanceFrom ({ x + 0.5f, y + 0.5f });
                EXPECT_NEAR (radius, 37.0f, 3.0f) << x << "," << y;
            }
    EXPECT_GT (changed, 500);
    EXPECT_EQ (still.getPixelAt (50, 50), orange);
    EXPECT_EQ (still.getPixelAt (71, 71), juce::Colour (0xff0b0b11)); // between the rings, off the chevrons
}

TEST (Brand, PawFillsFivePadsInItsColour)
{
    juce::Image image (juce::Image::RGB, 80, 80, true);
    {
        juce::Graphics g (image);
        drawPaw (g, 40.0f, 40.0f, 80.0f, juce::Colours::white);
    }
    // s = 2: the heel centre sits at (40, 52), the outer toes at (18, 30) and (62, 30), the inner ones at (31.2, 19.2)
    // and (48.8, 19.2); between heel and toes, and the corners, stay empty.
    for (const auto point : { juce::Point<int> (40, 52), { 18, 30 }, { 62, 30 }, { 31, 19 }, { 49, 19 } })
        EXPECT_EQ (image.getPixelAt (point.x, point.y), juce::Colours::white) << point.toString();
    // The cleared RGB image reads as opaque black, so black here means that nothing was drawn.
    for (const auto point : { juce::Point<int> (40, 32), { 2, 2 }, { 77, 77 }, { 40, 5 } })
        EXPECT_EQ (image.getPixelAt (point.x, point.y), juce::Colours::black) << point.toString();
}

TEST (Brand, DonationLinkNamesTheProductPlatformAndFormat)
{
    struct Case
    {
        const char* name;
        const char* link;
        const char* format;
        const char* url;
    };
    // Names are lower-cased, lose spaces and punctuation, and keep single hyphens inside only: "My
    // Re--verb 2!" gives myre-verb2. The format loses its hyphens too. A value with nothing left
    // drops its parameter, and a link that already has a query goes on with & instead of a second
    // ?. The expected platform makes this table hold for Linux builds.
    const Case cases[] = {
        { "Reverb", "https://brimjar.example/p", "Standalone",
          "https://brimjar.example/p?from=reverb&platform=linux&format=standalone" },
        { "My Re--verb 2!", "https://brimjar.example/p", "",
          "https://brimjar.example/p?from=myre-verb2&platform=linux" },
        { "--a - b--", "https://brimjar.example/p", "VST-3",
          "https://brimjar.example/p?from=a-b&platform=linux&format=vst3" },
        { "!!!", "https://brimjar.example/p", "!!", "https://brimjar.example/p?platform=linux" },
        { "Reverb", "https://brimjar.example/p?ref=x", "app",
          "https://brimjar.example/p?ref=x&from=reverb&platform=linux&format=app" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (brimjarLink (c.name, c.link, c.format).toString (true), c.url);
    }
}

TEST (Brand, BothEmbeddedTypefacesLoadWithTheirFamilies)
{
    ASSERT_NE (textTypeface(), nullptr);
    ASSERT_NE (wordmarkTypeface(), nullptr);
    EXPECT_EQ (textTypeface()->getName(), "Science Gothic");
    EXPECT_EQ (wordmarkTypeface()->getName(), "Michroma");
    EXPECT_EQ (textTypeface(), textTypeface()); // made once, then shared

    EXPECT_EQ (textFont (13.0f).getTypefaceName(), "Science Gothic");
    EXPECT_FLOAT_EQ (textFont (13.0f).getHeight(), 13.0f);
    EXPECT_EQ (wordmarkFont (9.0f).getTypefaceName(), "Michroma");
    EXPECT_FLOAT_EQ (wordmarkFont (9.0f).getHeight(), 9.0f);
}

TEST (Brand, TextOutsideTheLatinSubsetDrawsRealLetters)
{
    // A Ukrainian, a Polish and a Japanese preset name: the letters the subset lacks must not come out as its empty
    // box.
    for (const auto* sample : { u8"Зала Київ", u8"Żółta jaźń", u8"東京 Hall" })
    {
        SCOPED_TRACE (sample);
        const auto text = juce::String::fromUTF8 (sample);
        // Pairs a brand font, which may borrow letters, with the bare typeface whose empty box is
        // compared against.
        for (const auto& [brandFont, own] :
             { std::pair (textFont (16.0f), textTypeface()), std::pair (wordmarkFont (16.0f), wordmarkTypeface()) })
        {
            juce::Path missing; // what the typeface draws for a letter it lacks
            own->getOutlineForGlyph (0xffff, missing);
            for (auto p = text.getCharPointer(); ! p.isEmpty();)
            {
                const auto c = p.getAndAdvance();
                if (c == ' ')
                    continue;
                // The code point itself serves as the glyph number. A lacking letter could come
                // out blank or as the box, hence two checks.
                juce::Path outline;
                brandFont.getTypefacePtr()->getOutlineForGlyph ((int) c, outline);
                EXPECT_FALSE (outline.isEmpty()) << (int) c;
                EXPECT_FALSE (outline == missing) << (int) c;
            }
        }
    }
}
} // namespace vendrel::appkit::brand
