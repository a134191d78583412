#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace testing_support
{
/** The smallest juce::AudioProcessor: every pure virtual answered with nothing, for tests that need a
    processor to own a parameter state or to be handed around. Header-only: only JUCE test binaries use it. */
struct StubProcessor : juce::AudioProcessor
{
    using juce::AudioProcessor::processBlock;

    const juce::String getName() const override { return "stub"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
} // namespace testing_support
