/*
 * Puts a gear and a power button on screen together, sends them pointer input and judges them by
 * click counts and by the pixels they draw. Every test builds its own Buttons and keeps an
 * OnScreen beside it for as long as it sends input or takes snapshots. Colours and sizes are
 * compared with tolerances, not pixel by pixel.
 */
#include "editor/GearButton.h"
#include "editor/PowerButton.h"

#include "editor/Theme.h"
#include "tests/support/Window.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace reverb::testing
{
namespace
{
using testing_support::PeerInput;

/** Both buttons, 30 x 30, side by side on the editor's background. */
struct Buttons : juce::Component
{
    Buttons()
    {
        setSize (100, 50);
        addAndMakeVisible (gear);
        addAndMakeVisible (power);
        gear.setBounds (10, 10, 30, 30);
        power.setBounds (60, 10, 30, 30);
        // Separate counters show which button fired, not just that one did.
        gear.onClick = [this] { ++gearClicks; };
        power.onClick = [this] { ++powerClicks; };
    }
    void paint (juce::Graphics& g) override { g.fillAll (theme::bg); }

    ui::GearButton gear;
    ui::PowerButton power;
    int gearClicks = 0, powerClicks = 0;
};
} // namespace

TEST (ButtonsWindow, ActOnlyOnAReleaseInside)
{
    Buttons buttons;
    const testing_support::OnScreen shown (buttons);
    // Points are relative to the button, so one gesture serves both. At x = 45 the pointer has
    // left the 30 px width: from the gear it lands at 55, in the gap before the power button at
    // 60.
    for (juce::Component* button : std::initializer_list<juce::Component*>{ &buttons.gear, &buttons.power })
    {
        const int before = buttons.gearClicks + buttons.powerClicks;
        PeerInput input (*button);
        input.press ({ 15, 15 });
        input.drag ({ 45, 15 });
        input.release ({ 45, 15 }); // dragged off
        input.press ({ 15, 15 });
        EXPECT_EQ (buttons.gearClicks + buttons.powerClicks, before); // nothing on the press
        // A release 5 px away from the press still counts, as it is inside the button.
        input.release ({ 20, 20 });
    }
    EXPECT_EQ (buttons.gearClicks, 1);
    EXPECT_EQ (buttons.powerClicks, 1);
}

TEST (ButtonsWindow, PowerIsOrangeWithAHaloOnlyWhileLit)
{
    Buttons buttons;
    const testing_support::OnScreen shown (buttons);
    const juce::Rectangle<int> powerArea (60, 10, 30, 30), gearArea (10, 10, 30, 30);

    // Taken before any pointer input, so this is the unlit look with no hover.
    const auto idle = testing_support::snapshot (buttons);
    testing_support::savePicture (idle, "idle");
    EXPECT_EQ (testing_support::shareNear (idle, powerArea, theme::orange, 30), 0.0f);

    buttons.power.lit = true;
    const auto lit = testing_support::snapshot (buttons);
    testing_support::savePicture (lit, "lit");
    EXPECT_GT (testing_support::shareNear (lit, powerArea, theme::orange, 30), 0.03f);
    // The halo tints the background around the glyph.
    EXPECT_GT (testing_support::meanColour (lit, powerArea).getRed(),
               testing_support::meanColour (idle, powerArea).getRed() + 8);

    PeerInput (buttons.power).move ({ 15, 15 });
    testing_support::savePicture (testing_support::snapshot (buttons), "power-lit-hovered");
    // Moving to the gear gives the hovered picture; the lit one, taken before any move, serves as
    // its unhovered counterpart.
    PeerInput (buttons.gear).move ({ 15, 15 });
    EXPECT_TRUE (buttons.gear.hovered);
    const auto hovered = testing_support::snapshot (buttons);
    testing_support::savePicture (hovered, "gear-hovered");
    // The hovered gear is drawn in the bright text colour.
    EXPECT_GT (testing_support::meanColour (hovered, gearArea).getBrightness(),
               testing_support::meanColour (lit, gearArea).getBrightness());
}

TEST (ButtonsWindow, GearScalesWithTheSmallerSide)
{
    Buttons buttons;
    const testing_support::OnScreen shown (buttons);
    // The bounds are read at each call, so the same lambda measures the gear before and after it
    // is resized.
    const auto inkOf = [&buttons]
    {
        const auto picture = testing_support::snapshot (buttons);
        return testing_support::boundsOf (picture, buttons.gear.getBounds(), theme::bg.overlaidWith (theme::textDim),
                                          40);
    };
    const auto small = inkOf();
    buttons.gear.setBounds (10, 5, 40, 40);
    const auto large = inkOf();
    // Tip radius 0.34 of the side: about 20 px across at 30, 27 at 40.
    EXPECT_NEAR (small.getWidth(), 20, 3);
    // With 3 px allowed, the ranges 17 to 23 and 24 to 30 do not meet, so a gear that kept its
    // size would fail one of them.
    EXPECT_NEAR (large.getWidth(), 27, 3);
}
} // namespace reverb::testing
