#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace reverb
{
/** The standalone application's input picker as the editor sees it. The editor runs in any host and does
    not know the application; the application installs these actions once at start-up, before any editor
    exists, and in every other host they stay empty. Message thread. */
struct InputPickerActions
{
    /** What the editor asks of the picker it starts: where the choices are kept, and the list's look. */
    struct Start
    {
        std::function<juce::PropertySet*(juce::AudioProcessor&)> settingsProvider;
        juce::Colour background, title, text, accent, cell, meter, hot;
        std::function<juce::Font (float height)> font;
    };

    /** Makes the one picker, unless one exists or there is no standalone holder. */
    std::function<void (const Start&)> start;
    /** Inputs of the open interface; 0 without a picker or an open interface. */
    std::function<int()> inputCount;
    /** Adds the picker's input list and help lines to a menu. */
    std::function<void (juce::PopupMenu&, bool upperCase)> addTo;
    /** The words of the choice routed now; empty without a picker. */
    std::function<juce::String()> words;

    /** The one set of actions, empty until the application installs them. */
    static InputPickerActions& installed();
};
} // namespace reverb
