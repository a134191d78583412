/*
 * Runs one audio processor outside a plugin host: it creates the processor, opens the audio
 * device, and keeps the processor's state and the device setup in a property set. Audio passes
 * from the device through this class, which can silence the input and let the input picker
 * rearrange it, to the player, which calls the processor. init() registers the callbacks, opens
 * the device, restores the state and only then gives the player the processor; taking the
 * processor away runs the other way round, player first. Dialogs are asynchronous and refer back
 * to the holder, so they are closed before the processor or the holder goes.
 */
#include "standalone/StandalonePluginHolder.h"

#include "plugin/PluginFactory.h"
#include "plugin/ReverbProcessor.h"

#include <limits>
#include <optional>

namespace juce
{
namespace
{
// Counts the channels of the current layout, which a device can change. A processor without a main
// bus in that direction counts as 0.
int mainBusChannels (const AudioProcessor* processor, bool isInput)
{
    if (processor == nullptr)
        return 0;
    const auto* bus = processor->getBus (isInput, 0);
    return bus != nullptr ? bus->getNumberOfChannels() : 0;
}

// Counts the channels of the bus's default layout instead of the current one, so the settings
// dialog offers the full number even while a device with fewer channels has narrowed the
// processor.
int defaultBusChannels (const AudioProcessor* processor, bool isInput)
{
    if (processor == nullptr)
        return 0;
    const auto* bus = processor->getBus (isInput, 0);
    return bus != nullptr ? bus->getDefaultLayout().size() : 0;
}

// JUCE's base-64 form is the byte count, a dot, then exactly (count * 8 + 5) / 6 characters of its own
// alphabet. Its decoder trusts the count, so a damaged settings file could make it allocate wildly or
// write past the block: the text is checked against that form first.
std::optional<MemoryBlock> decodeState (const String& text)
{
    static const String alphabet ("+.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int dot = text.indexOfChar ('.');
    // A dot at index 0 leaves no count. More than ten digits cannot be a valid one, since the
    // largest int, 2147483647, has ten.
    if (dot <= 0 || dot > 10)
        return std::nullopt;
    const auto count = text.substring (0, dot);
    // Digits only also rules out a sign, so the count cannot be negative.
    if (! count.containsOnly ("0123456789"))
        return std::nullopt;
    // Ten digits can exceed an int, and the count is multiplied by 8 below, so 64 bits are needed.
    const auto bytes = (int64) count.getLargeIntValue();
    const auto payload = text.substring (dot + 1);
    // For 3 bytes the payload must have (24 + 5) / 6 = 4 characters, for 4 bytes (32 + 5) / 6 = 6.
    // The int limit is there because setStateInformation() takes the size as an int.
    if (bytes == 0 || bytes > std::numeric_limits<int>::max() || payload.length() != (bytes * 8 + 5) / 6
        || ! payload.containsOnly (alphabet))
        return std::nullopt;

    MemoryBlock data;
    if (! data.fromBase64Encoding (text) || data.getSize() == 0)
        return std::nullopt;
    return data;
}
} // namespace

//==============================================================================
/** The "Audio/MIDI Settings" dialog's content: the device selector, and the input mute toggle when the
    processor could feed its own output back into its input. */
class StandalonePluginHolder::SettingsComponent : public Component
{
public:
    // Any number of channels down to 0 may be active, up to the given maximums. The MIDI output
    // choice appears only for a processor that produces MIDI.
    SettingsComponent (StandalonePluginHolder& holder, int maxInputs, int maxOutputs)
        : owner (holder), deviceSelector (holder.deviceManager, 0, maxInputs, 0, maxOutputs, true,
                                          holder.processor != nullptr && holder.processor->producesMidi(), true, false),
          muteLabel ("Feedback Loop:", "Feedback Loop:"), muteButton ("Mute audio input")
    {
        setOpaque (true);
        muteButton.setClickingTogglesState (true);
        // The button and the holder share one value, so a click reaches the holder's
        // valueChanged() and the window's mute bar with no further code here.
        muteButton.getToggleStateValue().referTo (owner.muteInputValue);

        addAndMakeVisible (deviceSelector);
        if (owner.feedbackPossible)
        {
            addAndMakeVisible (muteButton);
            addAndMakeVisible (muteLabel);
            muteLabel.attachToComponent (&muteButton, true);
        }
    }

    void paint (Graphics& g) override { g.fillAll (getLookAndFeel().findColour (ResizableWindow::backgroundColourId)); }

    void resized() override
    {
        // Placing the selector calls childBoundsChanged(); without the flag that would resize this
        // component in the middle of its own layout.
        const ScopedValueSetter<bool> laying (isLayingOut, true);
        auto area = getLocalBounds();
        if (owner.feedbackPossible)
        {
            // With an item height of 24 and a width of 500, the button sits at x = 175, y = 12,
            // 300 wide, and the selector starts at y = 36. The 35% on the left is room for the
            // attached label.
            const int itemHeight = deviceSelector.getItemHeight();
            const auto top = area.removeFromTop (itemHeight);
            const int gap = itemHeight / 2;
            muteButton.setBounds (top.proportionOfWidth (0.35f), gap, top.proportionOfWidth (0.60f), itemHeight);
            area.removeFromTop (gap);
        }
        deviceSelector.setBounds (area);
    }

    // The selector grows and shrinks as the device's channel lists change.
    void childBoundsChanged (Component* child) override
    {
        if (! isLayingOut && child == &deviceSelector)
            setToRecommendedSize();
    }

    void setToRecommendedSize()
    {
        // Must match what resized() takes off the top: for an item height of 24 that is 24 + 12 =
        // 36. The width stays as it is.
        const int itemHeight = deviceSelector.getItemHeight();
        const int extra = owner.feedbackPossible ? itemHeight + itemHeight / 2 : 0;
        setSize (getWidth(), deviceSelector.getHeight() + extra);
    }

private:
    // A plain reference, so the dialog has to be gone before the holder is.
    StandalonePluginHolder& owner;
    AudioDeviceSelectorComponent deviceSelector;
    Label muteLabel;
    ToggleButton muteButton;
    bool isLayingOut = false;
};

//==============================================================================
StandalonePluginHolder* StandalonePluginHolder::currentInstance = nullptr;

StandalonePluginHolder::StandalonePluginHolder (PropertySet* settingsToUse, bool takeOwnershipOfSettings,
                                                const String& preferredDefaultDeviceName,
                                                const AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions,
                                                const Array<PluginInOuts>& channels, bool shouldAutoOpenMidiDevices)
    : settings (settingsToUse, takeOwnershipOfSettings), channelConfig (channels),
      autoOpenMidi (shouldAutoOpenMidiDevices)
{
    // Set before the processor is made, so that code running during its creation can already find
    // the holder.
    currentInstance = this;

    muteInputValue.addListener (this);
    // The input starts muted; reloadAudioDeviceState() replaces this with the stored choice.
    muteInputValue = true;

    handleCreatePlugin();

    // A given channel configuration wins over the processor's own main bus.
    const int inputs = channelConfig.isEmpty() ? mainBusChannels (processor.get(), true) : channelConfig[0].numIns;
    // Copied because init() may run only after the permission request is answered, when the
    // caller's object may no longer exist.
    if (preferredSetupOptions != nullptr)
        preferredSetup = std::make_unique<AudioDeviceManager::AudioDeviceSetup> (*preferredSetupOptions);

    if (inputs > 0 && RuntimePermissions::isRequired (RuntimePermissions::recordAudio)
        && ! RuntimePermissions::isGranted (RuntimePermissions::recordAudio))
    {
        // Whatever the answer, the device opens with its inputs: a refusal gives silent inputs.
        RuntimePermissions::request (RuntimePermissions::recordAudio, [this, preferredDefaultDeviceName] (bool)
                                     { init (true, preferredDefaultDeviceName); });
    }
    else
    {
        init (inputs > 0, preferredDefaultDeviceName);
    }
}

StandalonePluginHolder::~StandalonePluginHolder()
{
    // The settings dialog and the file chooser's callback refer to this holder, so they go first.
    // The player then releases the processor before it is deleted. The processor's state is not
    // saved here: savePluginState() has to run earlier, while there is still a processor.
    closeDialogs();
    stopTimer();
    player.setProcessor (nullptr);
    processor = nullptr;
    saveAudioDeviceState();
    deviceManager.removeMidiInputDeviceCallback ({}, &player);
    deviceManager.removeAudioCallback (this);
    currentInstance = nullptr;
}

void StandalonePluginHolder::init (bool enableAudioInput, const String& preferredDefaultDeviceName)
{
    // Registered before the device opens, so that audioDeviceAboutToStart() sizes the buffers for
    // it. The processor reaches the player only after its state is restored, so the first block it
    // renders already uses that state.
    deviceManager.addAudioCallback (this);
    deviceManager.addMidiInputDeviceCallback ({}, &player);
    reloadAudioDeviceState (enableAudioInput, preferredDefaultDeviceName, preferredSetup.get());
    reloadPluginState();
    player.setProcessor (processor.get());

    if (autoOpenMidi)
        startTimer (500);
}

//==============================================================================
void StandalonePluginHolder::createPlugin()
{
    handleCreatePlugin();
}

void StandalonePluginHolder::handleCreatePlugin()
{
    PluginHostType::jucePlugInClientCurrentWrapperType = AudioProcessor::wrapperType_Standalone;
    // The new processor reads its wrapper type while it is constructed, so the type is set just
    // before and cleared just after.
    AudioProcessor::setTypeOfNextNewPlugin (AudioProcessor::wrapperType_Standalone);
    std::unique_ptr<AudioProcessor> made (createPluginFilter());
    AudioProcessor::setTypeOfNextNewPlugin (AudioProcessor::wrapperType_Undefined);
    // The old processor is deleted when this function returns, so the player must not hold it any
    // more.
    std::swap (processor, made); // a previous processor goes only once the new one exists

    processor->disableNonMainBuses();
    // Provisional values; the player prepares the processor with the device's own rate and block
    // size.
    processor->setRateAndBufferSizeDetails (44100.0, 512);
    // Taken after the extra buses are disabled, so restoring this layout later does not switch
    // them on again.
    savedLayout = processor->getBusesLayout();
    feedbackPossible = mainBusChannels (processor.get(), true) > 0 && mainBusChannels (processor.get(), false) > 0;
}

void StandalonePluginHolder::deletePlugin()
{
    // Dialogs go before the processor they were opened for, and the player lets go of it before it
    // is deleted.
    closeDialogs();
    player.setProcessor (nullptr);
    processor = nullptr;
}

//==============================================================================
void StandalonePluginHolder::savePluginState()
{
    if (settings == nullptr || processor == nullptr)
        return;
    // Stored as the base-64 text whose form decodeState() checks on the way back.
    MemoryBlock data;
    processor->getStateInformation (data);
    settings->setValue ("filterState", data.toBase64Encoding());
}

void StandalonePluginHolder::reloadPluginState()
{
    if (settings == nullptr || processor == nullptr)
        return;
    // Missing or damaged text leaves the processor as it was created. The cast to int holds
    // because decodeState() refuses larger counts.
    if (const auto data = decodeState (settings->getValue ("filterState")))
        processor->setStateInformation (data->getData(), (int) data->getSize());
}

void StandalonePluginHolder::saveAudioDeviceState()
{
    if (settings == nullptr)
        return;
    // This is null as long as nobody has changed the device settings from their defaults.
    const auto xml = deviceManager.createStateXml();
    settings->setValue ("audioSetup", xml.get());
    settings->setValue ("shouldMuteInput", (bool) muteInputValue.getValue());
}

void StandalonePluginHolder::reloadAudioDeviceState (bool enableAudioInput, const String& preferredDefaultDeviceName,
                                                     const AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions)
{
    std::unique_ptr<XmlElement> savedState;
    if (settings != nullptr)
    {
        savedState = settings->getXmlValue ("audioSetup");
        // With no stored choice the input counts as muted, which avoids a feedback howl on the
        // first run.
        muteInputValue.setValue (settings->getBoolValue ("shouldMuteInput", true));
    }

    // Uses the first entry of a given channel configuration, else the current main buses. Inputs
    // found here are still requested as 0 when enableAudioInput is false.
    const bool configured = ! channelConfig.isEmpty();
    const int inputs = configured ? channelConfig[0].numIns : mainBusChannels (processor.get(), true);
    int outputs = configured ? channelConfig[0].numOuts : mainBusChannels (processor.get(), false);
    if (inputs == 0 && outputs == 0 && processor != nullptr && processor->isMidiEffect())
        outputs = 1; // a MIDI effect still needs a running device to be called

    // A device that fails to open is not reported: the user picks another in the settings dialog.
    deviceManager.initialise (enableAudioInput ? inputs : 0, outputs, savedState.get(), true,
                              preferredDefaultDeviceName, preferredSetupOptions);
}

//==============================================================================
void StandalonePluginHolder::audioDeviceIOCallbackWithContext (const float* const* inputChannelData,
                                                               int numInputChannels, float* const* outputChannelData,
                                                               int numOutputChannels, int numSamples,
                                                               const AudioIODeviceCallbackContext& context)
{
    // Relaxed is enough: the flag stands alone and no other data is published through it. Only the
    // input is replaced, so the processor keeps running and its tails still sound.
    if (inputMuted.load (std::memory_order_relaxed))
    {
        if (numSamples <= silentBuffer.getNumSamples() && numInputChannels <= silentBuffer.getNumChannels())
        {
            silentBuffer.clear(); // zeroes only once: the buffer stays marked clear
            inputChannelData = silentBuffer.getArrayOfReadPointers();
        }
        else
        {
            // A block larger than the device announced: the silent buffer cannot cover it, so no input
            // channel is handed on at all, which the player turns into silence.
            inputChannelData = nullptr;
            numInputChannels = 0;
        }
    }

    // Comes after the mute, so the picker works on the silenced input. A block longer than the
    // buffer skips the picker and goes on as it is, since picking would write past the end.
    if (inputPicker != nullptr && numSamples <= pickedBuffer.getNumSamples())
    {
        inputPicker->pick (inputChannelData, numInputChannels, pickedBuffer.getArrayOfWritePointers(),
                           pickedBuffer.getNumChannels(), numSamples);
        inputChannelData = pickedBuffer.getArrayOfReadPointers();
        // From here on the player sees the processor's number of inputs, not the device's.
        numInputChannels = pickedBuffer.getNumChannels();
    }

    player.audioDeviceIOCallbackWithContext (inputChannelData, numInputChannels, outputChannelData, numOutputChannels,
                                             numSamples, context);
}

void StandalonePluginHolder::audioDeviceAboutToStart (AudioIODevice* device)
{
    // All buffers get their size here, so the audio callback does not have to allocate.
    const int blockSize = device->getCurrentBufferSizeSamples();
    // One row for each active input: with channels 0 and 1 open, two bits are set and the buffer
    // has two rows.
    silentBuffer.setSize (device->getActiveInputChannels().countNumberOfSetBits(), blockSize);
    silentBuffer.clear();

    // The picker hands the processor exactly its own inputs, so the processor goes back to the layout it was
    // made with, which a device of another input count may have changed; both happen before the player
    // prepares it. The player still narrows the input to mono on a one-input device.
    if (inputPicker != nullptr)
    {
        inputPicker->inputsOpened (device);
        if (processor != nullptr)
            processor->setBusesLayout (savedLayout);
    }

    player.audioDeviceAboutToStart (device);
    player.setMidiOutput (deviceManager.getDefaultMidiOutput());

    // Sized after the player has prepared the processor, because that can change its input count:
    // narrowed to mono, it needs one row, not two.
    pickedBuffer.setSize (processor != nullptr ? processor->getTotalNumInputChannels() : 0, blockSize);
    pickedBuffer.clear();
}

void StandalonePluginHolder::audioDeviceStopped()
{
    // The player drops the MIDI output before it is told that the device has stopped. The emptied
    // buffers then hold 0 samples, so a block of any length fails the size checks in the callback
    // until a device starts again.
    player.setMidiOutput (nullptr);
    player.audioDeviceStopped();
    if (silentBuffer.getNumChannels() > 0 || silentBuffer.getNumSamples() > 0)
        silentBuffer.setSize (0, 0);
    if (pickedBuffer.getNumChannels() > 0 || pickedBuffer.getNumSamples() > 0)
        pickedBuffer.setSize (0, 0);
}

void StandalonePluginHolder::valueChanged (Value& value)
{
    // Carries the shared value over to the atomic flag that the audio callback reads.
    inputMuted.store ((bool) value.getValue());
}

// Follows MIDI inputs as they come and go; runs only when the holder opens MIDI devices itself.
void StandalonePluginHolder::timerCallback()
{
    // Called every 500 ms, and usually ends at the comparison. If the list was A and B and is now
    // B and C, A is disabled and C enabled. B is left alone, so a change the user made to it in
    // the settings dialog survives.
    const auto devices = MidiInput::getAvailableDevices();
    if (devices == lastMidiDevices)
        return;

    for (const auto& gone : lastMidiDevices)
        if (! devices.contains (gone))
            deviceManager.setMidiInputDeviceEnabled (gone.identifier, false);
    for (const auto& added : devices)
        if (! lastMidiDevices.contains (added))
            deviceManager.setMidiInputDeviceEnabled (added.identifier, true);
    lastMidiDevices = devices;
}

//==============================================================================
File StandalonePluginHolder::getLastFile() const
{
    // A default File stands for "nothing stored"; the chooser then opens in the documents folder.
    File last;
    if (settings != nullptr)
        last = File (settings->getValue ("lastStateFile"));
    return last == File() ? File::getSpecialLocation (File::userDocumentsDirectory) : last;
}

void StandalonePluginHolder::setLastFile (const File& file)
{
    if (settings != nullptr)
        settings->setValue ("lastStateFile", file.getFullPathName());
}

namespace
{
String filePatterns (const String& fileSuffix)
{
    // Both ".state" and "state" give "*.state". No suffix gives no pattern, so the chooser does
    // not filter.
    if (fileSuffix.isEmpty())
        return {};
    return (fileSuffix.startsWithChar ('.') ? "*" : "*.") + fileSuffix;
}
} // namespace

void StandalonePluginHolder::askUserToSaveState (const String& fileSuffix)
{
    // The lambda runs later, when the user has chosen; chooseStateFile() checks first that there
    // is a file and a processor.
    chooseStateFile (TRANS ("Save current state"), fileSuffix,
                     FileBrowserComponent::saveMode | FileBrowserComponent::warnAboutOverwriting,
                     [this] (const File& file) { saveStateTo (file); });
}

void StandalonePluginHolder::askUserToLoadState (const String& fileSuffix)
{
    chooseStateFile (TRANS ("Load a saved state"), fileSuffix, FileBrowserComponent::openMode,
                     [this] (const File& file) { loadStateFrom (file); });
}

// The chosen file is kept even when the write fails: the next chooser opens where the user meant to save.
void StandalonePluginHolder::saveStateTo (const File& file)
{
    // Needs a processor, which is used unchecked below.
    setLastFile (file);
    MemoryBlock data;
    processor->getStateInformation (data);
    if (! file.replaceWithData (data.getData(), data.getSize()))
        showFileError (TRANS ("Error whilst saving"), TRANS ("Couldn't write to the specified file!"));
}

// A file that is not a state would reach the processor, which ignores it: the user would see nothing happen.
bool StandalonePluginHolder::loadStateFrom (const File& file)
{
    const auto title = TRANS ("Error whilst loading");
    MemoryBlock data;
    if (! file.loadFileAsData (data))
    {
        showFileError (title, TRANS ("Couldn't read from the specified file!"));
        return false;
    }

    const auto* reverbProcessor = dynamic_cast<const reverb::ReverbProcessor*> (processor.get());
    // State sizes are passed on as int, so the length is capped at the largest int instead of
    // wrapping to a negative number.
    const auto size = (int) jmin (data.getSize(), (size_t) std::numeric_limits<int>::max());
    // isState() belongs to ReverbProcessor, so a processor of another type cannot have its data
    // checked and nothing is loaded.
    if (reverbProcessor == nullptr || ! reverbProcessor->workspace.isState (data.getData(), size))
    {
        const auto name = "\"" + file.getFileName() + "\"";
        // NAME and PRODUCT are filled in after the translation, so a translated text has to keep
        // both words as they are.
        showFileError (title,
                       data.isEmpty()
                           ? TRANS ("NAME is empty: nothing was loaded.").replace ("NAME", name)
                           : TRANS ("NAME is not a state saved by PRODUCT, or it is damaged: nothing was loaded.")
                                 .replace ("NAME", name)
                                 .replace ("PRODUCT", processor->getName()));
        return false;
    }

    // Unlike saving, loading remembers the file only once it has been accepted.
    setLastFile (file);
    processor->setStateInformation (data.getData(), size);
    return true;
}

void StandalonePluginHolder::chooseStateFile (const String& title, const String& fileSuffix, int modeFlags,
                                              std::function<void (const File&)> useFile)
{
    // Kept in a member because launchAsync() returns at once and the chooser must outlive this
    // call. A new request replaces a chooser that is still open.
    stateFileChooser = std::make_unique<FileChooser> (title, getLastFile(), filePatterns (fileSuffix));
    stateFileChooser->launchAsync (modeFlags | FileBrowserComponent::canSelectFiles,
                                   [this, useFile = std::move (useFile)] (const FileChooser& chooser)
                                   {
                                       const auto file = chooser.getResult();
                                       // A cancelled chooser returns a default File. The processor
                                       // is checked now, not at launch, since it may have gone in
                                       // the meantime.
                                       if (file != File() && processor != nullptr)
                                           useFile (file);
                                   });
}

void StandalonePluginHolder::showFileError (const String& title, const String& message)
{
    // The returned object is kept so that closeDialogs() can drop the box by assigning an empty
    // one.
    messageBox = reverb::compat::showScopedMessageBoxAsync (MessageBoxOptions()
                                                                .withIconType (MessageBoxIconType::WarningIcon)
                                                                .withTitle (title)
                                                                .withMessage (message)
                                                                .withButton (TRANS ("OK")));
}

void StandalonePluginHolder::closeDialogs()
{
    // The pointer is null if the user has already closed the dialog, and deleting null does
    // nothing.
    delete settingsDialog.getComponent();
    stateFileChooser = nullptr;
    messageBox = {};
}

void StandalonePluginHolder::showAudioSettingsDialog()
{
    // At most one settings dialog exists: an open one is replaced, which also builds the selector
    // anew for the current processor.
    delete settingsDialog.getComponent();
    auto content = std::make_unique<SettingsComponent> (*this, defaultBusChannels (processor.get(), true),
                                                        defaultBusChannels (processor.get(), false));
    // Gives the selector its width of 500 first; its own height then decides the final height, and
    // the 550 is only a start.
    content->setSize (500, 550);
    content->setToRecommendedSize();

    DialogWindow::LaunchOptions options;
    options.dialogBackgroundColour = content->getLookAndFeel().findColour (ResizableWindow::backgroundColourId);
    // The dialog owns the content from here on, so deleting the dialog deletes both. Anything
    // needed from the content has to be read before the release.
    options.content.setOwned (content.release());
    options.dialogTitle = TRANS ("Audio/MIDI Settings");
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    settingsDialog = options.launchAsync();
}
} // namespace juce
