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

    /** Standalone only: starts the application's input picker, once per run, with this editor's colours
        and menu font, keeping the choices in the product settings. */
    void startInputs();
    /** The input menu: the picker's input list and help, or a hint that no interface is open. */
    juce::PopupMenu inputMenu() const;
    /** Shows the input menu; the picker's own list item acts on clicks. */
    void showInputMenu();
    /** The input button's text: the routed inputs ("IN 1, IN 2"), or "IN –" when there are none. */
    juce::String inputWords() const;

    /** A grip on parameter `id` for a control, carrying the editor's gesture hook: every control writes its
        parameter through one, so that its gestures reach the host and the compare history. */
    params::Handle handle (const char* id);

private:
    void timerCallback() override;

    /** Counts open gestures in the Workspace and drives the history's gesture bursts. */
    void gesture (bool isBegin, const juce::String& parameterName);

    ReverbProcessor& processor;
    params::Raw raw;
    std::vector<float> scratch; // receives the tap snapshots
    TelemetryFrame meters;      // the last frame taken
};
} // namespace reverb
