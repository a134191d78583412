/*
 * Checks the editor's palette against fixed ARGB values, the trimming of displayed values, and the
 * layout and drawing of letter-spaced capitals. Layout is tested on glyph positions alone. Drawing
 * is tested by rendering a label in white on a black image and measuring the rectangle its ink
 * covers. The drawing helper and the expectations share one area, size and tracking, so changing
 * any of these moves both sides together.
 */
#include "editor/Theme.h"

#include <gtest/gtest.h>

namespace reverb::theme
{
namespace
{
struct ColourCase
{
    const char* name;
    // Bound by reference, so the theme's value is read when the test runs, not while this table is
    // built.
    const juce::Colour& colour;
    juce::uint32 argb;
};

// The top byte is alpha: line and lineHi are violet's 9778ff at 31/255 and 61/255, about 12% and
// 24% opaque.
const ColourCase kPalette[] = {
    { "bg", bg, 0xff0b0b11 },           { "panel", panel, 0xff111119 },     { "panelHi", panelHi, 0xff191926 },
    { "well", well, 0xff08080d },       { "line", line, 0x1f9778ff },       { "lineHi", lineHi, 0x3d9778ff },
    { "text", text, 0xffdedde8 },       { "textDim", textDim, 0x99ffffff }, { "textFaint", textFaint, 0x5cffffff },
    { "dryInk", dryInk, 0xffb8b4c8 },   { "monoInk", monoInk, 0xff4dd0e1 }, { "deessInk", deessInk, 0xfff06292 },
    { "duckInk", duckInk, 0xff62d2a2 }, { "violet", violet, 0xff9778ff },   { "lilac", lilac, 0xffb9a6ff },
    { "orange", orange, 0xffff8a3d },   { "input", input, 0xffff8a3d },     { "clipInk", ui::avs::clipInk, 0xffff6b6b },
};

// Where the ink of a white-on-black image lies.
juce::Rectangle<int> inkBounds (const juce::Image& image)
{
    // Stays empty when no pixel is bright enough, which the no-text check relies on. Right and
    // bottom are exclusive: a lone pixel at (5, 7) gives x 5..6 and y 7..8.
    juce::Rectangle<int> bounds;
    bool any = false;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.3f)
            {
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                bounds = any ? bounds.getUnion (pixel) : pixel;
                any = true;
            }
    return bounds;
}

// Spans x 20..380 and y 10..50 of the 400 x 60 image. The margin around it lets ink that strays
// outside still be measured instead of being clipped by the image.
const juce::Rectangle<float> kArea (20.0f, 10.0f, 360.0f, 40.0f);
constexpr float kSize = 14.0f;
// A fraction of the font size: 0.1 at 14 px puts 1.4 px between letters.
constexpr float kTracking = 0.1f;

juce::Image drawn (const juce::String& label, juce::Justification justification)
{
    // The last argument clears the image to black; inkBounds would count leftover bright pixels as
    // ink.
    juce::Image image (juce::Image::RGB, 400, 60, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    drawCaps (g, label, kArea, kSize, kTracking, justification);
    return image;
}

void saveArtefact (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::File (REVERB_TEST_ARTEFACTS);
    folder.createDirectory();
    const auto file = folder.getChildFile (name);
    // A FileOutputStream opens an existing file at its end, so without the delete a second run
    // would append to the old picture.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

TEST (Theme, PaletteHoldsTheEditorsColours)
{
    for (const auto& c : kPalette)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.colour.getARGB(), c.argb);
    }
    // These three must also match the shared brand colours, so changing one means changing the
    // brand constant and the table above together.
    EXPECT_EQ (violet, vendrel::appkit::brand::violet);
    EXPECT_EQ (lilac, vendrel::appkit::brand::lilac);
    EXPECT_EQ (orange, vendrel::appkit::brand::orange);
}

TEST (Theme, BareValueKeepsWhatAUserWouldType)
{
    // A leading x goes only when a number follows: "x1.5 s" loses the x, then its unit, and gives
    // "1.5", while "xy" stays whole. Text opening with a plus, a point or a letter keeps its unit.
    const std::pair<const char*, const char*> cases[] = {
        { "  x2.00  ", "2.00" }, { "X3", "3" },         { "x", "x" },        { "xy", "xy" },
        { "440 Hz", "440" },     { "-3.5 dB", "-3.5" }, { "x1.5 s", "1.5" }, { "+3 dB", "+3 dB" },
        { ".5 s", ".5 s" },      { "Off", "Off" },      { "1 2 3", "1" },    { "", "" },
    };
    for (const auto& [displayed, bare] : cases)
    {
        SCOPED_TRACE (displayed);
        EXPECT_EQ (bareValue (displayed), juce::String (bare));
    }
}

TEST (Theme, CapsLineSpreadsGlyphsByTheTracking)
{
    auto plain = capsLine ("AV", 10.0f, 0.0f);
    auto tracked = capsLine ("AV", 10.0f, 0.2f);
    // Stops the test here if a glyph is missing, since glyph 1 is indexed below.
    ASSERT_EQ (tracked.getNumGlyphs(), 2);
    EXPECT_FLOAT_EQ (tracked.getGlyph (0).getLeft(), plain.getGlyph (0).getLeft());
    // Subtracting the untracked position cancels the A's advance and any kerning, leaving the
    // tracking alone: 0.2 x 10 px = 2 px.
    EXPECT_FLOAT_EQ (tracked.getGlyph (1).getLeft() - plain.getGlyph (1).getLeft(), 2.0f);
    EXPECT_FLOAT_EQ (tracked.getGlyph (0).getBaselineY(), 0.0f);

    juce::GlyphArrangement alone;
    alone.addLineOfText (vendrel::appkit::brand::wordmarkFont (10.0f), "A", 0.0f, 0.0f);
    // Tracking goes between glyphs, not after the last: a single letter keeps its plain box even
    // at 0.5, which would otherwise add 5 px.
    EXPECT_EQ (capsLine ("A", 10.0f, 0.5f).getBoundingBox (0, -1, true), alone.getBoundingBox (0, -1, true));
}

TEST (Theme, DrawCapsPlacesTheLineByTheHorizontalFlagsAndCentresItsBaseline)
{
    const juce::String label ("MODE");
    const auto width = capsLine (label, kSize, kTracking).getBoundingBox (0, -1, true).getWidth();
    const auto font = vendrel::appkit::brand::wordmarkFont (kSize);
    // Centres the font's ascent-plus-descent box on y 30. With an ascent of 10 and a descent of 4,
    // say, the baseline falls at 33 and the box spans 23..37.
    const float baseline = kArea.getCentreY() + (font.getAscent() - font.getDescent()) / 2;

    const auto left = inkBounds (drawn (label, juce::Justification::centredLeft));
    const auto right = inkBounds (drawn (label, juce::Justification::centredRight));
    const auto centred = drawn (label, juce::Justification::centred);
    saveArtefact (centred, "theme-drawcaps-centred.png");

    // Letters have a side bearing of a pixel or two inside their advance; capitals sit on the baseline.
    EXPECT_NEAR (left.getX(), kArea.getX(), 2.0);
    EXPECT_NEAR (right.getRight(), kArea.getRight(), 2.0);
    EXPECT_NEAR (inkBounds (centred).getCentreX(), kArea.getCentreX(), 2.0);
    // The measured width includes the side bearings at both ends and the ink does not, hence the
    // wider tolerance.
    EXPECT_NEAR (left.getWidth(), width, 3.0);
    EXPECT_NEAR (left.getBottom(), baseline, 1.0);
    // Vertical flags have no effect: top and bottom give exactly the ink of the centred label.
    for (const auto justification : { juce::Justification::centredTop, juce::Justification::centredBottom })
        EXPECT_EQ (inkBounds (drawn (label, justification)), inkBounds (centred));
}

TEST (Theme, DrawCapsCountsATrailingBlankAndDrawsNothingForNoText)
{
    // The true argument counts whitespace, so the difference is the blank's own advance plus one
    // more tracking step.
    const auto blankWidth = capsLine ("MODE ", kSize, kTracking).getBoundingBox (0, -1, true).getWidth()
                            - capsLine ("MODE", kSize, kTracking).getBoundingBox (0, -1, true).getWidth();
    // Keeps the next check meaningful: if the blank were ignored the two right edges would
    // coincide, and a width above 2 px puts that outside the 1 px tolerance.
    ASSERT_GT (blankWidth, 2.0f);
    const auto flush = inkBounds (drawn ("MODE", juce::Justification::centredRight));
    const auto blank = inkBounds (drawn ("MODE ", juce::Justification::centredRight));
    EXPECT_NEAR (flush.getRight() - blank.getRight(), blankWidth, 1.0);

    EXPECT_TRUE (inkBounds (drawn ({}, juce::Justification::centred)).isEmpty());
}
} // namespace reverb::theme
