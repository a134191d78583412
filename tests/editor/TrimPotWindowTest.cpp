/*
 * Plays pointer input on a trim pot in a small window and checks what comes out: the parameter's
 * value, the gestures in the log and the strings of the readout callback. A test builds its own
 * TrimRig, sets a start value from outside, which also empties the log, and then sends presses,
 * drags and wheel turns through a PeerInput made on the pot. The pointing test works from pixels
 * instead: it looks for the dot's colour in a snapshot of the window.
 */
#include "editor/TrimPot.h"

#include "tests/editor/WidgetRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace reverb::testing
{
namespace
{
using testing_support::PeerInput;

const juce::ModifierKeys kAlt (juce::ModifierKeys::altModifier);
const juce::ModifierKeys kAltShift (juce::ModifierKeys::altModifier | juce::ModifierKeys::shiftModifier);

// The pot is 24 x 24 at (20, 20), so the window comes out 64 x 64 (right edge 44 plus 20) with the
// pot in its middle.
struct TrimRig : WidgetRig<ui::TrimPot>
{
    TrimRig()
        : WidgetRig ("density", { 20, 20, 24, 24 },
                     [] (params::Handle h)
                     { return std::make_unique<ui::TrimPot> (std::move (h), "Density", theme::violet); })
    {
        // Folds a call into one string ending in + for show or - for hide, so that tests can
        // compare whole sequences and read the flag from the last character.
        widget->onReadout = [this] (const juce::String& label, const juce::String& text, bool show)
        { readouts.push_back (label.toStdString() + " " + text.toStdString() + (show ? " +" : " -")); };
    }

    ui::TrimPot& trim() { return *widget; }
    juce::String text() const { return param.getCurrentValueAsText(); }
    // Uses the parameter's text at the time of the call, so call it after the change the readout
    // should reflect.
    std::string shown (bool show) const { return "Density " + text().toStdString() + (show ? " +" : " -"); }

    // Half of 24, in the pot's own coordinates.
    const juce::Point<float> centre{ 12.0f, 12.0f };
    std::vector<std::string> readouts;
};
} // namespace

TEST (TrimPotWindow, TurnsOnlyWithAlt)
{
    TrimRig rig;
    rig.setValue (0.5f);
    PeerInput input (rig.trim());
    input.press (rig.centre);
    // With Alt, 80 px up would be half the range and take 0.5 to 1.0.
    input.drag (rig.centre - juce::Point<float> (0, 80));
    input.release (rig.centre - juce::Point<float> (0, 80));
    input.wheel (rig.centre, 1.0f);
    EXPECT_EQ (rig.param.getValue(), 0.5f);
    EXPECT_EQ (rig.log["density"].begins, 0);
    EXPECT_TRUE (rig.log["density"].values.empty());
}

TEST (TrimPotWindow, AltDragOf160PixelsTurnsTheWholeRange)
{
    struct Case
    {
        const char* name;
        juce::ModifierKeys mods;
        float travel;
    };
    // Shift makes the drag ten times finer. The first leg is a quarter of the travel, 40 or 400
    // px, and must give 0.25 in both cases.
    for (const auto& c : { Case{ "plain", kAlt, 160.0f }, Case{ "fine", kAltShift, 1600.0f } })
    {
        SCOPED_TRACE (c.name);
        TrimRig rig;
        rig.setValue (0.0f);
        PeerInput input (rig.trim());
        input.press (rig.centre, c.mods);
        input.drag (rig.centre - juce::Point<float> (0, c.travel / 4.0f), c.mods);
        EXPECT_NEAR (rig.param.getValue(), 0.25f, 1.0e-3f);
        // Alt may go: the drag goes on.
        input.drag (rig.centre - juce::Point<float> (0, c.travel),
                    c.mods.withoutFlags (juce::ModifierKeys::altModifier));
        input.release (rig.centre - juce::Point<float> (0, c.travel));
        EXPECT_NEAR (rig.param.getValue(), 1.0f, 1.0e-6f);
        // Letting go of Alt between the two moves must not split the gesture.
        EXPECT_TRUE (rig.log.oneGesture ("density"));
    }
}

TEST (TrimPotWindow, AltWheelStepsAndDoubleClickResets)
{
    TrimRig rig;
    rig.setValue (0.5f);
    PeerInput input (rig.trim());
    // A wheel step of 1 turns the pot by 0.02, with Shift by a tenth of that: 0.5 - 0.002 = 0.498.
    input.wheel (rig.centre, 1.0f, kAlt);
    EXPECT_NEAR (rig.param.getValue(), 0.52f, 1.0e-3f);
    EXPECT_TRUE (rig.log.oneGesture ("density"));

    rig.setValue (0.5f);
    input.wheel (rig.centre, -1.0f, kAltShift);
    EXPECT_NEAR (rig.param.getValue(), 0.498f, 1.0e-3f);
    EXPECT_TRUE (rig.log.oneGesture ("density"));

    rig.setValue (0.1f);
    input.wait (1000);
    input.doubleClick (rig.centre); // no Alt needed
    // The default is checked in the parameter's own units, hence the conversion from the
    // normalised value.
    EXPECT_NEAR (rig.param.convertFrom0to1 (rig.param.getValue()), 100.0f, 0.05f);
    EXPECT_TRUE (rig.log.oneGesture ("density"));
}

TEST (TrimPotWindow, ReportsItsValueWhileHoveredOrTurned)
{
    TrimRig rig;
    rig.setValue (0.5f);
    PeerInput input (rig.trim());
    const juce::Point<float> outside (60.0f, 40.0f);

    // Starting outside makes the next move an entry, which must report exactly once.
    input.move (outside);
    input.move (rig.centre);
    EXPECT_EQ (rig.readouts, (std::vector<std::string>{ rig.shown (true) }));

    // A change from elsewhere while hovered follows at the next refresh.
    rig.param.setValueNotifyingHost (0.6f);
    rig.trim().refresh();
    EXPECT_EQ (rig.readouts.back(), rig.shown (true));

    // A drag that leaves keeps the readout, and the release outside lets it go.
    rig.readouts.clear();
    input.press (rig.centre, kAlt);
    input.drag (outside, kAlt);
    input.release (outside, kAlt);
    ASSERT_FALSE (rig.readouts.empty());
    EXPECT_EQ (rig.readouts.back(), rig.shown (false));
    // The hide must come once, at the very end. Writing i + 1 < size keeps the unsigned arithmetic
    // from wrapping at 0.
    for (size_t i = 0; i + 1 < rig.readouts.size(); ++i)
        EXPECT_EQ (rig.readouts[i].back(), '+') << rig.readouts[i];

    // Released inside, it stays shown; leaving then releases it.
    rig.readouts.clear();
    input.move (rig.centre);
    input.press (rig.centre, kAlt);
    input.release (rig.centre, kAlt);
    EXPECT_EQ (rig.readouts.back(), rig.shown (true));
    input.move (outside);
    EXPECT_EQ (rig.readouts.back(), rig.shown (false));
}

TEST (TrimPotWindow, PointsFromDownLeftOverUpToDownRight)
{
    TrimRig rig;
    struct Shot
    {
        float value;
        const char* name;
        int dx, dy; // where the dot sits from the centre: -1, 0 or 1
    };
    const Shot shots[] = { { 0.0f, "0", -1, 1 }, { 0.5f, "0.5", 0, -1 }, { 1.0f, "1", 1, 1 } };
    for (const auto& shot : shots)
    {
        SCOPED_TRACE (shot.name);
        rig.setValue (shot.value);
        rig.trim().refresh();
        const auto picture = rig.picture();
        testing_support::savePicture (picture, shot.name);
        const auto dot = testing_support::boundsOf (picture, { 20, 20, 24, 24 }, theme::violet, 40);
        ASSERT_FALSE (dot.isEmpty());
        // The pot's centre in window coordinates: 20 + 12 = 32.
        const auto offset = dot.getCentre() - juce::Point<int> (32, 32);
        // Offsets of -1 to 1 px count as centred, which leaves room for rounding. In y, a positive
        // sign means below the centre.
        const auto sign = [] (int v) { return v > 1 ? 1 : v < -1 ? -1 : 0; };
        EXPECT_EQ (sign (offset.x), shot.dx);
        EXPECT_EQ (sign (offset.y), shot.dy);
    }

    PeerInput (rig.trim()).move (rig.centre);
    testing_support::savePicture (rig.picture(), "hovered");
}
} // namespace reverb::testing
