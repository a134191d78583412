#include "editor/ReverbEditor.h"

#include "plugin/ReverbProcessor.h"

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
} // namespace reverb
