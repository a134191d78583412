#pragma once

#include "standalone/StandalonePluginHolder.h"
#include "standalone/inputs/InputList.h"
#include "standalone/inputs/InputPick.h"
#include "standalone/inputs/StandaloneInputs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace vendrel::appkit::standalone_inputs_held
{
/** The live input picker of the standalone application. It installs itself into the holder as its input
    hook and routes the device's inputs into the processor through its router; thirty times a second it
    follows the open device, recalling the remembered choice when the interface changes and falling back
    to open inputs while a remembered one is closed; it turns clicks in its input list into choices and
    remembers them per interface. At most one exists (instance); it outlives editors and processors and
    goes with JUCE's objects at shutdown.

    Message thread, except inputsOpened (device start) and pick (audio thread), which touch only the
    router. The holder is reached only through juce::StandalonePluginHolder::currentInstance. */
class StandaloneInputs::Picker : public juce::StandalonePluginHolder::InputPicker,
                                 public juce::DeletedAtShutdown,
                                 public juce::Timer
{
public:
    /** The popup menu item that owns an input list; clicks in it leave the menu open. */
    class ListItem : public juce::PopupMenu::CustomComponent
    {
    public:
        explicit ListItem (std::unique_ptr<InputList> inputList);
        ~ListItem() override;

        void resized() override;
        void getIdealSize (int& idealWidth, int& idealHeight) override;

    private:
        std::unique_ptr<InputList> list;
    };

    static constexpr int kListItemId = 0x7f000000;
    static constexpr int kFirstHelpId = 0x7f000001;

    /** Makes the one picker, follows the device once and installs itself into the holder. */
    Picker (juce::StandalonePluginHolder& holder, Config configToUse);
    /** Uninstalls itself from a holder that still exists. */
    ~Picker() override;

    /** Aims the router at the remembered choice as the starting device's open inputs allow and prepares it, so
        that the device's first block already routes it; its inputs are counted again at the next follow(). */
    void inputsOpened (juce::AudioIODevice* device) override;
    /** Routes one block. Audio thread. */
    void pick (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
               int numSamples) override;

    /** One tick (30 Hz): the meters take the router's peaks and fall 15 % per tick, then follow(). */
    void timerCallback() override;

    /** Brings count, the open inputs, the remembered choices and the routed choice up to date. */
    void follow();
    /** A click on a 0-based input: Shift sums or sets the right side, Option (the Alt key) makes a pair. */
    void choose (int input, bool shift, bool option);
    /** Opens the inputs of the mask that are closed (a device restart) and saves the device set-up. */
    void openInputs (std::uint64_t mask);
    /** Adds the input list and the help lines of the active slot; the caller checks count > 0 first. */
    void addTo (juce::PopupMenu& menu, bool upperCase);

    static Picker* instance;

    Config config;
    InputPick router;
    InputMemory memory;
    float levels[InputPick::kChannels] = {}; // smoothed meter levels, linear
    std::vector<InputChoice> choices;        // the remembered choice per slot, for deviceName
    juce::String deviceName;
    std::int32_t count = 0;       // the device's inputs, at most 64; 0 with no device open
    std::uint64_t activeMask = 0; // which of them are open
    std::int32_t slotIndex = 0;
    InputChoice current; // the choice the router is aimed at

private:
    juce::AudioIODevice* named = nullptr;           // the device count was taken from
    std::atomic<bool> started{ true };              // a device started since count was taken
    std::atomic<std::uint32_t> rememberedWord{ 0 }; // the active slot's remembered choice, packed, for a start

    juce::PropertySet* settingsNow() const;
    juce::String memoryKey() const;
};
} // namespace vendrel::appkit::standalone_inputs_held
