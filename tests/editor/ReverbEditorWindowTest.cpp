/*
 * Drives the real editor window through synthetic pointer input and hand-made timer ticks, then
 * checks widget bounds, stored settings, parameter gestures and painted pixels. The tests build a
 * `Shown`, which owns the processor, the size settings, the editor and its place on screen. Time
 * stands still between calls to `tick`, so a test decides when the editor sees a parameter change,
 * steps a fade or saves its size. Pointer input takes the editor's coordinates, and `Shown::at`
 * converts a widget's own point into them.
 */
#include "editor/ReverbEditor.h"

#include "editor/LoadPanel.h"
#include "editor/Theme.h"
#include "plugin/ReverbProcessor.h"
#include "tests/editor/EditorRig.h"
#include "tests/support/GestureLog.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// These tests need a display: CTest runs them on a private virtual one, large enough for 200 % zoom.
namespace reverb
{
namespace
{
using testing_support::PeerInput;

/** A processor and its editor alone on screen, with fresh size settings and a clock the test moves. */
struct Shown
{
    explicit Shown (int designWidth = 1280)
    {
        // Stored before the editor is made so that it opens at this width: a stored 1600 gives a
        // canvas 1600 wide.
        keys.file.setValue ("designWidth", designWidth);
        editor = std::make_unique<ReverbEditor> (*processor);
        // The tests count ticks. A live timer would add its own whenever messages are pumped,
        // stepping a fade or saving a size between two checks.
        editor->stopTimer();
        // The clock holds a pointer to this object, so a `Shown` has to stay where it was built:
        // moving it would leave the editor reading the old place.
        editor->clock = [this] { return now; };
        screen = std::make_unique<testing_support::OnScreen> (*editor);
    }

    void tick (double seconds)
    {
        // The time moves first, so the callback already sees the new time.
        now += seconds;
        editor->timerCallback();
    }

    juce::PropertiesFile& settings() { return keys.file; }

    void set (const char* id, float plain)
    {
        // The id must exist: JUCE returns null for an unknown one and the next line dereferences
        // it. The value comes in the parameter's own units and is converted because the host call
        // takes 0 to 1.
        auto* p = processor->parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    /** A point of a widget in the editor's coordinates, from a point in the widget's own. */
    juce::Point<float> at (juce::Component& widget, juce::Point<float> local)
    {
        return editor->getLocalPoint (&widget, local);
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // screen goes before the editor it shows, and the editor and the settings go before the
    // processor they were built on.
    std::unique_ptr<ReverbProcessor> processor = std::make_unique<ReverbProcessor>();
    testing::SettingKeys keys{ *processor, { "scale", "designWidth" } };
    std::unique_ptr<ReverbEditor> editor;
    std::unique_ptr<testing_support::OnScreen> screen;
    double now = 100.0;
};
} // namespace

TEST (ReverbEditorWindow, PlacesEveryWidgetOnTheCanvasAtItsWidthAndZoom)
{
    struct Case
    {
        const char* name;
        int designWidth;
        double zoom;
    };
    const Case cases[] = { { "1280 wide", 1280, 1.0 }, { "1600 wide", 1600, 1.0 }, { "200 %", 1280, 2.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Shown shown (c.designWidth);
        // At zoom 1 nothing is called, so those cases check the size the editor opens with. At 200
        // % the canvas keeps its 1280 units while the window becomes 2560 by 1200 pixels.
        if (c.zoom != 1.0)
        {
            shown.editor->zoomTo (c.zoom);
            EXPECT_DOUBLE_EQ (shown.settings().getDoubleValue ("scale"), c.zoom);
        }
        auto* decay = shown.processor->parameters.getParameter ("decayplate");
        decay->setValueNotifyingHost (1.0f); // the lit track reaches the top, where it takes the full ink
        shown.tick (0.03);
        auto& editor = *shown.editor;
        const int w = c.designWidth;
        ASSERT_EQ (editor.canvas.getWidth(), w);
        ASSERT_EQ (editor.getPeer()->getBounds().getWidth(), juce::roundToInt (w * c.zoom));
        ASSERT_EQ (editor.getPeer()->getBounds().getHeight(), juce::roundToInt (600 * c.zoom));

        EXPECT_EQ (editor.header.getBounds(), juce::Rectangle<int> (0, 0, w, 54));
        EXPECT_EQ (editor.footer.getBounds(), juce::Rectangle<int> (0, 566, w, 34));
        // The columns are fixed from the right edge. At 1280 the four faders start at 1034, 1078,
        // 1122 and 1166, 44 apart, so Bass ends at 1210; the mix column takes 1216 to 1268. Extra
        // width goes to the graph, which ends at 1022, 12 short of Decay.
        EXPECT_EQ (editor.decay.getBounds(), juce::Rectangle<int> (w - 246, 76, 44, 480));
        EXPECT_EQ (editor.pre.getX(), w - 202);
        EXPECT_EQ (editor.tone.getX(), w - 158);
        EXPECT_EQ (editor.bass.getX(), w - 114);
        EXPECT_EQ (editor.graph.getBounds(), juce::Rectangle<int> (12, 76, w - 270, 480));
        EXPECT_EQ (editor.mixColumn.getBounds(), juce::Rectangle<int> (w - 64, 36, 52, 520));
        const int x0 = editor.header.productHeader.blister.getRight();
        // Below the cap of 700 the bar's right edge is x0 + 14 + w - x0 - 272 = w - 258, the same
        // as the graph's, whatever width the product header takes.
        EXPECT_EQ (editor.modeBar.getBounds(), juce::Rectangle<int> (x0 + 14, 36, std::min (w - x0 - 272, 700), 40));

        // On the picture: the plate reaches from 6 left of Decay to 6 right of the mix column; the Decay
        // fader's lit track runs down its middle and the mix column's cap sits in its middle.
        const auto picture = testing_support::snapshot (editor);
        testing_support::savePicture (picture, c.name);
        // Design units to picture pixels. The tolerances go through it too, so 2 units allow 4
        // pixels at 200 %.
        const auto at = [&c] (int design) { return juce::roundToInt (design * c.zoom); };
        const int row = at (300);
        // One pixel of bare plate, from the gap of 6 units between Bass's right edge at w - 70 and
        // the mix column at w - 64. The search for the plate's extent matches against this sampled
        // colour.
        const auto plateInk = testing_support::meanColour (picture, { at (w - 68), row, 1, 1 }); // Bass to mix
        const auto plate = testing_support::boundsOf (picture, { at (w - 256), row, at (256), 1 }, plateInk, 2);
        EXPECT_NEAR (plate.getX(), at (w - 252), at (2));
        EXPECT_NEAR (plate.getRight(), at (w - 6), at (2));
        const auto track =
            testing_support::boundsOf (picture, { at (w - 246), at (104), at (44), at (30) }, editor.inks.primary, 40);
        EXPECT_NEAR (track.getCentreX(), at (w - 224), at (2));
        const auto cap =
            testing_support::boundsOf (picture, { at (w - 64), at (36), at (52), at (520) }, theme::orange, 40);
        EXPECT_NEAR (cap.getCentreX(), at (w - 38), at (2));
    }
}

TEST (ReverbEditorWindow, OutsideTheStandaloneApplicationTheHeaderHoldsPowerAndGearOnly)
{
    Shown shown;
    const auto& slots = shown.editor->header.productHeader.trailing;
    EXPECT_EQ (slots[0].component, &shown.editor->stamp);
    EXPECT_EQ (slots[1].component, &shown.editor->power);
    EXPECT_EQ (slots[1].width, 30);
    // This slot stays in the array with no component, so the gear keeps index 3.
    EXPECT_EQ (slots[2].component, nullptr);
    EXPECT_EQ (slots[3].component, &shown.editor->gear);
    EXPECT_EQ (slots[3].width, 30);
    EXPECT_TRUE (shown.editor->power.isShowing());
    EXPECT_FALSE (shown.editor->inputButton.isShowing());
}

TEST (ReverbEditorWindow, ACornerDragIsSavedOnlyAfterTheRelease)
{
    Shown shown;
    shown.tick (0.03);
    auto& editor = *shown.editor;
    PeerInput input (editor);

    // Six units inside the bottom right corner. The drags below are offsets from this point, so
    // the window grows by the same amounts: 250 and 100 make it 1530 by 700.
    const juce::Point<float> corner (1280 - 6, 600 - 6);
    input.press (corner);
    input.drag (corner + juce::Point<float> (100, 50));
    input.drag (corner + juce::Point<float> (250, 100));
    EXPECT_EQ (editor.getHeight(), 700);
    EXPECT_EQ (editor.getWidth(), 1530);
    EXPECT_TRUE (editor.sizeDirty);
    EXPECT_TRUE (editor.mouseResize);

    shown.tick (2.0); // held: nothing is saved however long it rests
    EXPECT_TRUE (editor.sizeDirty);
    // A missing key, rather than an old value, shows that nothing has been written since the
    // editor opened.
    EXPECT_FALSE (shown.settings().containsKey ("scale"));

    input.release (corner + juce::Point<float> (250, 100));
    shown.tick (0.03);
    EXPECT_FALSE (editor.sizeDirty);
    // The height sets the zoom: 700 / 600 = 1.1667. The division is done in float and then
    // widened, as a double division would differ by more than the comparison allows. The width
    // follows from it: 1530 / 1.1667 = 1311.4, stored as 1311.
    EXPECT_DOUBLE_EQ (shown.settings().getDoubleValue ("scale"), static_cast<double> (700.0f / 600.0f));
    EXPECT_EQ (shown.settings().getIntValue ("designWidth"), 1311);
    EXPECT_EQ (editor.canvas.getWidth(), 1311);
}

TEST (ReverbEditorWindow, PlateToRoomTakesTheGroundAtOnceAndFadesTheWidgetsOverFiveTicks)
{
    Shown shown;
    // With no stored choice the mode colours are expected on, which the mode bar's flag confirms
    // at the end.
    shown.settings().removeValue ("colourfulModes");
    shown.set ("decayroom", 4.0f); // the track lit to the top, where it takes the full ink
    shown.tick (0.03);
    auto& editor = *shown.editor;
    const auto plate = ui::inksFor (0, true);
    const auto room = ui::inksFor (3, true);
    ASSERT_EQ (editor.graph.inks, plate);

    shown.set ("mode", 3.0f);
    // The first of the five ticks. It switches the ground and the faders' parameters outright, and
    // already moves the widgets' inks off the plate's.
    shown.tick (0.03);
    EXPECT_EQ (editor.graph.groundInks, room);
    EXPECT_EQ (editor.decay.handle.param->getParameterID(), "decayroom");
    EXPECT_EQ (editor.tone.handle.param->getParameterID(), "toneroom");
    // Four more ticks, each taken after checking that the colours are still in between. The fifth
    // tick overall must land exactly on the room's inks, since the checks below compare for
    // equality.
    for (int tick = 1; tick < 5; ++tick)
    {
        SCOPED_TRACE (tick);
        EXPECT_NE (editor.graph.inks, room);
        EXPECT_NE (editor.graph.inks, plate);
        EXPECT_NE (editor.decay.colour, room.primary);
        shown.tick (0.03);
    }
    EXPECT_EQ (editor.graph.inks, room);
    EXPECT_EQ (editor.mixColumn.inks, room);
    for (const auto* fader : { &editor.decay, &editor.pre, &editor.tone, &editor.bass })
        EXPECT_EQ (fader->colour, room.primary);
    EXPECT_EQ (editor.faceTrims[0].pot->colour, room.primary);
    EXPECT_TRUE (editor.modeBar.colourful);

    const auto picture = testing_support::snapshot (editor);
    testing_support::savePicture (picture);
    // The strip from 28 to 58 below the fader's top, where the lit track is. The track fills
    // little of it, so 2 % is enough for the new colour, while the old one must be gone entirely.
    const auto track = editor.decay.getBounds().withHeight (30).translated (0, 28);
    EXPECT_GT (testing_support::shareNear (picture, track, room.primary, 30), 0.02f);
    EXPECT_EQ (testing_support::shareNear (picture, track, plate.primary, 30), 0.0f);
}

TEST (ReverbEditorWindow, APressOnDecayRightAfterAHostModeChangeEditsTheNewMode)
{
    Shown shown;
    shown.tick (0.03);
    auto& editor = *shown.editor;
    auto& parameters = shown.processor->parameters;
    // Both modes' parameters are logged, so an edit that went to the old mode would show up as
    // well as one missing from the new.
    testing_support::GestureLog log ({ parameters.getParameter ("decayplate"), parameters.getParameter ("decayhall") });

    shown.set ("mode", 1.0f); // no tick in between
    PeerInput input (editor);
    // The middle of the 44 by 480 fader, (1056, 316) in the editor. The last tick was in the old
    // mode, so the press itself has to bring the fader up to date.
    const auto from = shown.at (editor.decay, { 22.0f, 240.0f });
    input.press (from);
    input.drag (from - juce::Point<float> (0, 40));
    input.release (from - juce::Point<float> (0, 40));
    testing_support::savePicture (testing_support::snapshot (editor));

    EXPECT_TRUE (log.oneGesture ("decayhall"));
    EXPECT_FALSE (log["decayhall"].values.empty());
    EXPECT_EQ (log["decayplate"].begins, 0);
    EXPECT_TRUE (log["decayplate"].values.empty());
    EXPECT_EQ (shown.processor->workspace.openGestures, 0);
}

TEST (ReverbEditorWindow, ThePowerButtonTwiceGivesTheFirstBypassBackInAGestureEach)
{
    Shown shown;
    shown.tick (0.03);
    auto& editor = *shown.editor;
    auto& workspace = shown.processor->workspace;
    juce::RangedAudioParameter* bypass = shown.processor->bypass;
    const float first = bypass->getValue();
    testing_support::GestureLog log ({ bypass });
    const auto id = bypass->getParameterID();
    PeerInput input (editor);
    const auto power = shown.at (editor.power, editor.power.getLocalBounds().getCentre().toFloat());

    input.click (power);
    EXPECT_NE (bypass->getValue(), first);
    EXPECT_TRUE (editor.power.lit);
    EXPECT_TRUE (log.oneGesture (id));
    EXPECT_EQ (workspace.openGestures, 0);
    testing_support::savePicture (testing_support::snapshot (editor), "bypassed");

    input.wait (600); // not a double-click
    input.click (power);
    EXPECT_EQ (bypass->getValue(), first);
    EXPECT_FALSE (editor.power.lit);
    // The log is not cleared between the clicks, so two begins and two ends mean one closed
    // gesture for each click.
    EXPECT_EQ (log[id].begins, 2);
    EXPECT_EQ (log[id].ends, 2);
    EXPECT_EQ (log[id].valuesOutsideGesture, 0);
    EXPECT_EQ (workspace.openGestures, 0);
    EXPECT_EQ (workspace.history.gestureDepth, 0);
}

TEST (ReverbEditorWindow, TheFootersLoadBoxOpensTheLoadPanel)
{
    Shown shown;
    shown.tick (0.03);
    auto& editor = *shown.editor;
    PeerInput input (editor);
    input.click (shown.at (editor.footer.loadAnchor, editor.footer.loadAnchor.getLocalBounds().getCentre().toFloat()));

    auto* box = testing_support::awaitCallOut (editor);
    // Stops the test here, as the lines below dereference the box.
    ASSERT_NE (box, nullptr);
    EXPECT_NE (dynamic_cast<LoadPanel*> (box->getChildComponent (0)), nullptr);
    testing_support::pumpMessages();
    testing_support::savePicture (testing_support::snapshot (editor));

    // The panel reads the processor: it goes before the processor does.
    const juce::Component::SafePointer<juce::CallOutBox> open (box);
    box->dismiss();
    // JUCE closes a dismissed call-out through the message loop, so messages are pumped until the
    // safe pointer turns null, which means the box has been deleted.
    EXPECT_TRUE (testing_support::pumpUntil ([&] { return open == nullptr; }));
}
} // namespace reverb
