/*
 * Checks a list of numbered input cells: its size from the cell count and the title's width, the
 * mapping between points and cells, the click callback and the painted pixels. The look and the
 * text measuring come in through a style of colours and functions, and the state of the cells
 * through a feed of callbacks, so the tests replace both with fakes. paint and mouseDown are
 * called directly, on an image and with a hand-made event. The expected coordinates are plain
 * pixel numbers that hang together, so changing one size in the list moves numbers in several
 * tests.
 */
#include "standalone/inputs/InputList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace vendrel::appkit
{
namespace
{
// Plain, far-apart colours so that every fully covered pixel names what was drawn there.
InputListStyle testStyle()
{
    InputListStyle style;
    style.background = juce::Colour (0xff202020);
    style.title = juce::Colour (0xff404040);
    style.text = juce::Colour (0xff00ffff);
    style.accent = juce::Colour (0xffff00ff);
    style.cell = juce::Colour (0xff0000ff);
    style.track = juce::Colour (0xff000000);
    style.meter = juce::Colour (0xff00ff00);
    style.hot = juce::Colour (0xffff0000);
    // Text areas are filled in the current ink, so the ink shows without depending on the system's fonts.
    style.drawText = [] (juce::Graphics& g, const juce::String&, juce::Rectangle<float> area, const juce::Font&,
                         juce::Justification) { g.fillRect (area); };
    // Zero width keeps the title from widening the list, so the sizes in the geometry cases follow
    // from the cells alone.
    style.textWidth = [] (const juce::String&, const juce::Font&) { return 0.0f; };
    return style;
}

// The image starts fully transparent, so a pixel that paint skips differs from the opaque
// background colour and fails a comparison with it.
juce::Image render (InputList& list)
{
    juce::Image image (juce::Image::ARGB, list.getWidth(), list.getHeight(), true);
    juce::Graphics g (image);
    list.paint (g);
    return image;
}

// Amplitude rather than power, hence the 20: -30 dB gives about 0.0316 and -60 dB gives 0.001.
float dbToGain (float db)
{
    return std::pow (10.0f, db / 20.0f);
}

struct GeometryCase
{
    // The count asked for. The cells beside it are what the list makes of it, held between 1 and
    // 64: -3 gives 1 and 100 gives 64.
    int count;
    int cells, columns, rows, width, height;
};

// Width is 156 per column plus 20; height is 28 per row plus 48, of which 38 are the header.
// Columns are the cells divided by 8, rounded up, and rows are the cells divided by the columns,
// rounded up: 17 cells give 3 columns and 6 rows, so 488 by 216. Rows are evened out instead of
// filling the first column to eight, so 9 cells give 5 rows.
const GeometryCase kGeometry[] = {
    { 0, 1, 1, 1, 176, 76 },    { -3, 1, 1, 1, 176, 76 },   { 8, 8, 1, 8, 176, 272 },    { 9, 9, 2, 5, 332, 188 },
    { 10, 10, 2, 5, 332, 188 }, { 17, 17, 3, 6, 488, 216 }, { 64, 64, 8, 8, 1268, 272 }, { 100, 64, 8, 8, 1268, 272 },
};
} // namespace

TEST (InputList, LaysCellsDownColumnsOfAtMostEight)
{
    for (const auto& c : kGeometry)
    {
        SCOPED_TRACE (c.count);
        const InputList list ("", c.count, testStyle(), {});
        EXPECT_EQ (list.getWidth(), c.width);
        EXPECT_EQ (list.getHeight(), c.height);

        const int left = (c.width - c.columns * 156) / 2;
        EXPECT_EQ (list.cellArea (0), juce::Rectangle<int> (left, 38, 156, 28));
        // Cells run down a column before moving right. With 17 cells the last index is 16, row 16
        // % 6 = 4 of the third column, so its top is 38 + 4 * 28 = 150.
        EXPECT_EQ (list.cellArea (c.cells - 1),
                   juce::Rectangle<int> (left + (c.columns - 1) * 156, 38 + ((c.cells - 1) % c.rows) * 28, 156, 28));
        EXPECT_EQ (list.cellAt (list.cellArea (c.cells - 1).getCentre().toFloat()), c.cells - 1);
        // Below the last cell lies the bottom margin or, when the last column is short, a gap in
        // the grid, as with 9 cells. Neither may yield an index past the last cell.
        EXPECT_EQ (list.cellAt (list.cellArea (c.cells - 1).translated (0, 28).getCentre().toFloat()), -1);
    }
}

TEST (InputList, ALongNameWidensTheListAndCentresTheCells)
{
    auto style = testStyle();
    std::vector<juce::String> measured;
    style.textWidth = [&] (const juce::String& text, const juce::Font& font)
    {
        measured.push_back (text);
        EXPECT_FLOAT_EQ (font.getHeight(), 13.0f);
        return 499.6f;
    };
    const InputList list ("Scarlett 18i20 USB", 4, style, {});
    // Measured once, and in the upper-case form that gets drawn, since the name as given could
    // have another width.
    EXPECT_EQ (measured, std::vector<juce::String>{ "SCARLETT 18I20 USB" });
    // 499.6 plus 18 pixels on both sides is 535.6, rounded up so that the title fits. The single
    // column then starts at (536 - 156) / 2 = 190.
    EXPECT_EQ (list.getWidth(), 536);
    EXPECT_EQ (list.cellArea (0).getX(), 190);
}

TEST (InputList, HitsTheCellWhoseAreaHoldsThePoint)
{
    const InputList list ("", 10, testStyle(), {}); // two columns of five, left 10
    // Left and top edges belong to a cell, right and bottom edges do not, so two neighbours cannot
    // both claim a point. The borders here are x 10 + 156 = 166 and y 38 + 28 = 66.
    EXPECT_EQ (list.cellAt ({ 10.0f, 38.0f }), 0);
    EXPECT_EQ (list.cellAt ({ 165.9f, 65.9f }), 0);
    EXPECT_EQ (list.cellAt ({ 166.0f, 38.0f }), 5); // the first column's right edge belongs to the second
    EXPECT_EQ (list.cellAt ({ 166.0f, 66.0f }), 6);
    EXPECT_EQ (list.cellAt ({ 321.9f, 177.9f }), 9);
    EXPECT_EQ (list.cellAt ({ 50.0f, 37.9f }), -1); // header
    EXPECT_EQ (list.cellAt ({ 9.9f, 50.0f }), -1);  // margin
    EXPECT_EQ (list.cellAt ({ 322.0f, 50.0f }), -1);
    EXPECT_EQ (list.cellAt ({ 50.0f, 178.0f }), -1);
}

TEST (InputList, ReportsAClickWithItsModifiersAndSurvivesBeingDeletedByIt)
{
    std::vector<std::pair<int, juce::ModifierKeys>> clicks;
    InputList::Feed feed;
    feed.click = [&] (int cell, juce::ModifierKeys mods) { clicks.emplace_back (cell, mods); };
    InputList list ("", 10, testStyle(), feed);

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // Builds a press at a point in the list's own coordinates, with the list as both the event's
    // component and its originator.
    const auto at = [&] (float x, float y, juce::ModifierKeys mods)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (source, { x, y }, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &list, &list, now, { x, y }, now,
                                 1, false);
    };
    const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);
    list.mouseDown (at (170.0f, 70.0f, shift));
    list.mouseDown (at (50.0f, 10.0f, {})); // header: nothing
    ASSERT_EQ (clicks.size(), 1u);
    // x 170 is in the second column (166 to 322) and y 70 in the second row (66 to 94), so the
    // cell is 5 + 1 = 6.
    EXPECT_EQ (clicks[0].first, 6);
    EXPECT_TRUE (clicks[0].second.isShiftDown());

    // A click that closes the menu deletes the list inside the callback.
    auto* doomed = new InputList ("", 2, testStyle(), {});
    // The callback has to name the list before that list exists. The pointer therefore starts on a
    // throwaway list and moves to the real one before the click; the lambda holds it by reference
    // and sees the move.
    juce::Component::SafePointer<InputList> watch (doomed);
    InputList::Feed closing;
    closing.click = [&] (int, juce::ModifierKeys) { delete watch.getComponent(); };
    auto* closingList = new InputList ("", 2, testStyle(), closing);
    watch = closingList;
    delete doomed;
    const auto now = juce::Time::getCurrentTime();
    // The point is in cell 0, so the callback runs and the list is gone when it returns. mouseDown
    // must not touch a member after that call.
    closingList->mouseDown (juce::MouseEvent (source, { 20.0f, 45.0f }, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, closingList,
                                              closingList, now, { 20.0f, 45.0f }, now, 1, false));
    EXPECT_EQ (watch.getComponent(), nullptr);
}

TEST (InputList, PaintsPickedCellsTagsAndMeters)
{
    // Cell 0 picked and full scale; cell 1 tagged at -30 dB; cell 2 at the floor; cell 3 just above it.
    InputList::Feed feed;
    feed.picked = [] (int cell) { return cell == 0; };
    feed.tag = [] (int cell) { return cell == 1 ? juce::String ("L") : juce::String(); };
    feed.level = [] (int cell)
    {
        // Linear gains, one for each of the four cells. The bar shows them in decibels, from -60
        // at its start to 0 at its end.
        const float levels[] = { 1.0f, dbToGain (-30.0f), dbToGain (-60.0f), dbToGain (-59.9f) };
        return levels[cell];
    };
    InputList list ("Scarlett", 4, testStyle(), feed);
    const auto image = render (list);
    const auto style = testStyle();
    const auto pixel = [&] (int cell, int dx, int dy)
    {
        // Offsets count from the cell's top-left corner, so the probes do not depend on the list's
        // margins.
        const auto area = list.cellArea (cell);
        return image.getPixelAt (area.getX() + dx, area.getY() + dy);
    };
    const int meter = 58, bar = 14; // meter start and a row inside the bar

    EXPECT_EQ (image.getPixelAt (2, 2), style.background);
    // The title's area starts at x 18 and fills the header's height, so this point is inked while
    // (2, 2) is bare background.
    EXPECT_EQ (image.getPixelAt (30, 19), style.title);

    // Picked: cell fill, accent label, the full 86-pixel bar in the hot colour.
    EXPECT_EQ (pixel (0, 150, 4), style.cell);
    EXPECT_EQ (pixel (0, 20, 14), style.accent);
    EXPECT_EQ (pixel (0, meter + 80, bar), style.hot);

    // Tagged: the tag in text ink at the right, the meter shortened to 62 and half full below the hot level.
    EXPECT_EQ (pixel (1, 20, 14), style.text);
    EXPECT_EQ (pixel (1, meter + 75, 14), style.text);
    // -30 dB is halfway through the 60 dB range, which lights 31 of the 62 pixels. The probe at 20
    // is lit, the one at 40 hits the track and the one at 64 is past the bar's end.
    EXPECT_EQ (pixel (1, meter + 20, bar), style.meter);
    EXPECT_EQ (pixel (1, meter + 40, bar), style.track);
    EXPECT_EQ (pixel (1, meter + 64, bar), style.background);

    // At the floor only the track; just above it a 6-pixel dot.
    EXPECT_EQ (pixel (2, meter + 3, bar), style.track);
    // -59.9 dB would light only 0.1 / 60 * 86, about 0.14 pixels, so a least length applies to
    // show that there is a signal.
    EXPECT_EQ (pixel (3, meter + 3, bar), style.meter);
    EXPECT_EQ (pixel (3, meter + 10, bar), style.track);
    EXPECT_EQ (pixel (2, 150, 4), style.background); // not picked
}

TEST (InputList, WritesEveryTextThroughTheStyleInOneFont)
{
    struct Drawn
    {
        juce::String text;
        juce::Rectangle<float> area;
        int justification;
    };
    std::vector<Drawn> drawn;
    int fontsMade = 0;
    auto style = testStyle();
    style.fontSize = 15.0f;
    style.font = [&] (float height)
    {
        ++fontsMade;
        return juce::Font (height);
    };
    style.drawText = [&] (juce::Graphics&, const juce::String& text, juce::Rectangle<float> area,
                          const juce::Font& font, juce::Justification justification)
    {
        EXPECT_FLOAT_EQ (font.getHeight(), 15.0f);
        drawn.push_back ({ text, area, justification.getFlags() });
    };
    InputList::Feed feed;
    feed.tag = [] (int cell) { return cell == 1 ? juce::String ("+") : juce::String(); };
    InputList list ("Duo", 2, style, feed);

    // Drops the fonts made while the list was built, where the title is measured, so that the
    // count covers painting alone.
    fontsMade = 0;
    render (list);
    EXPECT_EQ (fontsMade, 1);
    // One title, two labels and one tag: the empty tag of cell 0 is not drawn at all.
    ASSERT_EQ (drawn.size(), 4u);
    const auto left = juce::Justification::centredLeft, right = juce::Justification::centredRight;
    EXPECT_EQ (drawn[0].text, "DUO");
    EXPECT_EQ (drawn[0].area, juce::Rectangle<float> (18.0f, 0.0f, 140.0f, 38.0f));
    EXPECT_EQ (drawn[0].justification, left);
    EXPECT_EQ (drawn[1].text, "IN 1");
    EXPECT_EQ (drawn[1].area, juce::Rectangle<float> (20.0f, 38.0f, 44.0f, 28.0f));
    EXPECT_EQ (drawn[2].text, "IN 2");
    EXPECT_EQ (drawn[3].text, "+");
    // Cell 1 starts at (10, 66), so the tag begins 126 pixels into the cell and ends 12 before its
    // right edge.
    EXPECT_EQ (drawn[3].area, juce::Rectangle<float> (136.0f, 66.0f, 18.0f, 28.0f));
    EXPECT_EQ (drawn[3].justification, right);
}
} // namespace vendrel::appkit
