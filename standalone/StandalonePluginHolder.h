#pragma once

#include "appkit/JuceCompat.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>
#include <functional>
#include <memory>

namespace juce
{
/** Runs the processor without a plug-in host: owns it, the audio device manager and the processor player,
    keeps the processor state and the device set-up in the host settings, and offers the settings dialog
    and the state files. One optional hook, the input picker, chooses which device inputs feed the
    processor. Everything here runs on the message thread except the audio callbacks. */
class StandalonePluginHolder : public AudioIODeviceCallback, private Timer, private Value::Listener
{
public:
    /** A preferred channel configuration: the input count, then the output count. */
    struct PluginInOuts
    {
        short numIns, numOuts;
    };

    /** Chooses the device inputs that feed the processor. It installs and removes itself by writing
        `inputPicker` under the device manager's audio-callback lock; the holder never owns or deletes it. */
    class InputPicker
    {
    public:
        virtual ~InputPicker() = default;

        /** The device is about to start: on the thread that starts it, before its first block and before
            the processor is prepared. */
        virtual void inputsOpened (AudioIODevice* device) = 0;

        /** One device block, on the audio thread: the device's active inputs (silence while the input is
            muted) in, the processor's input channels out; every output channel must be written in full. */
        virtual void pick (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                           int numSamples) = 0;
    };

    /** Makes the processor and opens the audio device; the settings may be null. */
    StandalonePluginHolder (PropertySet* settingsToUse, bool takeOwnershipOfSettings,
                            const String& preferredDefaultDeviceName,
                            const AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions,
                            const Array<PluginInOuts>& channels, bool shouldAutoOpenMidiDevices);
    ~StandalonePluginHolder() override;

    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels, int numSamples,
                                           const AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (AudioIODevice* device) override;
    void audioDeviceStopped() override;

    /** Makes a new processor (deleting a previous one after) and takes its buses layout. */
    virtual void createPlugin();
    /** Closes the holder's dialogs, then detaches the processor from the player and deletes it. */
    virtual void deletePlugin();

    /** Registers the callbacks, opens the device, restores the state and starts playing. */
    void init (bool enableAudioInput, const String& preferredDefaultDeviceName);

    /** The processor state to "filterState", as base-64 text. */
    void savePluginState();
    /** The processor state from "filterState"; an absent, empty or undecodable value changes nothing. */
    void reloadPluginState();

    /** The device set-up to "audioSetup" and the mute setting to "shouldMuteInput". */
    void saveAudioDeviceState();
    /** Opens the device from "audioSetup" (or the default device) and reads "shouldMuteInput". */
    void reloadAudioDeviceState (bool enableAudioInput, const String& preferredDefaultDeviceName,
                                 const AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions);

    /** Asks for a file and writes the processor state to it (saveStateTo); the suffix filters the files offered. */
    void askUserToSaveState (const String& fileSuffix);
    /** Asks for a file and loads the processor state from it (loadStateFrom). */
    void askUserToLoadState (const String& fileSuffix);
    /** Keeps the file as the last state file, then writes the processor state to it; a failed write shows an
        alert. While a processor exists. */
    void saveStateTo (const File& file);
    /** Hands the file's bytes to the processor when they are a saved state and keeps the file as the last state
        file; otherwise shows an alert that names the file and why, and changes nothing. While a processor exists. */
    bool loadStateFrom (const File& file);
    /** The last state file chosen, else the user's Documents folder. */
    File getLastFile() const;
    /** Keeps the file as "lastStateFile". */
    void setLastFile (const File& file);

    /** Opens the "Audio/MIDI Settings" dialog, closing one still open. */
    void showAudioSettingsDialog();

    /** The live holder, set from the start of its construction to the end of its destruction. */
    static StandalonePluginHolder* currentInstance;

    // Members in construction order; the public ones are the picker's and the window's.
    OptionalScopedPointer<PropertySet> settings;
    std::unique_ptr<AudioProcessor> processor;
    AudioDeviceManager deviceManager; // its audio-callback lock guards inputPicker
    AudioProcessorPlayer player;

private:
    Array<PluginInOuts> channelConfig;

public:
    bool feedbackPossible = true;

private:
    std::atomic<bool> inputMuted{ true };

public:
    Value muteInputValue;

private:
    AudioBuffer<float> silentBuffer;

public:
    InputPicker* inputPicker = nullptr;

private:
    class SettingsComponent;

    void handleCreatePlugin();
    void valueChanged (Value& value) override;
    void timerCallback() override;
    /** Asks for a state file; once one is chosen, hands it on while a processor exists. */
    void chooseStateFile (const String& title, const String& fileSuffix, int modeFlags,
                          std::function<void (const File&)> useFile);
    /** The warning alert of a failed state file, replacing any alert still open. */
    void showFileError (const String& title, const String& message);
    /** Closes the settings dialog, the state-file chooser and the alert, which work on the device manager and
        the processor: JUCE would otherwise delete an open dialog only at shutdown, after this holder. */
    void closeDialogs();

    AudioBuffer<float> pickedBuffer;
    bool autoOpenMidi = false;
    std::unique_ptr<AudioDeviceManager::AudioDeviceSetup> preferredSetup;
    Array<MidiDeviceInfo> lastMidiDevices;
    std::unique_ptr<FileChooser> stateFileChooser;
    ScopedMessageBox messageBox;
    Component::SafePointer<DialogWindow> settingsDialog; // owned by JUCE's modal manager while open
    AudioProcessor::BusesLayout savedLayout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandalonePluginHolder)
};
} // namespace juce
