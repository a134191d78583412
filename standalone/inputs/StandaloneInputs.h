#pragma once

#include "standalone/inputs/InputChoice.h"
#include "standalone/inputs/InputListStyle.h"
#include "standalone/inputs/InputMemory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace vendrel::appkit::standalone_inputs_held
{
/** The standalone application's input picker: the user chooses which inputs of the audio interface feed
    the processor, and the choice is remembered per interface (its input device name) and per input slot.
    This holds the configuration and the pure rules; Picker (Picker.h) is the live part. Message thread. */
struct StandaloneInputs
{
    /** How clicks in a slot's input list build a choice. */
    enum class Clicks : std::uint8_t
    {
        sumOnly = 0,   // click: that input alone; Shift-click: summed with the current one
        sumOrPair = 1, // as sumOnly, and Alt-click: a pair, current input left, clicked one right
        pairSides = 2  // always a pair: click sets the left side, Shift-click the right
    };

    struct Slot
    {
        juce::String name; // appended to the device name in the memory key
        Clicks clicks = Clicks::sumOrPair;
        juce::StringArray help; // menu help lines; empty: helpFor (clicks)
    };

    struct Config
    {
        std::vector<Slot> slots{ Slot{} };
        /** The active slot for a processor; empty: slot 0. */
        std::function<int (juce::AudioProcessor&)> slotSelector;
        /** The choice for a slot that has nothing stored for an interface; empty: 1, or 1/2 for pairSides. */
        std::function<InputChoice (juce::AudioProcessor&, int slot, std::uint64_t activeMask, int count)>
            defaultChooser;
        /** Where the memory lives; empty: the holder's own settings. */
        std::function<juce::PropertySet*(juce::AudioProcessor&)> settingsProvider;
        bool openAll = true; // open every input of an interface the first time its defaults are stored
        InputListStyle style;
    };

    class Picker;

    /** Fills one choice per slot for an interface: the stored one, or the slot's default, which is then
        stored. True when any slot got its default (the interface is new to this machine). A stored text
        that does not read as a choice counts as nothing stored. */
    static bool recall (const Config& config, const InputMemory& memory, const juce::String& deviceName,
                        juce::AudioProcessor& processor, std::uint64_t activeMask, int count,
                        std::vector<InputChoice>& choices);

    /** The input button's text: "IN 3", "IN 1 + IN 2" (summed), "IN 1, IN 2" (a pair). */
    static juce::String words (InputChoice choice);

    /** The standard help lines of a way of clicking. */
    static juce::StringArray helpFor (Clicks clicks);
};
} // namespace vendrel::appkit::standalone_inputs_held
