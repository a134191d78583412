/*
 * Checks the input button's width rule, its clicks and its hover colour with the button in a real
 * window. Pointer events go in through the window, and the results are read from a click counter
 * and from snapshots. The snapshots are judged by the share of pixels near a theme colour, so
 * small differences in font rendering do not matter.
 */
#include "editor/ReverbEditor.h"

#include "editor/Theme.h"
#include "tests/support/Window.h"

#include <gtest/gtest.h>

#include <cmath>

namespace reverb
{
namespace
{
// The text is not plain ASCII, so the bytes have to be marked as UTF-8 for juce::String.
const juce::String kNoInputs = juce::String (juce::CharPointer_UTF8 ("IN \xe2\x80\x93"));

struct ButtonRig
{
    ButtonRig()
    {
        button.text = kNoInputs;
        button.normal = theme::textDim;
        button.hover = theme::text;
        // The callback captures the rig's address, so a rig must stay where it was built.
        button.onClick = [this] { ++clicks; };
        // The width is worked out from the text, so the text has to be set before this.
        button.setSize (button.width(), 20);
    }

    ReverbEditor::InputButton button;
    int clicks = 0;
};
} // namespace

TEST (InputButtonWindow, IsNeverNarrowerThanItsWidestShortTextPlusTheArrow)
{
    ReverbEditor::InputButton button;
    const auto font = ReverbEditor::InputButton::font();
    // The text width is rounded up to a whole pixel, then 14 pixels are added for the arrow. Even
    // an empty text gets this width.
    const int floor = static_cast<int> (std::ceil (font.getStringWidthFloat ("IN 88"))) + 14;
    for (const char* text : { "", "IN 1", "IN 88" })
    {
        button.text = text;
        EXPECT_EQ (button.width(), floor) << text;
    }
    button.text = "IN 11 + IN 12";
    EXPECT_GT (button.width(), floor);

    // At that width the text shows whole: as in a button with room to spare, not cut short by an ellipsis.
    button.normal = button.hover = theme::text;
    button.setSize (button.width(), 20);
    const testing_support::OnScreen shown (button);
    const auto fitted = testing_support::snapshot (button);
    testing_support::savePicture (fitted);
    // The arrow's ten pixels are left out because the arrow moves with the right edge when the
    // button is widened below.
    const juce::Rectangle<int> textArea (0, 0, button.getWidth() - 10, 20);
    // Without this check two blank pictures would also compare as equal.
    ASSERT_GT (testing_support::shareNear (fitted, textArea, theme::text, 40), 0.02f);
    button.setSize (button.getWidth() + 40, 20);
    EXPECT_EQ (testing_support::shareChanged (fitted, testing_support::snapshot (button), textArea), 0.0f);
}

TEST (InputButtonWindow, ClicksOnlyWhenReleasedInsideAndLightsUpUnderThePointer)
{
    ButtonRig rig;
    testing_support::OnScreen shown (rig.button);
    testing_support::PeerInput input (rig.button);

    input.click ({ 10.0f, 10.0f });
    EXPECT_EQ (rig.clicks, 1);

    // The pause keeps the next press from counting as the second half of a double-click.
    input.wait (600);
    input.press ({ 10.0f, 10.0f });
    // The button is 20 pixels high, so y = 60 is well below it and the release happens outside.
    input.drag ({ 10.0f, 60.0f });
    input.release ({ 10.0f, 60.0f });
    EXPECT_EQ (rig.clicks, 1);

    input.wait (600);
    input.move ({ 10.0f, 10.0f });
    const auto lit = rig.button.createComponentSnapshot (rig.button.getLocalBounds());
    testing_support::savePicture (lit);
    const int w = rig.button.getWidth();
    // The arrow sits centred in the rightmost ten pixels, in the hover ink.
    EXPECT_GT (testing_support::shareNear (lit, { w - 8, 8, 6, 3 }, theme::text, 40), 0.2f);
    EXPECT_GT (testing_support::shareNear (lit, { 0, 0, w - 10, 20 }, theme::text, 40), 0.02f);

    input.move ({ 10.0f, 80.0f });
    const auto idle = rig.button.createComponentSnapshot (rig.button.getLocalBounds());
    testing_support::savePicture (idle, "idle");
    EXPECT_EQ (testing_support::shareNear (idle, { 0, 0, w, 20 }, theme::text, 20), 0.0f);
}
} // namespace reverb
