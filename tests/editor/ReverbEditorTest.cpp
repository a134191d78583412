#include "editor/ReverbEditor.h"

#include "plugin/ReverbProcessor.h"
#include "tests/support/ThreadWatch.h"

#include <gtest/gtest.h>

#include <memory>

namespace reverb
{
namespace
{
void markTapsReady (Telemetry& telemetry)
{
    for (auto* tap : { telemetry.taps.input.get(), telemetry.taps.wetMid.get(), telemetry.taps.wetSide.get() })
    {
        tap->size = 4096;
        tap->ready = true;
    }
}

bool anyTapReady (const Telemetry& telemetry)
{
    return telemetry.taps.input->ready || telemetry.taps.wetMid->ready || telemetry.taps.wetSide->ready;
}
} // namespace

TEST (ReverbEditor, RegistersAsTheTelemetryConsumerAndDropsWhatIsStale)
{
    auto processor = std::make_unique<ReverbProcessor>();
    auto& telemetry = processor->telemetry;
    telemetry.fresh = true;
    markTapsReady (telemetry);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    ASSERT_NE (dynamic_cast<ReverbEditor*> (editor.get()), nullptr);
    EXPECT_EQ (telemetry.consumers, 1);
    EXPECT_EQ (telemetry.order, 14);
    EXPECT_TRUE (telemetry.resetRequest);
    EXPECT_TRUE (telemetry.clearRequest);
    EXPECT_FALSE (telemetry.fresh);
    EXPECT_FALSE (anyTapReady (telemetry));
    EXPECT_GT (editor->getWidth(), 0);

    {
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
    processor->processBlock (buffer, midi);
    ASSERT_TRUE (telemetry.fresh);
    markTapsReady (telemetry);

    editor.pull();
    EXPECT_FALSE (telemetry.fresh);
    EXPECT_FALSE (anyTapReady (telemetry));
    EXPECT_FALSE (telemetry.resetRequest); // taken by the block
}

TEST (ReverbEditor, StartsTheAtlasMeasurementOncePerProcessor)
{
    const testing_support::ThreadWatch watch;
    auto processor = std::make_unique<ReverbProcessor>();
    std::unique_ptr<juce::AudioProcessorEditor> (processor->createEditor()).reset();
    std::unique_ptr<juce::AudioProcessorEditor> (processor->createEditor()).reset();
    EXPECT_EQ (watch.started(), 1);
}

TEST (ReverbEditor, OpensWithoutAThreadForTheAtlasAndLeavesItToTheNextEditor)
{
    auto processor = std::make_unique<ReverbProcessor>();
    {
        const testing_support::ThreadWatch refuse (true);
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        EXPECT_NO_THROW (editor.reset (processor->createEditor()));
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (processor->telemetry.consumers, 1);
    }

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
    mix.end();
    history.tick(); // nothing is committed while a gesture is open
    EXPECT_TRUE (history.tracks[0].undo.empty());
    width.end();
    EXPECT_EQ (workspace.openGestures, 0);
    ASSERT_EQ (history.tracks[0].undo.size(), 1u);
    EXPECT_EQ (history.tracks[0].undo.back().label, "Mix");

    mix.end(); // idle: nothing
    EXPECT_EQ (workspace.openGestures, 0);

    // While the history is busy the gesture is still counted, but the history is left alone.
    history.busy = true;
    mix.begin();
    EXPECT_EQ (workspace.openGestures, 1);
    EXPECT_EQ (history.gestureDepth, 0);
    history.busy = false;
    {
        auto moved = std::move (mix); // a handle destroyed mid-gesture closes it once
    }
    EXPECT_EQ (workspace.openGestures, 0);
    EXPECT_EQ (history.tracks[0].undo.size(), 1u);
}
} // namespace reverb
