/*
 * Checks the four-tab mode bar through its window: clicks that select a mode, the tips by
 * position, the hover glows and the drawing of each selection. A rig ties the bar to the "mode"
 * parameter and logs its gestures. Modes set from outside, and the glows, are brought up to date
 * by calling refresh, so the tests call it by hand in place of a running timer.
 */
#include "editor/ModeBar.h"

#include "editor/Inks.h"
#include "tests/editor/WidgetRig.h"

#include <gtest/gtest.h>

namespace reverb::testing
{
namespace
{
using testing_support::PeerInput;

constexpr int kWidth = 700, kHeight = 40;

struct BarRig : WidgetRig<ui::ModeBar>
{
    BarRig()
        : WidgetRig ("mode", { 10, 10, kWidth, kHeight },
                     [] (params::Handle h) { return std::make_unique<ui::ModeBar> (std::move (h)); })
    {
    }

    ui::ModeBar& bar() { return *widget; }
    void setMode (int mode) { setValue (param.convertTo0to1 (static_cast<float> (mode))); }
    int mode() const { return static_cast<int> (param.convertFrom0to1 (param.getValue())); }
    // In the bar's own coordinates: each tab is 700 / 4 = 175 wide, so tab 1 has its middle at x
    // 262.5. The accent rectangles add the bar's offset of 10, because they are looked up in a
    // picture of the window.
    static juce::Point<float> tab (int i) { return { (i + 0.5f) * kWidth / 4.0f, kHeight / 2.0f }; }
    // A tab's accent bar along its top edge, in window coordinates.
    static juce::Rectangle<int> accent (int i) { return { 10 + i * kWidth / 4 + 12, 11, kWidth / 4 - 24, 2 }; }
};
} // namespace

TEST (ModeBarWindow, AnotherTabIsOneGestureTheSelectedOneNone)
{
    BarRig rig;
    rig.setMode (0);
    PeerInput input (rig.bar());

    // This tab is selected already, so the click may not open even an empty gesture.
    input.click (BarRig::tab (0));
    EXPECT_EQ (rig.mode(), 0);
    EXPECT_TRUE (rig.log.calls.empty());

    // A second's pause keeps the next click from counting as part of a multiple click.
    input.wait (1000);
    input.click (BarRig::tab (3));
    EXPECT_EQ (rig.mode(), 3);
    EXPECT_TRUE (rig.log.oneGesture ("mode"));
    EXPECT_EQ (rig.log["mode"].values.size(), 1u);
    EXPECT_EQ (rig.bar().shown, 3.0f); // drawn selected by the click's own refresh

    // Right of the fourth tab (the bar's width is not a multiple of four) there is no tab.
    EXPECT_EQ (rig.bar().tipAt ({ 699.5f, 5.0f }), "Room");
    EXPECT_EQ (rig.bar().tipAt ({ 0.0f, 5.0f }), "Plate");
    // The second tab runs from 175 to 350; x 720 below is past the bar's end at 700, where the tip
    // is empty.
    EXPECT_EQ (rig.bar().tipAt ({ 200.0f, 5.0f }), "Hall");
    EXPECT_EQ (rig.bar().tipAt ({ 720.0f, 5.0f }), "");
}

TEST (ModeBarWindow, GlowsRiseUnderTheMouseAndFallAfter)
{
    BarRig rig;
    PeerInput input (rig.bar());
    input.move (BarRig::tab (1));
    // Each refresh moves the glows only part of the way. Twelve are enough to reach exactly 1 here
    // and exactly 0 at the end, while the single one between shows one glow falling as the other
    // rises.
    for (int i = 0; i < 12; ++i)
        rig.bar().refresh();
    EXPECT_EQ (rig.bar().glow[1], 1.0f);

    input.move (BarRig::tab (2));
    rig.bar().refresh();
    EXPECT_LT (rig.bar().glow[1], 1.0f);
    EXPECT_GT (rig.bar().glow[2], 0.0f);

    input.move ({ 350.0f, 200.0f }); // off the bar
    for (int i = 0; i < 12; ++i)
        rig.bar().refresh();
    for (const float g : rig.bar().glow)
        EXPECT_EQ (g, 0.0f);
}

TEST (ModeBarWindow, DrawsEachModeSelectedInItsInk)
{
    BarRig rig;
    for (const bool colourful : { false, true })
        for (int mode = 0; mode < 4; ++mode)
        {
            SCOPED_TRACE (juce::String (colourful ? "colourful " : "plain ") + ui::ModeBar::nameOf (mode));
            rig.bar().colourful = colourful;
            rig.setMode (mode);
            rig.bar().refresh();
            const auto picture = rig.picture();
            testing_support::savePicture (picture, juce::String (colourful ? "colourful-" : "plain-")
                                                       + ui::ModeBar::nameOf (mode));
            // Only the selected tab carries the accent bar, in its full ink.
            const auto ink = colourful ? ui::modeInk (mode) : theme::orange;
            // One comparison for both directions: the selected tab's bar must be more than 0.8 in
            // the ink, and the other three must not be.
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ (testing_support::shareNear (picture, BarRig::accent (i), ink, 10) > 0.8f, i == mode)
                    << "tab " << i;
        }
}
} // namespace reverb::testing
