/*
 * Drives one fader, bound to the predelay parameter, with mouse, wheel and key input, then checks
 * the parameter's value, the recorded gestures and the pixels drawn. A test sets a start value
 * through the rig, sends input and reads the log. Setting the value also starts the log afresh, so
 * one rig can serve several cases that expect a single gesture. Values are normalised, 0 to 1,
 * unless they pass through convertFrom0to1 or convertTo0to1.
 */
#include "editor/Fader.h"

#include "tests/editor/WidgetRig.h"

#include <gtest/gtest.h>

namespace reverb::testing
{
namespace
{
using testing_support::PeerInput;

constexpr float kSpan = 480.0f - 52.0f; // drag travel for the whole range of a 480-high fader
const juce::ModifierKeys kShift (juce::ModifierKeys::shiftModifier);

struct FaderRig : WidgetRig<ui::Fader>
{
    FaderRig()
        : WidgetRig ("predelay", { 10, 10, 44, 480 },
                     [] (params::Handle h)
                     { return std::make_unique<ui::Fader> (std::move (h), "Pre", theme::violet); })
    {
    }

    ui::Fader& fader() { return *widget; }
    juce::Point<float> onTrack (float y) const { return { 22.0f, y }; }
    juce::Point<float> onValue() const { return { 22.0f, 470.0f }; }
};

// Left of the lit track the cap's index line is the only ink: its row tells where the cap sits.
int capRow (FaderRig& rig)
{
    // The fader sits at (10, 10) in the picture, so this strip covers its x 16 to 18, and taking
    // 10 off the centre gives a row in the fader's own coordinates. With no ink found the result
    // is -1.
    const auto ink = testing_support::boundsOf (rig.picture(), { 10 + 16, 10, 3, 480 }, theme::violet, 6);
    return ink.isEmpty() ? -1 : ink.getCentreY() - 10;
}
} // namespace

// Plain, 214 px up from 300 reaches 0.5 and 428 px reaches 1. With Shift the same takes 4280 px,
// so the pointer ends far above the window, at -3980, and the drag must still follow it.
TEST (FaderWindow, OneSpanOfDragTakesTheValueAcrossTheRangeInOneGesture)
{
    struct Case
    {
        const char* name;
        juce::ModifierKeys mods;
        float travel;
    };
    for (const auto& c : { Case{ "plain", {}, kSpan }, Case{ "fine", kShift, 10.0f * kSpan } })
    {
        SCOPED_TRACE (c.name);
        FaderRig rig;
        rig.setValue (0.0f);
        PeerInput input (rig.fader());
        input.press (rig.onTrack (300.0f), c.mods);
        input.drag (rig.onTrack (300.0f - c.travel / 2.0f), c.mods);
        EXPECT_NEAR (rig.param.getValue(), 0.5f, 1.0e-4f);
        input.drag (rig.onTrack (300.0f - c.travel), c.mods);
        input.release (rig.onTrack (300.0f - c.travel), c.mods);
        EXPECT_NEAR (rig.param.getValue(), 1.0f, 1.0e-6f);
        EXPECT_TRUE (rig.log.oneGesture ("predelay"));
        // The hook has to wrap the host's gesture on both sides, with one begin and end for both
        // moves. Its label is the full name, not the short caption Pre.
        EXPECT_EQ (rig.log.calls, (std::vector<std::string>{ "hook+Pre-delay", "host+", "host-", "hook-" }));
    }
}

TEST (FaderWindow, ShiftMidDragSlowsDownWithoutAJump)
{
    FaderRig rig;
    rig.setValue (0.2f);
    PeerInput input (rig.fader());
    input.press (rig.onTrack (300.0f));
    input.drag (rig.onTrack (257.2f)); // a tenth of the span: +0.1
    EXPECT_NEAR (rig.param.getValue(), 0.3f, 1.0e-4f);
    // 7.2 px pass here without effect. Counted at fine speed they would add 0.0017 and at full
    // speed 0.017, both outside the tolerance.
    input.drag (rig.onTrack (250.0f), kShift); // the first move with Shift only re-anchors
    EXPECT_NEAR (rig.param.getValue(), 0.3f, 1.0e-4f);
    input.drag (rig.onTrack (207.2f), kShift); // another tenth of the span, at a tenth of the speed
    EXPECT_NEAR (rig.param.getValue(), 0.31f, 1.0e-4f);
    input.drag (rig.onTrack (200.0f)); // Shift let go: again no jump
    EXPECT_NEAR (rig.param.getValue(), 0.31f, 1.0e-4f);
    input.release (rig.onTrack (200.0f));
    EXPECT_TRUE (rig.log.oneGesture ("predelay"));
}

// A notch moves the value by 0.02, or by 0.002 with Shift, and a reversed wheel flips the sign.
// Near the ends the result is clamped: 0.99 + 0.02 gives 1, and 0.01 - 0.02 gives 0. A clamped
// step still counts as one gesture.
TEST (FaderWindow, EachWheelNotchIsOneGestureAndStopsAtTheEnds)
{
    struct Case
    {
        const char* name;
        float from, delta;
        juce::ModifierKeys mods;
        bool reversed;
        float expected;
    };
    const Case cases[] = {
        { "up", 0.5f, 1.0f, {}, false, 0.52f },         { "down", 0.5f, -1.0f, {}, false, 0.48f },
        { "fine", 0.5f, 1.0f, kShift, false, 0.502f },  { "reversed", 0.5f, 1.0f, {}, true, 0.48f },
        { "at the top", 0.99f, 1.0f, {}, false, 1.0f }, { "at the bottom", 0.01f, -1.0f, {}, false, 0.0f },
    };
    FaderRig rig;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        rig.setValue (c.from);
        PeerInput (rig.fader()).wheel (rig.onTrack (200.0f), c.delta, c.mods, c.reversed);
        EXPECT_NEAR (rig.param.getValue(), c.expected, 1.0e-5f);
        EXPECT_TRUE (rig.log.oneGesture ("predelay"));
    }
}

TEST (FaderWindow, DoubleClickSetsTheDefaultButNotOnTheValue)
{
    FaderRig rig;
    rig.setValue (0.9f);
    PeerInput input (rig.fader());
    input.doubleClick (rig.onTrack (200.0f));
    EXPECT_NEAR (rig.param.convertFrom0to1 (rig.param.getValue()), 10.0f, 1.0e-3f);
    // Each press opened and closed a drag without moving; the double-click set the one value.
    EXPECT_EQ (rig.log["predelay"].begins, 3);
    EXPECT_EQ (rig.log["predelay"].ends, 3);
    EXPECT_EQ (rig.log["predelay"].values.size(), 1u);
    EXPECT_EQ (rig.log["predelay"].valuesOutsideGesture, 0);

    rig.setValue (0.9f);
    // The pause keeps the next presses from counting as a continuation of the double-click before.
    input.wait (1000);
    input.doubleClick (rig.onValue());
    EXPECT_EQ (rig.param.getValue(), 0.9f);
    EXPECT_NE (rig.fader().typer, nullptr); // typing, not resetting
    EXPECT_EQ (rig.log["predelay"].begins, 0);
}

// Return applies the text in one gesture. Escape, lost focus or blank text leave 50 and open no
// gesture, so the host sees no empty edit.
TEST (FaderWindow, TypedValuesApplyOnReturnOnly)
{
    struct Case
    {
        const char* name;
        const char* typed;
        juce::KeyPress closing; // none: the focus goes elsewhere
        float expected;         // plain value
        int gestures;
    };
    const juce::KeyPress kReturn (juce::KeyPress::returnKey), kEscape (juce::KeyPress::escapeKey);
    const Case cases[] = {
        { "a number and Return", "25", kReturn, 25.0f, 1 }, { "with its unit", "40 ms", kReturn, 40.0f, 1 },
        { "blank and Return", "  ", kReturn, 50.0f, 0 },    { "Escape", "25", kEscape, 50.0f, 0 },
        { "focus lost", "25", juce::KeyPress(), 50.0f, 0 },
    };
    FaderRig rig;
    rig.window.setWantsKeyboardFocus (true); // where the focus goes when it leaves the field
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        rig.setValue (rig.param.convertTo0to1 (50.0f));
        PeerInput input (rig.fader());
        input.click (rig.onValue());
        auto* typer = rig.fader().typer.get();
        ASSERT_NE (typer, nullptr);
        // The field opens with the current value, without its unit. Typing 25 must yield 25, so
        // the first key has to replace that text rather than add to it.
        EXPECT_EQ (typer->getText(), theme::bareValue (rig.param.getCurrentValueAsText()));
        EXPECT_TRUE (typer->hasKeyboardFocus (false));
        for (const auto* t = c.typed; *t != 0; ++t)
            input.key (juce::KeyPress (*t, 0, static_cast<juce::juce_wchar> (*t)));
        if (c.closing.isValid())
            input.key (c.closing);
        else
            rig.window.grabKeyboardFocus();
        // A focus change may arrive through the message queue. The local typer pointer must not be
        // used from here on, since the fader has let go of the field.
        testing_support::pumpMessages();
        EXPECT_EQ (rig.fader().typer, nullptr);
        EXPECT_NEAR (rig.param.convertFrom0to1 (rig.param.getValue()), c.expected, 0.05f);
        EXPECT_EQ (rig.log["predelay"].begins, c.gestures);
        EXPECT_EQ (rig.log["predelay"].ends, c.gestures);
        // Without the pause the next case's click, on the same spot, could count as a
        // double-click.
        input.wait (1000);
    }
}

// Swapping the parameter while the button is down must close the gesture on the old one, or the
// host would keep it open. The rest of that press then writes nothing.
TEST (FaderWindow, RebindingMidDragEndsTheOldGestureAndLeavesTheNewParameterAlone)
{
    FaderRig rig;
    rig.setValue (0.5f);
    auto& mix = *rig.processor->parameters.getParameter ("mix");
    const float mixBefore = mix.getValue();
    PeerInput input (rig.fader());
    input.press (rig.onTrack (300.0f));
    input.drag (rig.onTrack (280.0f));

    rig.fader().rebind (params::Handle (&mix, rig.log.hook()));
    EXPECT_FALSE (rig.fader().dragging);
    EXPECT_TRUE (rig.log.oneGesture ("predelay"));
    input.drag (rig.onTrack (200.0f));
    input.release (rig.onTrack (200.0f));
    EXPECT_EQ (mix.getValue(), mixBefore);
    EXPECT_EQ (rig.fader().handle.depth, 0);
    EXPECT_EQ (rig.log.calls.back(), "hook-");
}

// The name comes from the tip table when the id has a row there, otherwise from the fader's label.
// An unbound fader has no value to show, so its tip is empty even with an id set.
TEST (FaderWindow, TipNamesTheControlAndItsValue)
{
    FaderRig rig;
    rig.setValue (rig.param.convertTo0to1 (25.0f));
    const auto value = rig.param.getCurrentValueAsText();
    EXPECT_EQ (rig.fader().getTooltip(), "Pre " + value); // no table row: the label
    rig.fader().tipId = 17;
    EXPECT_EQ (rig.fader().getTooltip(), "Pre-delay " + value);
    rig.fader().rebind ({});
    EXPECT_EQ (rig.fader().getTooltip(), "");
}

TEST (FaderWindow, DrawsTheCapAtItsValueAndLightsUpOnHover)
{
    FaderRig rig;
    struct Shot
    {
        float value;
        const char* name;
    };
    int previousRow = 1000;
    for (const auto& shot : { Shot{ 0.0f, "0" }, Shot{ 0.5f, "0.5" }, Shot{ 1.0f, "1" } })
    {
        SCOPED_TRACE (shot.name);
        rig.setValue (shot.value);
        rig.fader().refresh();
        const auto picture = rig.picture();
        testing_support::savePicture (picture, shot.name);
        // Expected rows are 452, 238 and 24 for 0, 0.5 and 1. A missing cap gives -1 and fails the
        // first check below, though it would pass the second.
        const int row = capRow (rig);
        // The cap's centre runs from the track's bottom (24 + 428) to its top (24).
        EXPECT_NEAR (row, 24.0f + kSpan * (1.0f - shot.value), 2.0f);
        EXPECT_LT (row, previousRow);
        previousRow = row;
    }

    const auto idle = rig.picture();
    PeerInput (rig.fader()).move (rig.onTrack (200.0f));
    EXPECT_TRUE (rig.fader().hovered);
    const auto hovered = rig.picture();
    testing_support::savePicture (hovered, "hovered");
    // The caption brightens: its band changes, the track's well below it does not.
    EXPECT_GT (testing_support::shareChanged (idle, hovered, { 10, 10, 44, 20 }), 0.02f);
    EXPECT_EQ (testing_support::shareChanged (idle, hovered, { 10, 200, 12, 100 }), 0.0f);
}
} // namespace reverb::testing
