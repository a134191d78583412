/*
 * Fills the editor's table of input actions with lambdas that capture nothing and look up
 * Picker::instance at each call. start copies the colours and font it is given into a Config and
 * creates the picker from it. Until one exists, the other three answer with 0, an unchanged menu
 * or an empty string.
 */
#include "standalone/inputs/InputPickerHook.h"

#include "editor/InputPickerActions.h"
#include "standalone/inputs/Picker.h"

namespace reverb
{
void installInputPicker()
{
    using vendrel::appkit::standalone_inputs_held::StandaloneInputs;
    using Picker = StandaloneInputs::Picker;

    auto& actions = InputPickerActions::installed();
    actions.start = [] (const InputPickerActions::Start& start)
    {
        StandaloneInputs::Config config;
        config.settingsProvider = start.settingsProvider;
        auto& style = config.style;
        style.background = start.background;
        style.title = start.title;
        style.text = start.text;
        style.accent = start.accent;
        style.cell = start.cell;
        style.meter = start.meter;
        style.hot = start.hot;
        style.font = start.font;

        // Made once per run; JUCE deletes it at shutdown, after every editor and the holder.
        auto* holder = juce::StandalonePluginHolder::currentInstance;
        // Later starts keep the first picker along with its style. Without a holder nothing is
        // made, so a later start can still succeed.
        if (Picker::instance == nullptr && holder != nullptr)
            new Picker (*holder, std::move (config));
    };
    actions.inputCount = [] { return Picker::instance != nullptr ? Picker::instance->count : 0; };
    actions.addTo = [] (juce::PopupMenu& menu, bool upperCase)
    {
        if (auto* picker = Picker::instance)
            picker->addTo (menu, upperCase);
    };
    actions.words = []
    { return Picker::instance != nullptr ? StandaloneInputs::words (Picker::instance->current) : juce::String(); };
}
} // namespace reverb
