#include "editor/InputPickerActions.h"
#include "editor/ReverbEditor.h"
#include "editor/Theme.h"
#include "editor/Tips.h"

#include "plugin/ReverbProcessor.h"
#include "tests/editor/EditorRig.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace reverb
{
namespace
{
using testing::itemsOf;
using testing::makeProcessor;

/** Installs stand-in picker actions for one test and empties them again afterwards. */
struct StandInPicker
{
    StandInPicker()
    {
        auto& actions = InputPickerActions::installed();
        actions.start = [this] (const InputPickerActions::Start& s) { starts.push_back (s); };
        actions.inputCount = [this] { return inputs; };
        actions.addTo = [this] (juce::PopupMenu& menu, bool upperCase)
        {
            upperCases.push_back (upperCase);
            menu.addItem (77, "the list");
        };
        actions.words = [this] { return words; };
    }
    ~StandInPicker() { InputPickerActions::installed() = {}; }

    std::vector<InputPickerActions::Start> starts;
    std::vector<bool> upperCases;
    int inputs = 0;
    juce::String words;
};

// Given as UTF-8 explicitly, because a juce::String built from a plain char pointer expects ASCII.
const juce::String kNoInputs = juce::String (juce::CharPointer_UTF8 ("IN \xe2\x80\x93"));
} // namespace

TEST (ReverbEditorInputs, StartsThePickerOnlyInTheStandaloneApplication)
{
    StandInPicker picker;
    auto plugin = makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    {
        const ReverbEditor editor (*plugin);
    }
    EXPECT_TRUE (picker.starts.empty());

    auto standalone = makeProcessor (juce::AudioProcessor::wrapperType_Standalone);
    // Copied while the editor lives, for the comparison made after it has closed.
    juce::String menuFace;
    {
        ReverbEditor editor (*standalone);
        menuFace = editor.header.productHeader.menuLook.getPopupMenuFont().getTypefaceName();
    }
    // Stops the test here on failure, because the next line indexes the first element. It also
    // shows that the plug-in editor above added nothing.
    ASSERT_EQ (picker.starts.size(), 1u);

    const auto& start = picker.starts[0];
    EXPECT_EQ (start.background, theme::panelHi);
    EXPECT_EQ (start.title, theme::textDim);
    EXPECT_EQ (start.text, theme::textDim);
    EXPECT_EQ (start.accent, theme::orange);
    EXPECT_EQ (start.cell, theme::panel);
    EXPECT_EQ (start.meter, theme::violet);
    EXPECT_EQ (start.hot, theme::orange);
    // The editor is gone by now: what it handed over must not need it.
    EXPECT_FLOAT_EQ (start.font (13.0f).getHeight(), 13.0f);
    // The font function is called after the editor's scope has ended, and must still give the
    // typeface of the header's menus.
    EXPECT_EQ (start.font (13.0f).getTypefaceName(), menuFace);
}

TEST (ReverbEditorInputs, KeepsTheChoicesInTheProductSettings)
{
    StandInPicker picker;
    auto processor = makeProcessor (juce::AudioProcessor::wrapperType_Standalone);
    {
        const ReverbEditor editor (*processor);
    }
    ASSERT_EQ (picker.starts.size(), 1u);
    const auto& provider = picker.starts[0].settingsProvider;

    // The provider works from the processor it is handed, so it still answers with the editor
    // closed. A processor of another kind has no product settings, and gets null instead of a bad
    // cast.
    EXPECT_EQ (provider (*processor), processor->settings->file.get());
    juce::AudioProcessorGraph other;
    EXPECT_EQ (provider (other), nullptr);
}

TEST (ReverbEditorInputs, ButtonWordsNameTheRoutedInputsOrADash)
{
    auto processor = makeProcessor (juce::AudioProcessor::wrapperType_Standalone);
    const ReverbEditor editor (*processor);
    EXPECT_EQ (editor.inputWords(), kNoInputs); // nothing installed: any other host

    StandInPicker picker;
    picker.words = "IN 1, IN 2";
    EXPECT_EQ (editor.inputWords(), kNoInputs); // no interface open
    picker.inputs = 2;
    EXPECT_EQ (editor.inputWords(), "IN 1, IN 2");
    // The input count is still 2, so the empty words alone bring the dash back.
    picker.words = {};
    EXPECT_EQ (editor.inputWords(), kNoInputs);
}

TEST (ReverbEditorInputs, MenuHoldsThePickersListOrAHint)
{
    auto processor = makeProcessor (juce::AudioProcessor::wrapperType_Standalone);
    const ReverbEditor editor (*processor);
    StandInPicker picker;

    // With no inputs the menu is one disabled line, and addTo is not called at all, as the empty
    // upperCases shows.
    const auto hint = itemsOf (editor.inputMenu());
    ASSERT_EQ (hint.size(), 1u);
    EXPECT_EQ (hint[0].itemID, -1);
    EXPECT_EQ (hint[0].text, "No audio interface is open: choose one in Options, Audio/MIDI Settings");
    EXPECT_FALSE (hint[0].isEnabled);
    EXPECT_TRUE (picker.upperCases.empty());

    picker.inputs = 4;
    const auto items = itemsOf (editor.inputMenu());
    ASSERT_EQ (items.size(), 2u);
    EXPECT_TRUE (items[0].isSectionHeader);
    EXPECT_EQ (items[0].text, "Input (kept for each interface on this machine)");
    EXPECT_EQ (items[1].itemID, 77);
    // Comparing the whole vector checks both the argument and that building the menu called addTo
    // exactly once.
    EXPECT_EQ (picker.upperCases, std::vector<bool>{ false });
}
TEST (ReverbEditorInputs, NamesItsWindowAfterTheProductOnlyInTheStandaloneApplication)
{
    struct Case
    {
        const char* name;
        juce::AudioProcessor::WrapperType wrapper;
        const char* title;
    };
    const Case cases[] = { { "plug-in", juce::AudioProcessor::wrapperType_VST3, "Host window" },
                           { "standalone", juce::AudioProcessor::wrapperType_Standalone, "Pelloway Reverb" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto processor = makeProcessor (c.wrapper);
        ReverbEditor editor (*processor);
        juce::DocumentWindow window ("Host window", juce::Colours::black, 0, false);
        // Non-owned, because the editor is a local variable that the window must not delete.
        // Becoming the content is what gives the window its new name; under the plug-in wrapper
        // the old name has to survive.
        window.setContentNonOwned (&editor, true);
        EXPECT_EQ (window.getName(), c.title);

        // Put into the window again after something else renamed it.
        window.setName ("Host window");
        // JUCE ignores a content component that is already set, so it has to be taken out first
        // for the editor to get a parent again.
        window.clearContentComponent();
        window.setContentNonOwned (&editor, true);
        EXPECT_EQ (window.getName(), c.title);
        window.clearContentComponent();
    }
}

TEST (ReverbEditorInputs, TheStandaloneHeaderHoldsThePowerRunTheFullScreenButtonAndTheGear)
{
    StandInPicker picker;
    auto processor = makeProcessor (juce::AudioProcessor::wrapperType_Standalone);
    ReverbEditor editor (*processor);
    // From here on the header changes only when the test calls pull itself.
    editor.stopTimer();
    const auto& slots = editor.header.productHeader.trailing;

    // Checks the run against the button's own width, so it holds for any words. With a button 60
    // wide the slot is 108, and the power button starts at 78 and ends at 104, which leaves 4 at
    // the right.
    const auto expectRun = [&] (const juce::String& words)
    {
        SCOPED_TRACE (words);
        const int w = editor.inputButton.width();
        EXPECT_EQ (editor.inputButton.text, words);
        EXPECT_EQ (slots[1].component, &editor.powerRun);
        EXPECT_EQ (slots[1].width, w + 48);
        const int h = editor.powerRun.getHeight();
        EXPECT_GT (h, 0);
        EXPECT_EQ (editor.inputButton.getBounds(), juce::Rectangle<int> (0, 0, w, h));
        EXPECT_EQ (editor.power.getBounds(), juce::Rectangle<int> (w + 18, 0, 26, h));
        EXPECT_EQ (editor.power.getParentComponent(), &editor.powerRun);
    };
    expectRun (kNoInputs);
    EXPECT_EQ (slots[0].component, &editor.stamp);
    EXPECT_EQ (slots[2].component, &editor.fullScreenButton);
    EXPECT_EQ (slots[2].width, 30);
    EXPECT_EQ (slots[3].component, &editor.gear);
    EXPECT_EQ (editor.inputButton.normal, theme::textDim);
    EXPECT_EQ (editor.inputButton.hover, theme::text);
    EXPECT_EQ (editor.fullScreenButton.getTooltip(), ui::tipText (9));
    EXPECT_EQ (editor.leaveFullScreenButton.getTooltip(), ui::tipText (10));
    EXPECT_EQ (editor.inputButton.getTooltip(), ui::tipText (11));
    EXPECT_EQ (editor.fullScreenButton.ink, theme::textDim.withMultipliedAlpha (1.2195122f));

    // A wider choice widens the slot on the next tick.
    picker.inputs = 16;
    // Both values are needed: with an input count of zero the words would be passed over for the
    // dash.
    picker.words = "IN 11 + IN 12";
    editor.pull (false, 0.033);
    expectRun ("IN 11 + IN 12");
    // The checks in expectRun are relative to the width, so this one shows that the button really
    // grew.
    EXPECT_GT (editor.inputButton.width(), ReverbEditor::InputButton().width());

    // No window around the editor: the full-screen actions leave the header as it is.
    editor.fullScreenButton.onClick();
    EXPECT_FALSE (editor.fullScreenShown);
    EXPECT_EQ (slots[2].component, &editor.fullScreenButton);
}
} // namespace reverb
