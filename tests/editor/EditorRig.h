#pragma once

#include "plugin/ReverbProcessor.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace reverb::testing
{
/** The items of a menu, in order, submenus not entered. */
inline std::vector<juce::PopupMenu::Item> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<juce::PopupMenu::Item> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.push_back (it.getItem());
    return items;
}

/** A processor built as the given wrapper would build it. */
inline std::unique_ptr<ReverbProcessor> makeProcessor (juce::AudioProcessor::WrapperType wrapper)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
    auto processor = std::make_unique<ReverbProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

/** Settings keys a test writes into the shared product settings, removed before and after it: every processor
    of a test binary shares them. */
struct SettingKeys
{
    SettingKeys (ReverbProcessor& processor, std::initializer_list<const char*> names)
        : file (*processor.settings->file)
    {
        // Copied one by one: GCC 12 at -O3 takes a block copy of a member initialiser's list for uninitialised.
        for (const auto* name : names)
            keys.emplace_back (name);
        forget();
    }
    ~SettingKeys() { forget(); }
    void forget()
    {
        for (const auto& key : keys)
            file.removeValue (key);
    }
    juce::PropertiesFile& file;
    std::vector<juce::String> keys;
};

/** The keys the editor's menus write, and the window size a zoom step saves. */
struct MenuKeys : SettingKeys
{
    explicit MenuKeys (ReverbProcessor& processor)
        : SettingKeys (processor, { "colourfulModes", "balanceStrip", "glassMinSeconds", "mixLockButton",
                                    "wetOnlyButton", "scale", "designWidth", "face.density", "face.mod" })
    {
    }
};
} // namespace reverb::testing
