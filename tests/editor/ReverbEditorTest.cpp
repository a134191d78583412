/*
 * Runs the editor against a real processor and checks its telemetry, undo, size, meters, keys,
 * settings and colours. Time is moved by hand: tests stop the timer and call pull with a number of
 * seconds, or step a replaced clock through timerCallback. Telemetry passes through shared flags,
 * which the processor or a helper here raises and pull lowers again. The product settings outlive
 * a single processor, so a test that writes them declares a key guard before the editor. The guard
 * is then destroyed last, after anything the closing editor may still save.
 */
#include "editor/ReverbEditor.h"

#include "editor/Theme.h"
#include "editor/Tips.h"
#include "plugin/ReverbProcessor.h"
#include "tests/editor/EditorRig.h"
#include "tests/plugin/WavFile.h"
#include "tests/support/RepaintProbe.h"
#include "tests/support/ThreadWatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace reverb
{
namespace
{
// Raises the flags as if the taps had been filled, without writing any samples; the tests only
// look at whether the flags are lowered again.
void markTapsReady (Telemetry& telemetry)
{
    for (auto* tap : { telemetry.taps.input.get(), telemetry.taps.wetMid.get(), telemetry.taps.wetSide.get() })
    {
        tap->size = 4096;
        tap->ready = true;
    }
}

// True if even one tap is still ready, so a false result proves that all three were handed back.
bool anyTapReady (const Telemetry& telemetry)
{
    return telemetry.taps.input->ready || telemetry.taps.wetMid->ready || telemetry.taps.wetSide->ready;
}

/** The product settings are shared by every processor of the binary: a test's size keys go with it. */
struct SizeKeys : testing::SettingKeys
{
    // Must be declared before the editor: an editor closed with an unsaved resize writes both keys
    // from its destructor, and the guard has to go after that.
    explicit SizeKeys (ReverbProcessor& processor) : testing::SettingKeys (processor, { "scale", "designWidth" }) {}
};

/** A clock the test moves by hand, and an editor that ticks only when told. */
struct Stepped
{
    explicit Stepped (ReverbEditor& e) : editor (e)
    {
        // With the real timer stopped, timerCallback runs only from tick, and the editor's clock
        // reads the value kept here.
        editor.stopTimer();
        editor.clock = [this] { return now; };
    }
    void tick (double seconds)
    {
        // Time moves first, so the callback already sees the new moment.
        now += seconds;
        editor.timerCallback();
    }
    ReverbEditor& editor;
    double now = 100.0;
};

// The flag goes up after the values, because pull takes a frame only when it is marked fresh. The
// detector level is fixed, and comes back as live.detector.
void publishFrame (Telemetry& telemetry, float deessGr, float duckGr)
{
    telemetry.frame.deessGr = deessGr;
    telemetry.frame.duckGr = duckGr;
    telemetry.frame.deessLevel = -30.0f;
    telemetry.fresh = true;
}
} // namespace

TEST (ReverbEditor, RegistersAsTheTelemetryConsumerAndDropsWhatIsStale)
{
    auto processor = std::make_unique<ReverbProcessor>();
    auto& telemetry = processor->telemetry;
    // Raised before an editor exists, so these stand for data left over from earlier. Opening the
    // editor must discard them instead of showing them.
    telemetry.fresh = true;
    markTapsReady (telemetry);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    ASSERT_NE (dynamic_cast<ReverbEditor*> (editor.get()), nullptr);
    EXPECT_EQ (telemetry.consumers, 1);
    EXPECT_EQ (telemetry.order, 14);
    // Opening also raises two requests for the processor; the next test shows a block taking the
    // reset request.
    EXPECT_TRUE (telemetry.resetRequest);
    EXPECT_TRUE (telemetry.clearRequest);
    EXPECT_FALSE (telemetry.fresh);
    EXPECT_FALSE (anyTapReady (telemetry));
    EXPECT_GT (editor->getWidth(), 0);

    {
        // The field is a count, not a flag: closing the second editor must leave the first one
        // registered.
        const ReverbEditor second (*processor);
        EXPECT_EQ (telemetry.consumers, 2);
    }
    EXPECT_EQ (telemetry.consumers, 1);
    editor.reset();
    EXPECT_EQ (telemetry.consumers, 0);
}

TEST (ReverbEditor, PullTakesTheFrameAndHandsEveryMailboxBack)
{
    auto processor = std::make_unique<ReverbProcessor>();
    processor->setRateAndBufferSizeDetails (48000.0, 256);
    processor->prepareToPlay (48000.0, 256);
    ReverbEditor editor (*processor);
    auto& telemetry = processor->telemetry;

    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    // Runs after the editor has opened, so the block finds the reset request raised and takes it.
    // It also publishes the fresh frame that pull is to consume.
    processor->processBlock (buffer, midi);
    ASSERT_TRUE (telemetry.fresh);
    markTapsReady (telemetry);

    editor.pull (false, 0.0);
    EXPECT_FALSE (telemetry.fresh);
    EXPECT_FALSE (anyTapReady (telemetry));
    EXPECT_FALSE (telemetry.resetRequest); // taken by the block
}

TEST (ReverbEditor, StartsTheAtlasMeasurementOncePerProcessor)
{
    const testing_support::ThreadWatch watch;
    auto processor = std::make_unique<ReverbProcessor>();
    // The temporary pointer closes each editor at once. The second opening must start no thread,
    // so the measurement belongs to the processor and not to an editor.
    std::unique_ptr<juce::AudioProcessorEditor> (processor->createEditor()).reset();
    std::unique_ptr<juce::AudioProcessorEditor> (processor->createEditor()).reset();
    EXPECT_EQ (watch.started(), 1);
}

TEST (ReverbEditor, OpensWithoutAThreadForTheAtlasAndLeavesItToTheNextEditor)
{
    auto processor = std::make_unique<ReverbProcessor>();
    {
        // Refuses to start threads while in scope. The editor must still open and register itself.
        const testing_support::ThreadWatch refuse (true);
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        EXPECT_NO_THROW (editor.reset (processor->createEditor()));
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (processor->telemetry.consumers, 1);
    }

    // The refusing watch is gone and this one counts from zero. One start shows that the failed
    // attempt was not recorded as done.
    const testing_support::ThreadWatch watch;
    const ReverbEditor next (*processor);
    EXPECT_EQ (watch.started(), 1);
}

TEST (ReverbEditor, ControlGesturesBecomeOneUndoStepNamedByTheFirstControl)
{
    auto processor = std::make_unique<ReverbProcessor>();
    ReverbEditor editor (*processor);
    auto& workspace = processor->workspace;
    auto& history = workspace.history;
    // Takes a value in the parameter's own units and converts it to the 0 to 1 range that JUCE
    // expects.
    auto setPlain = [&] (const char* id, float v)
    {
        auto* p = processor->parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    };

    auto mix = editor.handle ("mix");
    auto width = editor.handle ("width");
    mix.begin();
    setPlain ("mix", 50.0f);
    width.begin(); // overlapping: the same burst
    EXPECT_EQ (workspace.openGestures, 2);
    EXPECT_EQ (history.gestureDepth, 2);
    setPlain ("width", 20.0f);
    // One of the two gestures is still open: the count goes from 2 to 1, and only the last end, at
    // 0, may commit.
    mix.end();
    history.tick(); // nothing is committed while a gesture is open
    EXPECT_TRUE (history.tracks[0].undo.empty());
    width.end();
    EXPECT_EQ (workspace.openGestures, 0);
    // The step is there as soon as the last gesture ends, without another tick, and it covers both
    // parameter changes.
    ASSERT_EQ (history.tracks[0].undo.size(), 1u);
    EXPECT_EQ (history.tracks[0].undo.back().label, "Mix");

    // This handle has already ended, so a second end must not lower the count below zero.
    mix.end(); // idle: nothing
    EXPECT_EQ (workspace.openGestures, 0);

    // While the history is busy the gesture is still counted, but the history is left alone.
    history.busy = true;
    mix.begin();
    EXPECT_EQ (workspace.openGestures, 1);
    EXPECT_EQ (history.gestureDepth, 0);
    history.busy = false;
    {
        // The move hands the open gesture over, and leaving the scope ends it. If the emptied
        // handle closed it as well, the count would drop to -1.
        auto moved = std::move (mix); // a handle destroyed mid-gesture closes it once
    }
    EXPECT_EQ (workspace.openGestures, 0);
    EXPECT_EQ (history.tracks[0].undo.size(), 1u);
}
TEST (ReverbEditor, OpensAtTheSavedSizeWithinItsLimits)
{
    struct Case
    {
        const char* name;
        const char* scale; // null: not stored
        const char* designWidth;
        int width, height, canvasWidth;
    };
    // The window is the canvas width times the scale, by 600 times the scale: 1500 and 1.25 give
    // 1875 by 750. Values out of range go to the nearest limit, while text that is no finite
    // number falls back to scale 1 and width 1280.
    const Case cases[] = {
        { "nothing stored", nullptr, nullptr, 1280, 600, 1280 },
        { "scale 0.5 is 0.75", "0.5", nullptr, 960, 450, 1280 },
        { "scale 3 is 2", "3", nullptr, 2560, 1200, 1280 },
        { "design width 2000 is 1700", nullptr, "2000", 1700, 600, 1700 },
        { "1.25 and 1500", "1.25", "1500", 1875, 750, 1500 },
        { "not numbers", "nan", "inf", 1280, 600, 1280 },
    };

    auto processor = std::make_unique<ReverbProcessor>();
    const SizeKeys keys (*processor);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Both keys are cleared first, since the settings file still holds those of the case
        // before.
        keys.file.removeValue ("scale");
        keys.file.removeValue ("designWidth");
        if (c.scale != nullptr)
            keys.file.setValue ("scale", c.scale);
        if (c.designWidth != nullptr)
            keys.file.setValue ("designWidth", c.designWidth);

        // No display here: nothing to fit into.
        const ReverbEditor editor (*processor);
        EXPECT_EQ (editor.getWidth(), c.width);
        EXPECT_EQ (editor.getHeight(), c.height);
        EXPECT_EQ (editor.canvas.getWidth(), c.canvasWidth);
        EXPECT_EQ (editor.canvas.getHeight(), 600);
        // Applying a stored size is not a resize by the user, so there is nothing to save.
        EXPECT_FALSE (editor.sizeDirty);
    }
}

TEST (ReverbEditor, AResizeIsSavedOnceItHasRestedHalfASecond)
{
    auto processor = std::make_unique<ReverbProcessor>();
    const SizeKeys keys (*processor);
    ReverbEditor editor (*processor);
    Stepped steps (editor);

    editor.setSize (1400, 600); // as a host or a window border does
    EXPECT_TRUE (editor.sizeDirty);
    steps.tick (0.3);
    editor.setSize (1500, 600); // still resizing: the wait starts again
    // The clock stands at 100.7, which is 0.7 s after the first resize but only 0.4 s after the
    // second, so nothing is written yet.
    steps.tick (0.4);
    EXPECT_TRUE (editor.sizeDirty);
    EXPECT_FALSE (keys.file.containsKey ("designWidth"));

    // At 100.8 the second resize has rested for 0.5 s. The height of 600 gives scale 1, and 1500
    // divided by 1 gives the design width.
    steps.tick (0.1);
    EXPECT_FALSE (editor.sizeDirty);
    EXPECT_EQ (keys.file.getIntValue ("designWidth"), 1500);
    EXPECT_DOUBLE_EQ (keys.file.getDoubleValue ("scale"), 1.0);
    EXPECT_EQ (editor.wantedSize, (ui::winsize::Size{ 1500, 600 }));
}

TEST (ReverbEditor, AnUnsavedResizeIsSavedWhenTheEditorCloses)
{
    auto processor = std::make_unique<ReverbProcessor>();
    const SizeKeys keys (*processor);
    {
        ReverbEditor editor (*processor);
        // Without ticks, the only thing left that can save is the editor's destructor.
        editor.stopTimer();
        editor.setSize (1200, 900); // the constrainer is the window's: a host may set anything
    }
    // The height sets the scale: 900 / 600 is 1.5. The width would then be 1200 / 1.5 = 800, which
    // is raised to the minimum of 1280.
    EXPECT_EQ (keys.file.getIntValue ("designWidth"), 1280);
    EXPECT_DOUBLE_EQ (keys.file.getDoubleValue ("scale"), 1.5);
}

TEST (ReverbEditor, ZoomKeepsTheCanvasWidthAndSaves)
{
    auto processor = std::make_unique<ReverbProcessor>();
    const SizeKeys keys (*processor);
    // Stored before the editor is built, because the editor reads its size when it opens.
    keys.file.setValue ("designWidth", 1600);
    ReverbEditor editor (*processor);

    struct Step
    {
        double factor;
        int width, height;
        double savedScale;
    };
    // The width is 1600 times the factor, so 1.5 gives 2400. A factor of 5 is held at 2, giving
    // 3200 by 1200, and the limited value is what gets saved.
    for (const auto& step :
         { Step{ 1.5, 2400, 900, 1.5 }, Step{ 0.75, 1200, 450, 0.75 }, Step{ 5.0, 3200, 1200, 2.0 } })
    {
        SCOPED_TRACE (step.factor);
        editor.zoomTo (step.factor);
        EXPECT_EQ (editor.getWidth(), step.width);
        EXPECT_EQ (editor.getHeight(), step.height);
        EXPECT_EQ (editor.canvas.getWidth(), 1600);
        // A zoom is saved at once, without the half second that a resize waits.
        EXPECT_FALSE (editor.sizeDirty);
        EXPECT_DOUBLE_EQ (keys.file.getDoubleValue ("scale"), step.savedScale);
        EXPECT_EQ (keys.file.getIntValue ("designWidth"), 1600);
    }
}

TEST (ReverbEditor, HeldReductionsJumpDownAndReturnAtFortyDecibelsASecond)
{
    auto processor = std::make_unique<ReverbProcessor>();
    ReverbEditor editor (*processor);
    editor.stopTimer();
    auto& telemetry = processor->telemetry;

    publishFrame (telemetry, -6.0f, -3.0f);
    // A deeper reduction is taken over whole, however short the time. Only the way back is
    // limited, to 0.05 s times 40 dB/s, or 2 dB a pull.
    editor.pull (false, 0.05);
    EXPECT_EQ (editor.live.gainReduction, -6.0f);
    EXPECT_EQ (editor.live.duckReduction, -3.0f);
    EXPECT_EQ (editor.live.detector, -30.0f);

    editor.pull (false, 0.05); // no fresh frame: nothing moves
    EXPECT_EQ (editor.live.gainReduction, -6.0f);
    for (int tick = 0; tick < 3; ++tick) // a steady reduction is held, tick after tick
    {
        publishFrame (telemetry, -6.0f, -3.0f);
        editor.pull (false, 0.05);
        EXPECT_EQ (editor.live.gainReduction, -6.0f);
        EXPECT_EQ (editor.live.duckReduction, -3.0f);
    }
    // The release rate would allow -6 to reach -4 in this pull, but the value stops at the
    // published -5.
    publishFrame (telemetry, -5.0f, -3.0f); // a shallower one is reached at the release rate and held there
    editor.pull (false, 0.05);
    EXPECT_EQ (editor.live.gainReduction, -5.0f);

    // From -5 in steps of 2 dB: -3, then -1, then 0 where a full step would overshoot to 1, and 0
    // again.
    const float expected[] = { -3.0f, -1.0f, 0.0f, 0.0f };
    for (const float gr : expected)
    {
        publishFrame (telemetry, 0.0f, 0.0f);
        editor.pull (false, 0.05);
        EXPECT_NEAR (editor.live.gainReduction, gr, 1.0e-5f);
    }
    // This one started from -3, so it passed -1 and reached 0 on the second pull.
    EXPECT_EQ (editor.live.duckReduction, 0.0f);
}

TEST (ReverbEditor, SpacePlaysTheFirstLoopAndStopsRewound)
{
    auto processor = std::make_unique<ReverbProcessor>();
    ReverbEditor editor (*processor);
    auto& player = processor->loopPlayer;
    // Removes whatever loops the player found for itself, so the test knows what comes first.
    player.loops.clear();
    // Returning false tells JUCE that the key was not used, so it can be offered elsewhere.
    EXPECT_FALSE (editor.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey))); // no loops: not ours

    const auto folder = juce::File::createTempFile ("loops");
    folder.createDirectory();
    player.loops.add (test::writeWav (folder.getChildFile ("Drums.wav"), 48000.0, 2, 4800, 16,
                                      [] (int, int k) { return std::sin (0.01f * k) * 0.5f; }));
    player.loops.add (
        test::writeWav (folder.getChildFile ("Keys.wav"), 48000.0, 2, 4800, 16, [] (int, int) { return 0.1f; }));

    // Loops are present now, so it is the Shift modifier alone that makes the editor decline the
    // key.
    EXPECT_FALSE (editor.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (player.playing);

    EXPECT_TRUE (editor.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_TRUE (player.playing);
    EXPECT_EQ (player.name, "Drums");

    // A position away from the start, so that the rewind on stopping can be seen.
    player.readPos = 1234.0;
    EXPECT_TRUE (editor.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_FALSE (player.playing);
    EXPECT_EQ (player.readPos, 0.0);
    EXPECT_EQ (player.name, "Drums"); // stays loaded for the next start
    folder.deleteRecursively();
}

TEST (ReverbEditor, FooterTrimsAndTheBalanceStripStartAsTheSettingsSay)
{
    auto processor = std::make_unique<ReverbProcessor>();
    // All three keys are guarded, but only two get a value: face.mod stays missing to show that
    // such a trim starts hidden.
    testing::SettingKeys keys (*processor, { "face.density", "face.mod", "balanceStrip" });
    keys.file.setValue ("face.density", true);
    keys.file.setValue ("balanceStrip", false);
    ReverbEditor editor (*processor);

    ASSERT_EQ (editor.faceTrims.size(), 2u);
    EXPECT_STREQ (editor.faceTrims[0].id, "density");
    EXPECT_STREQ (editor.faceTrims[1].id, "mod");
    EXPECT_TRUE (editor.faceTrims[0].pot->isVisible());
    EXPECT_FALSE (editor.faceTrims[1].pot->isVisible());
    EXPECT_EQ (editor.faceTrims[0].pot->getParentComponent(), &editor.footer);
    EXPECT_EQ (editor.faceTrims[0].pot->getTooltip(), ui::tipText (47));
    EXPECT_FALSE (editor.graph.showStrip);

    // Each call stores the choice and changes what is visible straight away, without the editor
    // being reopened.
    editor.setOnFace ("mod", true);
    editor.setOnFace ("density", false);
    EXPECT_TRUE (editor.onFace ("mod"));
    EXPECT_FALSE (editor.onFace ("density"));
    EXPECT_TRUE (keys.file.getBoolValue ("face.mod"));
    // Turning a trim off keeps its key in the file instead of removing it.
    EXPECT_TRUE (keys.file.containsKey ("face.density"));
    EXPECT_FALSE (editor.faceTrims[0].pot->isVisible());
    EXPECT_TRUE (editor.faceTrims[1].pot->isVisible());
    EXPECT_GT (editor.faceTrims[1].pot->getWidth(), 0); // laid out again

    // With the keys gone, a new editor shows the defaults: the balance strip on and the density
    // trim hidden.
    keys.forget();
    const ReverbEditor plain (*processor);
    EXPECT_TRUE (plain.graph.showStrip);
    EXPECT_FALSE (plain.faceTrims[0].pot->isVisible());
}

TEST (ReverbEditor, TheDecayPicturesShortestSpanIsClampedAndNeverNaN)
{
    struct Case
    {
        const char* stored; // null: not stored
        double minSpan;
    };
    // The range is 0.5 to 10 with a default of 2.5, so 0.1 rises to 0.5 and 20 drops to 10. Minus
    // infinity gets the default and not the lower limit, because values that are not finite are
    // refused before any clamping.
    const Case cases[] = { { nullptr, 2.5 }, { "4", 4.0 },   { "0.1", 0.5 },
                           { "20", 10.0 },   { "nan", 2.5 }, { "-inf", 2.5 } };

    auto processor = std::make_unique<ReverbProcessor>();
    testing::SettingKeys keys (*processor, { "glassMinSeconds" });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored != nullptr ? c.stored : "missing");
        keys.forget();
        if (c.stored != nullptr)
            keys.file.setValue ("glassMinSeconds", c.stored);
        const ReverbEditor editor (*processor);
        EXPECT_EQ (editor.curve.pickScale.minSpan, c.minSpan);
        // The span being aimed for must respect the minimum as soon as the editor opens, before
        // any pull.
        EXPECT_GE (editor.curve.pickScale.spanTarget, c.minSpan);
    }
}

TEST (ReverbEditor, ASteadyLoadCausesNoFooterRepaints)
{
    auto processor = std::make_unique<ReverbProcessor>();
    ReverbEditor editor (*processor);
    editor.stopTimer();
    editor.pull (false, 0.033); // whatever the first tick brings
    testing_support::RepaintProbe probe (editor.footer);
    auto& load = processor->loadStats.smoothedTotal;

    load = 12.34f;
    // Each pull closes about 6 % of the gap, so after 400 of them practically nothing is left and
    // the shown value rests at 12.34 rounded to one decimal.
    for (int i = 0; i < 400; ++i)
        editor.pull (false, 0.033);
    EXPECT_FLOAT_EQ (editor.footer.load, 12.3f);
    // Forgets the repaints made while settling, so that only those of the steady stretch are
    // counted.
    probe.clear();
    for (int i = 0; i < 60; ++i)
        editor.pull (false, 0.033);
    EXPECT_EQ (probe.count(), 0);

    load = 40.0f; // moves the one-decimal value on the next tick
    editor.pull (false, 0.033);
    EXPECT_GT (probe.count(), 0);
    // One step from 12.3 is 27.7 * 0.06 = 1.662, which gives 13.962. The tolerance leaves room for
    // rounding to one decimal.
    EXPECT_NEAR (editor.footer.load, 12.3f + (40.0f - 12.3f) * 0.06f, 0.06f);
}

TEST (ReverbEditor, KeysItDoesNotTakeGoToTheHeader)
{
    auto processor = std::make_unique<ReverbProcessor>();
    // Without loops the editor has no use for the space key, which is what the check below relies
    // on.
    processor->loopPlayer.loops.clear();
    ReverbEditor editor (*processor);

    EXPECT_TRUE (editor.keyPressed (juce::KeyPress ('2')));
    // The editor itself does not take this key; the header does, and selects the second track,
    // index 1.
    EXPECT_EQ (processor->workspace.history.active, 1);
    EXPECT_FALSE (editor.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));  // no loops
    EXPECT_FALSE (editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))); // not full screen
    EXPECT_FALSE (editor.keyPressed (juce::KeyPress ('q')));
}

TEST (ReverbEditor, TheControlsCarryTheirTips)
{
    auto processor = std::make_unique<ReverbProcessor>();
    ReverbEditor editor (*processor);
    EXPECT_EQ (editor.tooltips.window(), nullptr) << "no pointer has come over it";
    EXPECT_EQ (editor.gear.getTooltip(), ui::tipText (7));
    EXPECT_EQ (editor.power.getTooltip(), ui::tipText (8));
    // The order matters: the tip numbers run from 16 to 19 in the order of this array.
    const ui::Fader* faders[] = { &editor.decay, &editor.pre, &editor.tone, &editor.bass };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (faders[i]->tipId, 16 + i);
}

TEST (ReverbEditor, TheDecayPictureFollowsTheSettingsOnceTheAtlasIsReady)
{
    auto processor = std::make_unique<ReverbProcessor>();
    std::unique_ptr<ReverbEditor> editor;
    {
        // With no background thread, nothing else measures the atlas, so the test decides when it
        // becomes ready.
        const testing_support::ThreadWatch refuse (true); // measured here instead, on this thread
        editor = std::make_unique<ReverbEditor> (*processor);
    }
    editor->stopTimer();
    auto& curve = editor->curve;
    const auto set = [&processor] (const char* id, float plain)
    {
        auto* p = processor->parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    };

    editor->pull (false, 0.033);
    // Until the atlas has been measured, a pull leaves the picture invalid instead of drawing from
    // missing data.
    EXPECT_FALSE (curve.picture.valid);

    processor->atlas.atlas.measureAll();
    editor->pull (false, 0.033);
    ASSERT_TRUE (curve.picture.valid);
    EXPECT_EQ (curve.picture.mode, 0);
    EXPECT_EQ (curve.inks, editor->inks);
    // Kept as a number, since later pulls overwrite the picture it came from.
    const double plateT60 = curve.picture.t60;

    set ("decayplate", 8.0f);
    editor->pull (false, 0.033);
    EXPECT_GT (curve.picture.t60, plateT60);

    set ("mode", 3.0f);
    // One pull is enough for the picture to take the new mode, although the colours are still on
    // their way.
    editor->pull (false, 0.033);
    EXPECT_EQ (curve.picture.mode, 3);
    EXPECT_EQ (curve.inks, editor->inks); // mid-fade: the picture takes what the widgets show
}

TEST (ReverbEditor, PlainInksShowAtOnceWhenColourfulModesIsTurnedOff)
{
    auto processor = std::make_unique<ReverbProcessor>();
    testing::SettingKeys keys (*processor, { "colourfulModes" });
    auto* mode = processor->parameters.getParameter ("mode");
    // Set before the editor is built, so it opens in this mode's colours and no fade is under way.
    mode->setValueNotifyingHost (mode->convertTo0to1 (1.0f)); // HALL
    ReverbEditor editor (*processor);
    editor.stopTimer();
    EXPECT_EQ (editor.header.productHeader.inks.product, ui::modeInk (1));
    EXPECT_TRUE (editor.modeBar.colourful);

    // As the options menu does it: the next push starts afresh instead of fading.
    keys.file.setValue ("colourfulModes", false);
    // Clearing this makes the next push apply the colours in one go; otherwise the checks below
    // would meet colours part of the way through a fade.
    editor.fadeStarted = false;
    editor.pushInks();
    // The expected set for the same mode with colourful modes off. The header, graph, mix column,
    // fader and trim must all have it after the single push.
    const auto plain = ui::inksFor (1, false);
    EXPECT_EQ (editor.header.productHeader.inks.product, theme::orange);
    EXPECT_EQ (editor.graph.groundInks, plain);
    EXPECT_EQ (editor.graph.inks, plain);
    EXPECT_EQ (editor.mixColumn.inks, plain);
    EXPECT_EQ (editor.decay.colour, plain.primary);
    EXPECT_EQ (editor.faceTrims[1].pot->colour, plain.primary);
    EXPECT_FALSE (editor.modeBar.colourful);
}
} // namespace reverb
