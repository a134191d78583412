/*
 * Drives the compare cell and the icon buttons in a real window, with simulated mouse input and
 * snapshots of what was painted. The cell's callbacks write to a log, so a test compares one
 * string that shows what was asked for, in which order, and that nothing else was. Messages are
 * pumped after the input and before results are read. Picture checks use colour shares and
 * tolerances instead of exact pixels, and the snapshots are also saved under a name for viewing.
 */
#include "appkit/CompareCell.h"
#include "appkit/IconButton.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Window.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace vendrel::appkit;
using namespace vendrel::appkit::chrome;
using testing_support::OnScreen;
using testing_support::PeerInput;

/** A compare cell of four registers on a panel-coloured window, recording what it asks for. */
struct CellRig
{
    // The callbacks capture this, so the rig has to stay where it was built. At 160 px the cell
    // leaves 40 px of bare panel on its right.
    CellRig()
    {
        host.setOpaque (true);
        host.setSize (200, 30);
        host.addAndMakeVisible (cell);
        cell.setBounds (0, 0, 26 * 4 + 56, 30);
        cell.actions.select = [this] (int i) { log.add ("select " + juce::String (i)); };
        // The two indexes are joined without a separator: a copy from 0 to 2 is logged as "copy
        // 02".
        cell.actions.copy = [this] (int from, int to) { log.add ("copy " + juce::String (from) + juce::String (to)); };
        cell.actions.registerMenu = [this] (int i) { log.add ("menu " + juce::String (i)); };
    }

    // The result is in the cell's coordinates. It serves as a window position too because the cell
    // sits at the host's origin; moving the cell would need an offset here.
    juce::Point<float> letter (int i, float dx = 0.0f) const
    {
        return cell.registers[static_cast<size_t> (i)]->getBounds().toFloat().getCentre().translated (dx, 0.0f);
    }

    juce::String said() const { return log.joinIntoString (", "); }

    struct Panel : juce::Component
    {
        // The host is declared opaque, which obliges it to fill its whole area.
        void paint (juce::Graphics& g) override { g.fillAll (ChromeTheme().panel); }
    } host;
    CompareCell cell{ 4, {} };
    juce::StringArray log;
};

TEST (CompareCellWindow, ClicksSelectAndMenuClicksNeverDo)
{
    CellRig r;
    const OnScreen shown (r.host);
    PeerInput input (r.host);

    input.click (r.letter (1));
    input.click (r.letter (2), juce::ModifierKeys::ctrlModifier);
    input.click (r.letter (3), juce::ModifierKeys::rightButtonModifier);
    testing_support::pumpMessages();
    EXPECT_EQ (r.said(), "select 1, menu 2, menu 3");
}

TEST (CompareCellWindow, SixPixelsIsAClickSevenADragThatCopiesOnDrop)
{
    struct Case
    {
        const char* name;
        int from;
        float dx; // how far the press moves before the release, in pixels
        int to;   // the letter released on; -1 releases where the drag ended
        const char* expected;
    };
    // A letter is 26 px wide, so a release 7 px from its centre is still on the register where the
    // press began. That register takes no drop of its own, and the press no longer counts as a
    // click, so the log stays empty.
    const Case cases[] = {
        { "six pixels", 1, 6.0f, -1, "select 1" },
        { "seven pixels, released off the letters", 1, 7.0f, -1, "" },
        { "dragged onto another letter", 0, 7.0f, 2, "copy 02" },
        { "dragged back onto itself", 3, 7.0f, 3, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CellRig r;
        const OnScreen shown (r.host);
        PeerInput input (r.host);

        input.move (r.letter (c.from));
        input.press (r.letter (c.from));
        // The movement arrives in steps, as from a real mouse: for 7 px the first stop at 3.5 is
        // within the click range and the second passes it.
        input.drag (r.letter (c.from, c.dx * 0.5f));
        input.drag (r.letter (c.from, c.dx));
        const auto end = c.to < 0 ? r.letter (c.from, c.dx) : r.letter (c.to);
        // Moves to the end point before the release, so that the target has seen the drag when the
        // button goes up.
        input.drag (end);
        input.release (end);
        testing_support::pumpMessages();
        EXPECT_EQ (r.said(), c.expected);
        EXPECT_FALSE (r.cell.registers[static_cast<size_t> (c.from)]->dragging);
    }
}

TEST (CompareCellWindow, PaintsTheSelectionTheDotsAndTheDropOutline)
{
    CellRig r;
    const OnScreen shown (r.host);
    CompareModel model;
    model.selected = 1;
    // Register 2 is left without content as the counter-example for the dots, and register 3 has
    // content but is disabled further down.
    model.hasContent[0] = model.hasContent[1] = model.hasContent[3] = true;
    model.canUndo = true;
    r.cell.setModel (model);
    r.cell.registers[3]->setEnabled (false);

    const auto picture = testing_support::snapshot (r.host);
    testing_support::savePicture (picture, "selected-B");
    const auto letterArea = [&r] (int i) { return r.cell.registers[static_cast<size_t> (i)]->getBounds(); };
    // The dot is looked for in a 4 x 4 px square that starts 7 px left of the letter's right edge.
    const auto dotArea = [&] (int i) { return juce::Rectangle<int> (letterArea (i).getRight() - 7, 8, 4, 4); };

    const ChromeTheme theme;
    EXPECT_GT (testing_support::shareNear (picture, letterArea (1), theme.accent, 40), 0.05f) << "B's outline";
    EXPECT_EQ (testing_support::shareNear (picture, letterArea (0), theme.accent, 40), 0.0f);
    EXPECT_GT (testing_support::shareNear (picture, dotArea (0), theme.mark, 40), 0.5f);
    // The wider tolerance of 60 makes this check stricter: not even a faint trace of the mark
    // colour may show.
    EXPECT_EQ (testing_support::shareNear (picture, dotArea (2), theme.mark, 60), 0.0f);
    // A disabled register's dot is fainter.
    EXPECT_LT (testing_support::meanColour (picture, dotArea (3)).getRed(),
               testing_support::meanColour (picture, dotArea (0)).getRed());

    // While a letter is dragged over another, the target is outlined in the mark colour.
    PeerInput input (r.host);
    input.move (r.letter (0));
    input.press (r.letter (0));
    // 8 px passes the six that still count as a click, so the drag begins here; the two moves
    // after it bring it onto register 2 and then along it.
    input.drag (r.letter (0, 8.0f));
    input.drag (r.letter (2));
    input.drag (r.letter (2, 1.0f));
    testing_support::pumpMessages();
    // The outline depends on this flag, so the picture is worth taking only once it is set.
    ASSERT_TRUE (r.cell.registers[2]->dropHover);
    const auto dragging = testing_support::snapshot (r.host);
    testing_support::savePicture (dragging, "drop-outline");
    EXPECT_GT (testing_support::shareNear (dragging, letterArea (2), theme.mark, 40), 0.1f);
    input.release (r.letter (2, 1.0f));
    testing_support::pumpMessages();
    EXPECT_FALSE (r.cell.registers[2]->dropHover);
}

TEST (IconButtonWindow, DrawsTheTenKindsFramedAndPlainEnabledAndDisabled)
{
    constexpr int size = 36;
    struct Sheet : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff101014)); }
    } sheet;
    sheet.setOpaque (true);
    sheet.setSize (10 * size, 4 * size);
    // The sheet keeps plain pointers to its children, so the buttons are held by unique_ptr and
    // stay in place while the vector grows. Being declared after the sheet, they are destroyed
    // before it.
    std::vector<std::unique_ptr<IconButton>> buttons;
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 10; ++k)
        {
            // The cast relies on the kinds being numbered 0 to 9 without a gap. Rows 0 and 1 are
            // enabled, 2 and 3 disabled, and the odd rows are framed.
            auto b = std::make_unique<IconButton> (static_cast<IconButton::Kind> (k));
            b->framed = row % 2 == 1;
            b->setEnabled (row < 2);
            b->setBounds (k * size, row * size, size, size);
            sheet.addAndMakeVisible (*b);
            buttons.push_back (std::move (b));
        }
    const OnScreen shown (sheet);
    const auto picture = testing_support::snapshot (sheet);
    testing_support::savePicture (picture);

    const auto cellAt = [] (int k, int row) { return juce::Rectangle<int> (k * size, row * size, size, size); };
    const juce::Colour ink (0xffc0c0c8);
    for (int k = 0; k < 10; ++k)
    {
        SCOPED_TRACE (k);
        // The margin is 20 % of 36 = 7.2 px; the check below allows ink from 5 px on, which leaves
        // about 2 px for line width and soft edges.
        const auto drawn = testing_support::boundsOf (picture, cellAt (k, 0), ink, 70);
        ASSERT_FALSE (drawn.isEmpty());
        // The 24-unit square is fitted inside a 20 % margin: nothing reaches the button's edge.
        EXPECT_TRUE (cellAt (k, 0).reduced (5).contains (drawn));
        // Disabled icons are drawn at 35 % of the ink.
        EXPECT_LT (testing_support::meanColour (picture, cellAt (k, 2)).getBrightness(),
                   testing_support::meanColour (picture, cellAt (k, 0)).getBrightness());
        // The framed plate's outline runs round the cell.
        EXPECT_GT (testing_support::shareNear (picture, cellAt (k, 1).removeFromTop (1).reduced (6, 0), ink, 60), 0.5f);
    }

    // arcLeft is arcRight mirrored.
    const auto left = picture.getClippedImage (cellAt (IconButton::arcLeft, 0));
    const auto right = picture.getClippedImage (cellAt (IconButton::arcRight, 0));
    // Column x is compared with 35 - x. Soft edges need not mirror exactly, so a pixel counts only
    // when its brightness differs by more than 0.25, and fewer than 1296 / 50 = 25 such pixels are
    // accepted.
    int differing = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            differing +=
                std::abs (left.getPixelAt (x, y).getBrightness() - right.getPixelAt (size - 1 - x, y).getBrightness())
                > 0.25f;
    EXPECT_LT (differing, size * size / 50);
}
} // namespace
