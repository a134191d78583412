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
} // namespace reverb
