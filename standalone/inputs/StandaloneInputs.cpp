/*
 * Holds the picker's rules that need no running device. recall fills the choices from memory or
 * defaults, and its result tells Picker::follow whether the interface's inputs may have to be
 * opened. words and helpFor turn a choice and a way of clicking into text.
 */
#include "standalone/inputs/StandaloneInputs.h"

namespace vendrel::appkit::standalone_inputs_held
{
bool StandaloneInputs::recall (const Config& config, const InputMemory& memory, const juce::String& deviceName,
                               juce::AudioProcessor& processor, std::uint64_t activeMask, int count,
                               std::vector<InputChoice>& choices)
{
    const auto slots = (int) config.slots.size();
    // Entries kept by resize are all overwritten below, so no choice of the previous interface
    // survives.
    choices.resize ((size_t) slots, InputChoice{});

    bool anyDefault = false;
    for (int i = 0; i < slots; ++i)
    {
        const auto& slot = config.slots[(size_t) i];
        const auto key = (deviceName + slot.name).toStdString();

        if (memory.read)
            if (const auto stored = InputChoice::fromText (memory.read (InputMemory::kKeyPrefix + key)))
            {
                choices[(size_t) i] = *stored;
                continue;
            }

        auto fallback = slot.clicks == Clicks::pairSides ? InputChoice{ InputChoice::pair, 0, 1 } : InputChoice{};
        // The chooser replaces the built-in fallback even for pairSides, and its answer is stored
        // without a check against activeMask or count.
        if (config.defaultChooser)
            fallback = config.defaultChooser (processor, i, activeMask, count);
        choices[(size_t) i] = fallback;
        memory.remember (key, fallback);
        anyDefault = true;
    }
    return anyDefault;
}

juce::String StandaloneInputs::words (InputChoice choice)
{
    // Choices count from 0 and the text from 1, so first = 2 reads as IN 3.
    auto text = "IN " + juce::String (choice.first + 1);
    if (choice.kind == InputChoice::summed)
        text << " + IN " << (choice.second + 1);
    else if (choice.kind == InputChoice::pair)
        text << ", IN " << (choice.second + 1);
    return text;
}

juce::StringArray StandaloneInputs::helpFor (Clicks clicks)
{
    const juce::String sum ("Shift-click adds a second input: the two summed");
    switch (clicks)
    {
        case Clicks::sumOrPair:
            return { sum, "Alt-click adds it as the right side of a stereo pair" };
        case Clicks::pairSides:
            return { "Click: the left side's input, Shift-click: the right side's" };
        default:
            return { sum };
    }
}
} // namespace vendrel::appkit::standalone_inputs_held
