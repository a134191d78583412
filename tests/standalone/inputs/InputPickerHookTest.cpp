#include "standalone/inputs/InputPickerHook.h"

#include "editor/InputPickerActions.h"
#include "editor/ReverbEditor.h"
#include "plugin/ReverbProcessor.h"
#include "standalone/inputs/Picker.h"
#include "tests/standalone/inputs/HolderOnFakeInterfaces.h"

#include <gtest/gtest.h>

#include <memory>

namespace reverb
{
namespace
{
using Picker = vendrel::appkit::standalone_inputs_held::StandaloneInputs::Picker;

/** The application's start-up, with its hook installed, and the picker it leads to removed at the end. */
class InputPickerHook : public testing_support::HolderOnFakeInterfaces
{
protected:
    void SetUp() override
    {
        HolderOnFakeInterfaces::SetUp();
        installInputPicker();
    }

    void TearDown() override
    {
        delete Picker::instance;
        InputPickerActions::installed() = {};
        // The picker remembers its choices in the product settings, which the next test would find.
        auto& productSettings = *dynamic_cast<ReverbProcessor&> (*holder->processor).settings->file;
        for (const auto& key : productSettings.getAllProperties().getAllKeys())
            if (key.startsWith ("inputOf "))
                productSettings.removeValue (key);
        HolderOnFakeInterfaces::TearDown();
    }

    std::unique_ptr<juce::AudioProcessorEditor> makeEditor()
    {
        return std::unique_ptr<juce::AudioProcessorEditor> (holder->processor->createEditor());
    }
};
} // namespace

TEST_F (InputPickerHook, TheFirstStandaloneEditorStartsTheOnePicker)
{
    ASSERT_EQ (Picker::instance, nullptr);
    auto editor = makeEditor();
    auto* picker = Picker::instance;
    ASSERT_NE (picker, nullptr);
    EXPECT_EQ (holder->inputPicker, picker);

    // The choice is kept in the product settings, not in the host's.
    auto* processor = dynamic_cast<ReverbProcessor*> (holder->processor.get());
    ASSERT_NE (processor, nullptr);
    EXPECT_EQ (processor->settings->file->getValue ("inputOf Quad"), "1");
    EXPECT_FALSE (settings.containsKey ("inputOf Quad"));
    EXPECT_EQ (picker->config.style.background, juce::Colour (0xff191926));

    // After "Reset to default state" the next editor finds the picker and makes none.
    editor.reset();
    holder->deletePlugin();
    holder->createPlugin();
    editor = makeEditor();
    EXPECT_EQ (Picker::instance, picker);
    EXPECT_EQ (holder->inputPicker, picker);
    EXPECT_FLOAT_EQ (picker->config.style.font (13.0f).getHeight(), 13.0f);
}

TEST_F (InputPickerHook, TheEditorShowsWhatThePickerRoutes)
{
    auto made = makeEditor();
    auto& editor = dynamic_cast<ReverbEditor&> (*made);
    EXPECT_EQ (editor.inputWords(), "IN 1");
    Picker::instance->choose (2, false, true);
    EXPECT_EQ (editor.inputWords(), "IN 1, IN 3");

    const auto menu = editor.inputMenu();
    juce::PopupMenu::MenuItemIterator items (menu);
    ASSERT_TRUE (items.next());
    EXPECT_TRUE (items.getItem().isSectionHeader);
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().itemID, Picker::kListItemId);
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().text, "Shift-click adds a second input: the two summed"); // not upper-cased

    holder->deviceManager.closeAudioDevice();
    Picker::instance->timerCallback();
    EXPECT_EQ (editor.inputWords(), juce::String (juce::CharPointer_UTF8 ("IN \xe2\x80\x93")));
}
} // namespace reverb
