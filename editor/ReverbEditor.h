#pragma once

#include "plugin/Params.h"
#include "plugin/Telemetry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace reverb
{
class ReverbProcessor;

/** The reverb's editor. While it lives it is the consumer of the processor's telemetry, and thirty times
    a second it pulls the meters and the spectrum taps. It draws nothing of its own yet. Message thread. */
class ReverbEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    explicit ReverbEditor (ReverbProcessor& owner);
    ~ReverbEditor() override;

    void paint (juce::Graphics& g) override;

    /** One refresh: takes a fresh meter frame and drains every ready spectrum tap. */
    void pull();

private:
    void timerCallback() override;

    ReverbProcessor& processor;
    params::Raw raw;
    std::vector<float> scratch; // receives the tap snapshots
    TelemetryFrame meters;      // the last frame taken
};
} // namespace reverb
