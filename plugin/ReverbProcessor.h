#pragma once

#include "appkit/UpdateChecker.h"
#include "dsp/space/reverb/Chain.h"
#include "plugin/BypassFade.h"
#include "plugin/LoadStats.h"
#include "plugin/LoopPlayer.h"
#include "plugin/Params.h"
#include "plugin/PickAtlas.h"
#include "plugin/Settings.h"
#include "plugin/Telemetry.h"
#include "plugin/Workspace.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

namespace reverb
{
/** The plug-in processor: the parameters, the reverb chain on the audio thread, and the meters, spectrum
    taps and load figures handed to the editor without locks. The members the editor uses are public and
    belong to the message thread, except where their own notes say otherwise. Its telemetry is cache-line
    aligned, so the processor is allocated with 64-byte alignment. */
class ReverbProcessor : public juce::AudioProcessor
{
public:
    ReverbProcessor();
    ~ReverbProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    void reset() override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** The folders searched for demo loops under the home folder; they need not exist. */
    static juce::Array<juce::File> loopFolders();

    // Members in construction order; destruction runs backwards. The Workspace works on the parameter
    // state, which must outlive it; the release checker comes right after the settings, whose file it
    // reloads when built and which must outlive it.
    juce::AudioProcessorValueTreeState parameters;
    juce::AudioParameterBool* bypass = nullptr; // owned by the base once added
    Telemetry telemetry;
    Workspace workspace;
    vendrel::appkit::LoopPlayer loopPlayer;
    LoadStats loadStats;
    PickAtlas atlas; // gone after the settings are written; waits for a running measurement
    juce::SharedResourcePointer<Settings> settings;
    vendrel::appkit::UpdateChecker updates; // checks only when the about panel asks
    params::Raw raw;

private:
    /** The settings the chain runs with: read once per block, and when preparing. Wet-only listening runs
        the mix at 100 %. */
    vendrel::space::reverb::ChainParams readParams() const noexcept;

    vendrel::space::reverb::Chain chain;
    std::vector<float> wetMidTap, wetSideTap, dryLeft, dryRight;
    reverb::bypass::Fade fade;
    bool prepared = false;
    std::atomic<bool> resetPending{ false };
    int transport = 0; // host transport last seen: 0 unknown, 1 stopped, 2 playing
    std::vector<float> tailLeft, tailRight, tailSilence;
    int tailLength = 0; // the captured tail, 10 ms
    int tailPos = 0;    // samples of it already faded out; tailLength when none plays

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReverbProcessor)
};
} // namespace reverb
