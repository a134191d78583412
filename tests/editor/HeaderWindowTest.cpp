/*
 * Drives an editor header with synthetic mouse and key input and checks what comes of it in the
 * workspace, the preset files, the open menus and alerts, and the drawn pixels. Apart from the
 * picture of the product mark, the tests build a WindowRig, mostly put its host on the desktop,
 * and aim input at points given in host coordinates. Menus and dialogs appear only as messages are
 * pumped, so a test waits for each one before it picks or answers. Values set straight on the
 * state bypass the header, so a test calls pushModel or refresh before it reads or clicks what the
 * header shows.
 */
#include "editor/Header.h"

#include "appkit/Opener.h"
#include "editor/Theme.h"
#include "plugin/Workspace.h"
#include "plugin/WorkspaceFiles.h"
#include "tests/editor/XKeys.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Window.h"
#include "tests/support/WorkspaceRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace reverb::ui
{
namespace
{
using testing_support::closeMenus;
using testing_support::menus;
using testing_support::onDesktop;
using testing_support::OnScreen;
using testing_support::PeerInput;
using testing_support::pick;
using testing_support::rowsOf;

// On a register letter both of these count as a menu click: the first test expects the same menu
// from either.
const juce::ModifierKeys kCtrl (juce::ModifierKeys::ctrlModifier);
const juce::ModifierKeys kRight (juce::ModifierKeys::rightButtonModifier);

// Finds an alert by its title once it has come up. The caller gets a plain pointer to a window
// that closes itself when answered, so it must not be used after that.
juce::AlertWindow* alertTitled (const juce::String& title)
{
    // The result of the wait is ignored because the desktop is searched again below: a window that
    // never came gives an empty list and so null. Where several share a title, the last one found
    // is taken.
    testing_support::pumpUntil ([&title] { return ! onDesktop<juce::AlertWindow> (title).empty(); });
    const auto found = onDesktop<juce::AlertWindow> (title);
    return found.empty() ? nullptr : found.back();
}

/** How the user answers a question: with a key, or by clicking one of its two buttons. */
enum class Answer
{
    // Return acts on the focused button. As answer() expects that to be Cancel, Return declines
    // just as Escape does.
    returnKey,
    escapeKey,
    cancel,
    confirm,
};

/** Answers the question titled so, whose confirming button reads `action`; false when no such question is shown. */
bool answer (const juce::String& title, const juce::String& action, Answer how)
{
    auto* question = alertTitled (title);
    if (question == nullptr)
        return false;
    // Read before any input is sent, since a click could move the focus. With nothing focused, or
    // something other than a text button, the cast gives null and the expectation fails instead of
    // crashing.
    const auto* focused = dynamic_cast<juce::TextButton*> (juce::Component::getCurrentlyFocusedComponent());
    EXPECT_TRUE (focused != nullptr && focused->getButtonText() == "Cancel") << "Cancel holds the keyboard focus";
    PeerInput input (*question);
    if (how == Answer::returnKey || how == Answer::escapeKey)
    {
        input.key (juce::KeyPress (how == Answer::returnKey ? juce::KeyPress::returnKey : juce::KeyPress::escapeKey));
    }
    else
    {
        // Buttons are found by the text they show, so `action` must match the confirming button's
        // label exactly. The button's bounds are converted to the question's coordinates, because
        // the input goes to that window.
        const auto text = how == Answer::cancel ? juce::String ("Cancel") : action;
        for (auto* child : question->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child);
                button != nullptr && button->getButtonText() == text)
                input.click (question->getLocalArea (button, button->getLocalBounds()).toFloat().getCentre());
    }
    // Waits for the question to close and then handles what is still queued, so that callers can
    // check the outcome, or look for a following alert, right after this returns.
    testing_support::pumpUntil ([&title] { return onDesktop<juce::AlertWindow> (title).empty(); });
    testing_support::pumpMessages();
    return true;
}

/** A header on a window of the editor's background, over a fresh processor with an empty presets folder. */
struct WindowRig
{
    // The members are initialised before this body runs, so the workspace and the header already
    // exist when the presets folder is emptied.
    explicit WindowRig (int width = 1280)
    {
        test::freshPresetsFolder();
        host.setOpaque (true);
        // The host is 60 high and the header 54, which leaves a strip of 6 pixels below the header
        // where the pointer can rest without touching it.
        host.setSize (width, 60);
        host.addAndMakeVisible (*header);
        header->setBounds (0, 0, width, 54);
    }

    // Clears what a test leaves open, such as the save dialog at the end of the save test. Alerts
    // are looked up on the desktop by title, so a leftover would be found by the next test. This
    // body runs before the members are destroyed.
    ~WindowRig()
    {
        closeMenus();
        for (auto* alert : onDesktop<juce::AlertWindow>())
            delete alert;
    }

    // Reads through `header` on every call, so it follows a header that a test has put in place of
    // the first one. It must not be called while `header` is null.
    vendrel::appkit::chrome::ProductHeader& product() { return header->productHeader; }
    // The result is in the host's coordinates, which is what a PeerInput made on the host needs.
    juce::Point<float> centreOf (juce::Component& c)
    {
        return host.getLocalArea (&c, c.getLocalBounds()).toFloat().getCentre();
    }
    // Counts from 0, so letter (0) is A and letter (3) is D. The range is the same as that of
    // history.active and history.snaps.
    juce::Point<float> letter (int i) { return centreOf (*product().compareCell.registers[static_cast<size_t> (i)]); }

    // Changes a parameter as a control would, between the start and end of a gesture, so that the
    // change enters the history under `label`. A plain state.set skips the gesture and does not
    // update the header.
    void edit (const char* id, float plain, const char* label)
    {
        workspace.history.beginGesture (label);
        state.set (id, plain);
        workspace.history.endGesture();
        header->pushModel();
    }

    // The host is set opaque, so its paint has to cover the whole area. It fills with the theme's
    // background, which also shows below the header in the pictures.
    struct Backdrop : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (theme::bg); }
    } host;
    test::StateRig state;
    // Refers into `state`, so it has to be declared after it.
    Workspace& workspace = state.workspace;
    // Declared last and therefore destroyed first, while the workspace it refers to and the host
    // it sits on still exist. It is held by pointer so that a test can destroy or replace the
    // header while a menu or dialog is open.
    std::unique_ptr<Header> header = std::make_unique<Header> (workspace);
};

TEST (HeaderWindow, LetterClicksSelectAndMenuClicksOpenTheRegisterMenuInstead)
{
    WindowRig r;
    const OnScreen shown (r.host);
    PeerInput input (r.host);

    input.click (r.letter (1));
    testing_support::pumpMessages();
    EXPECT_EQ (r.workspace.history.active, 1);

    // B is active from the click above and the menu is opened on C, so a menu click that also
    // selected would change `active` from 1 to 2.
    for (const auto mods : { kCtrl, kRight })
    {
        input.click (r.letter (2), mods);
        ASSERT_TRUE (testing_support::pumpUntil ([] { return ! menus().empty(); }));
        EXPECT_EQ (r.workspace.history.active, 1) << "a menu click never selects";
        // The first row names the register that was clicked, and the copy rows leave that register
        // out.
        EXPECT_EQ (rowsOf (*menus().back()),
                   juce::StringArray ({ "Register C", "Copy to A", "Copy to B", "Copy to D" }));
        closeMenus();
    }
}

TEST (HeaderWindow, RegisterMenuCopiesByItsIdsAndNotDuringAGesture)
{
    WindowRig r;
    const OnScreen shown (r.host);
    PeerInput input (r.host);
    input.click (r.letter (1));
    // Gives B a value of its own. The header is then brought up to date before the menu opens.
    r.state.set ("predelay", 66.0f);
    r.header->pushModel();

    input.click (r.letter (1), kRight);
    ASSERT_TRUE (testing_support::pumpUntil ([] { return ! menus().empty(); }));
    EXPECT_EQ (rowsOf (*menus().back()), juce::StringArray ({ "Register B", "Copy to A", "Copy to C", "Copy to D" }));
    pick (2); // "Copy to C", id 3
    ASSERT_TRUE (r.workspace.history.snaps[2].isValid());
    EXPECT_FALSE (r.workspace.history.snaps[0].isValid() && r.workspace.history.snaps[3].isValid());

    // Held back while a control's gesture is open.
    r.workspace.openGestures = 1;
    // The menu still opens during a gesture. What is held back is the copy, so D must stay without
    // a valid snapshot after the pick.
    input.click (r.letter (1), kRight);
    ASSERT_TRUE (testing_support::pumpUntil ([] { return ! menus().empty(); }));
    pick (3); // "Copy to D", id 4
    EXPECT_FALSE (r.workspace.history.snaps[3].isValid());
    r.workspace.openGestures = 0;
}

// Dragging A onto D has to fill D with the live state and leave A selected.
TEST (HeaderWindow, DraggingALetterOntoAnotherCopiesTheRegister)
{
    WindowRig r;
    const OnScreen shown (r.host);
    PeerInput input (r.host);
    r.edit ("predelay", 55.0f, "Pre");

    input.move (r.letter (0));
    input.press (r.letter (0));
    // The pointer goes in steps: 8 pixels off the centre of A, onto the centre of D, then 1 pixel
    // further. The release repeats the last position, so it adds no movement of its own.
    input.drag (r.letter (0).translated (8.0f, 0.0f));
    input.drag (r.letter (3));
    input.drag (r.letter (3).translated (1.0f, 0.0f));
    input.release (r.letter (3).translated (1.0f, 0.0f));
    testing_support::pumpMessages();

    EXPECT_EQ (r.workspace.history.active, 0) << "a drag never selects";
    ASSERT_TRUE (r.workspace.history.snaps[3].isValid());
    // A is still active, so the live state is A's, and D's snapshot must be equivalent to it.
    EXPECT_TRUE (r.workspace.history.snaps[3].isEquivalentTo (r.workspace.state.copyState()));
}

// Walks one rig through the entries of the preset menu. Each step relies on the state the step
// before left behind, so the order of the blocks matters.
TEST (HeaderWindow, PresetMenuPicksLoadByTheirIds)
{
    WindowRig r;
    const OnScreen shown (r.host);
    PeerInput input (r.host);
    ASSERT_TRUE (r.workspace.saveUser ("First"));
    ASSERT_TRUE (r.workspace.saveUser ("Second"));
    // Saving leaves the saved preset loaded. Going back to the default makes the later picks real
    // changes.
    r.workspace.resetToDefault();
    r.header->pushModel();
    // The presets in the order the menu gives them. Entry 1 is compared below with the first
    // preset of the first folder.
    const auto order = vendrel::appkit::presetmenu::order (r.header->presetMenuInput());
    const auto openMenu = [&]
    {
        input.click (r.centreOf (r.product().presetSlot.nameButton));
        return testing_support::pumpUntil ([] { return ! menus().empty(); });
    };

    // A gesture never holds back a pick. The first folder's first preset: id 100 + its factory index.
    r.workspace.openGestures = 1;
    ASSERT_TRUE (openMenu());
    // In the top menu the count starts at 1 with the default, so 2 is the first folder, and `true`
    // opens its submenu. Inside a submenu the count starts at 0.
    pick (2, true);
    pick (0);
    // In these checks kind is 1 for the default, 2 for a factory preset and 3 for a user preset.
    EXPECT_EQ (r.workspace.currentIdentity().kind, 2);
    EXPECT_EQ (r.workspace.currentIdentity().factoryIndex, order[1].index);
    r.workspace.openGestures = 0;

    // The user submenu follows the default and the folders: "Second" is id 100001.
    ASSERT_TRUE (openMenu());
    // The default is 1 and the folders start at 2, so the user submenu comes right after the last
    // folder. With three folders those are 2, 3 and 4, and the user submenu is 5.
    pick (2 + static_cast<int> (Workspace::factoryFolders().size()), true);
    pick (1);
    EXPECT_EQ (r.workspace.currentIdentity().kind, 3);
    EXPECT_EQ (r.workspace.currentPreset(), "Second");
    EXPECT_EQ (r.product().presetSlot.nameButton.getButtonText(), "Second");

    // Revert (id 5) after an edit: up past the folder, delete and save entries.
    r.state.set ("predelay", 91.0f);
    r.header->refresh();
    ASSERT_TRUE (openMenu());
    pick (-4);
    EXPECT_NE (r.state.get ("predelay"), 91.0f);
    EXPECT_FALSE (r.workspace.presetModified());

    // Delete (id 3) asks first; once confirmed, the slot's list no longer holds the preset.
    ASSERT_TRUE (openMenu());
    // Negative picks count from the end: -1 shows the folder and -2 is Delete, as long as a user
    // preset is loaded and Delete is enabled.
    pick (-2);
    ASSERT_TRUE (answer ("Delete preset", "Delete", Answer::confirm));
    // Checked in two places, since the header keeps its own list of user names in the slot's input
    // and that copy must follow the workspace.
    EXPECT_EQ (r.workspace.userNames(), juce::StringArray ({ "First" }));
    EXPECT_EQ (r.product().presetSlot.input.user, std::vector<std::string>{ "First" });

    // Show the presets folder (id 4) goes through the opener.
    juce::StringArray opened;
    // Replaces the launcher with one that records the command and reports success, so no file
    // manager is started. The lambda writes to the local `opened`, so the previous launcher is put
    // back as soon as the pick is done.
    const auto before = vendrel::appkit::setLauncher (
        [&opened] (const juce::StringArray& command)
        {
            opened = command;
            return true;
        });
    ASSERT_TRUE (openMenu());
    pick (-1);
    vendrel::appkit::setLauncher (before);
    EXPECT_TRUE (opened.contains (r.workspace.userFolder().getFullPathName())) << opened.joinIntoString (" ");

    // Save as (id 2): with "Second" gone, Delete is disabled and the keys skip it; the state it left is the
    // default one edited, so no name is offered.
    ASSERT_TRUE (openMenu());
    pick (-2);
    auto* dialog = alertTitled ("Save preset");
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTextEditorContents ("name"), "");
    // Removed without an answer, so nothing is saved before the menu is opened again.
    delete dialog;

    // The default (id 1) comes first.
    ASSERT_TRUE (openMenu());
    pick (1);
    EXPECT_EQ (r.workspace.currentIdentity().kind, 1);
}

TEST (HeaderWindow, AUserPresetGoneFromDiskShowsWhyItDidNotLoad)
{
    WindowRig r;
    const OnScreen shown (r.host);
    PeerInput input (r.host);
    ASSERT_TRUE (r.workspace.saveUser ("Gone"));
    r.workspace.resetToDefault();
    r.header->pushModel();
    // Taken after the reset, so that the failed load can be shown to have changed nothing in the
    // state.
    const auto before = r.workspace.state.copyState();

    input.click (r.centreOf (r.product().presetSlot.nameButton));
    ASSERT_TRUE (testing_support::pumpUntil ([] { return ! menus().empty(); }));
    // The file goes while the menu is already open. The menu therefore still lists the preset, and
    // the load is what finds it missing.
    ASSERT_TRUE (r.workspace.userFolder().getChildFile ("Gone.reverb").deleteFile());
    pick (2 + static_cast<int> (Workspace::factoryFolders().size()), true);
    pick (0);

    auto* alert = alertTitled ("Preset not loaded");
    ASSERT_NE (alert, nullptr);
    // Only the end of the description is compared: the preset's name in quotes, then the
    // workspace's own reason.
    EXPECT_TRUE (alert->getDescription().endsWith ("\"Gone\": " + r.workspace.lastError)) << alert->getDescription();
    EXPECT_TRUE (r.workspace.lastError.isNotEmpty());
    // The default stays the current preset when a load fails.
    EXPECT_EQ (r.workspace.currentIdentity().kind, 1);
    EXPECT_TRUE (r.workspace.state.copyState().isEquivalentTo (before));

    // The alert goes with the header.
    r.header.reset();
    testing_support::pumpMessages();
    EXPECT_TRUE (onDesktop<juce::AlertWindow> ("Preset not loaded").empty());
}

TEST (HeaderWindow, SaveAsAsksBeforeReplacingAnotherPresetWithCancelTheDefault)
{
    struct Case
    {
        const char* name;
        bool takenLoaded; // "Taken" is the loaded preset, else the default state
        const char* typed;
        bool refused;              // the dialog stays open and says the name needs letters or digits
        std::optional<Answer> how; // the question asked and answered so; none: no question
        const char* savedAs;       // the preset loaded after the save; null: nothing saved
        const char* reason;        // "Preset not saved" alert; null: none
    };
    // Names are cleaned before they are compared or saved. "Ta/ken?" and " Ta:ken " both become
    // "Taken", so they collide with that file, while "///" leaves nothing and is refused. A
    // collision with the loaded preset itself saves without a question.
    const Case cases[] = {
        { "a blank name", false, "   ", true, {}, nullptr, nullptr },
        { "a name that cleans to nothing", false, "///", true, {}, nullptr, nullptr },
        { "a name of dots and slashes", false, " ../.. ", true, {}, nullptr, nullptr },
        { "a write that fails", false, "Blocked", false, {}, nullptr, "cannot write the file" },
        { "a new name", false, "Fresh", false, {}, "Fresh", nullptr },
        { "the loaded preset under its own name", true, "Taken", false, {}, "Taken", nullptr },
        { "the loaded preset spelled otherwise", true, "Ta/ken?", false, {}, "Taken", nullptr },
        { "another preset: Return cancels", false, "Taken", false, Answer::returnKey, nullptr, nullptr },
        { "another preset: Escape cancels", false, "Taken", false, Answer::escapeKey, nullptr, nullptr },
        { "another preset: Cancel", false, "Ta:ken", false, Answer::cancel, nullptr, nullptr },
        { "another preset: Replace", false, " Ta:ken ", false, Answer::confirm, "Taken", nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new rig for each case, so every case starts with an empty presets folder and no
        // dialogs from the case before.
        WindowRig r;
        const OnScreen shown (r.host);
        r.state.set ("mix", 11.0f);
        ASSERT_TRUE (r.workspace.saveUser ("Taken"));
        const auto taken = r.workspace.userFolder().getChildFile ("Taken.reverb");
        const auto before = taken.loadFileAsString();
        // A folder that is not empty where the temporary file goes makes the write fail, even for root.
        ASSERT_TRUE (r.workspace.userFolder().getChildFile ("Blocked.reverb.saving/keep").create());
        // saveUser has just made "Taken" the loaded preset. Cases where it should merely exist go
        // back to the default, which makes the same typed name count as another preset.
        if (! c.takenLoaded)
            r.workspace.resetToDefault();
        // "Taken" was stored with a mix of 11, so saving over it now must change the text of its
        // file. That is how a replacement is told from a file left alone.
        r.state.set ("mix", 22.0f);
        r.header->pushModel();

        r.header->savePresetAs();
        auto* dialog = alertTitled ("Save preset");
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getTextEditorContents ("name"), c.takenLoaded ? "Taken" : "")
            << "the loaded preset's name, nothing for the default";
        dialog->getTextEditor ("name")->setText (c.typed);
        PeerInput (*dialog).key (juce::KeyPress (juce::KeyPress::returnKey));
        if (c.refused)
        {
            testing_support::pumpMessages();
            // Compares the pointers, so a dialog that closed and was opened anew would not pass
            // for one that stayed.
            ASSERT_EQ (alertTitled ("Save preset"), dialog) << "the dialog stays open";
            EXPECT_TRUE (
                dialog->getDescription().endsWith (". The name needs letters or digits. A name for the preset:"))
                << dialog->getDescription();
            EXPECT_EQ (dialog->getTextEditorContents ("name"), c.typed) << "kept for mending";
            // Closes the refused dialog, so that the wait below ends for these cases as well.
            PeerInput (*dialog).key (juce::KeyPress (juce::KeyPress::escapeKey));
        }
        testing_support::pumpUntil ([] { return onDesktop<juce::AlertWindow> ("Save preset").empty(); });
        testing_support::pumpMessages();

        // The question comes up after the save dialog has closed, which is why the wait above has
        // to finish first. Cases without an expected answer must show no question at all.
        if (c.how)
        {
            auto* question = alertTitled ("Replace preset");
            ASSERT_NE (question, nullptr);
            EXPECT_TRUE (question->getDescription().endsWith (". Replace the preset \"Taken\"?"))
                << question->getDescription();
            ASSERT_TRUE (answer ("Replace preset", "Replace", *c.how));
        }
        else
        {
            EXPECT_TRUE (onDesktop<juce::AlertWindow> ("Replace preset").empty());
        }

        // Tells an overwrite of "Taken" from a new file. "Fresh" gives false and two user names,
        // an overwrite gives true and one name, and a cancelled, refused or failed save gives
        // false and one name.
        const bool replaced = c.savedAs != nullptr && juce::String (c.savedAs) == "Taken";
        EXPECT_EQ (taken.loadFileAsString() != before, replaced);
        EXPECT_EQ (r.workspace.userNames().size(), c.savedAs != nullptr && ! replaced ? 2 : 1);
        if (c.savedAs != nullptr)
        {
            EXPECT_EQ (r.workspace.currentPreset(), c.savedAs);
            EXPECT_EQ (r.product().presetSlot.nameButton.getButtonText(), c.savedAs);
            // The mix was edited before the save, so the edited mark has to be cleared by saving.
            EXPECT_FALSE (r.product().presetSlot.input.edited);
        }
        else if (! c.takenLoaded)
        {
            EXPECT_EQ (r.workspace.currentIdentity().kind, 1) << "nothing saved, nothing loaded";
        }

        if (c.reason == nullptr)
        {
            EXPECT_TRUE (onDesktop<juce::AlertWindow> ("Preset not saved").empty());
            continue;
        }
        auto* alert = alertTitled ("Preset not saved");
        ASSERT_NE (alert, nullptr);
        // The alert quotes the name as it was typed and ends with the reason.
        EXPECT_TRUE (alert->getDescription().endsWith (juce::String (". \"") + c.typed + "\": " + c.reason))
            << alert->getDescription();
    }

    // Any other current preset is offered as the name.
    WindowRig r;
    const OnScreen shown (r.host);
    r.workspace.loadFactory (2);
    // This dialog is left open on purpose of the check below and is deleted by the rig's
    // destructor.
    r.header->savePresetAs();
    auto* dialog = alertTitled ("Save preset");
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTextEditorContents ("name"), Workspace::factoryName (2));
}

TEST (HeaderWindow, DeleteAsksWithCancelTheDefaultAndThenShowsTheStateAsEdited)
{
    struct Case
    {
        Answer how;
        bool deleted;
    };
    const Case cases[] = {
        { Answer::returnKey, false },
        { Answer::escapeKey, false },
        { Answer::cancel, false },
        { Answer::confirm, true },
    };
    for (const auto& c : cases)
    {
        // A failure is reported with the number of the answer, from 0 for the Return key to 3 for
        // the confirming button.
        SCOPED_TRACE (static_cast<int> (c.how));
        WindowRig r;
        const OnScreen shown (r.host);
        PeerInput input (r.host);
        r.state.set ("predelay", 44.0f);
        // The slash is dropped on saving, so the button and the question both show "ACDC Room".
        ASSERT_TRUE (r.workspace.saveUser ("AC/DC Room"));
        r.header->pushModel();
        auto& slot = r.product().presetSlot;
        EXPECT_EQ (slot.nameButton.getButtonText(), "ACDC Room");

        input.click (r.centreOf (slot.nameButton));
        ASSERT_TRUE (testing_support::pumpUntil ([] { return ! menus().empty(); }));
        pick (-2);
        auto* question = alertTitled ("Delete preset");
        ASSERT_NE (question, nullptr);
        EXPECT_TRUE (question->getDescription().endsWith (". Delete the preset \"ACDC Room\"? This cannot be undone."))
            << question->getDescription();
        ASSERT_TRUE (answer ("Delete preset", "Delete", c.how));

        EXPECT_EQ (r.workspace.userNames().isEmpty(), c.deleted);
        // With its preset deleted, the state falls back to the default's name while the predelay
        // of 44 stays. That no longer matches the default, so the slot shows it as edited.
        EXPECT_EQ (slot.nameButton.getButtonText(), c.deleted ? "Default" : "ACDC Room");
        EXPECT_EQ (slot.input.edited, c.deleted) << "the sound stays, shown as edited";
        EXPECT_FLOAT_EQ (r.state.get ("predelay"), 44.0f);
        if (! c.deleted)
            continue;

        // And so after a restart.
        WindowRig restarted;
        // The second rig takes over the first one's saved state, as a new session would. It is
        // never put on the desktop, since only the slot's text and its edited flag are read.
        restarted.state.restore (r.state.save());
        restarted.header->refresh();
        EXPECT_EQ (restarted.product().presetSlot.nameButton.getButtonText(), "Default");
        EXPECT_TRUE (restarted.product().presetSlot.input.edited);
    }
}

TEST (HeaderWindow, MenuAndDialogResultsAfterTheHeaderIsGoneDoNothing)
{
    WindowRig r;
    const OnScreen shown (r.host);
    PeerInput input (r.host);
    r.workspace.loadFactory (4);
    r.header->pushModel();

    // A pick in a menu whose header has gone.
    input.click (r.centreOf (r.product().presetSlot.nameButton));
    ASSERT_TRUE (testing_support::pumpUntil ([] { return ! menus().empty(); }));
    // Destroys the header while its menu is still open.
    r.header.reset();
    // The menu may have closed along with the header, so the pick is made only if one is left.
    // Pick 1 is the default, and acting on it would change the factory index checked below.
    if (! menus().empty())
        pick (1);
    EXPECT_EQ (r.workspace.currentIdentity().factoryIndex, 4);

    // A save confirmed in a dialog whose header has gone.
    r.header = std::make_unique<Header> (r.workspace);
    // This header is not added to the host, as the save dialog is a window of its own and is
    // opened by a direct call.
    r.header->savePresetAs();
    auto* dialog = alertTitled ("Save preset");
    ASSERT_NE (dialog, nullptr);
    r.header.reset();
    dialog->getTextEditor ("name")->setText ("After");
    // The save dialog outlives its header. Return must still close it, but with the header gone no
    // preset may be written.
    PeerInput (*dialog).key (juce::KeyPress (juce::KeyPress::returnKey));
    testing_support::pumpMessages();
    EXPECT_TRUE (onDesktop<juce::AlertWindow> ("Save preset").empty());
    EXPECT_TRUE (r.workspace.userNames().isEmpty());
    EXPECT_EQ (r.workspace.currentIdentity().factoryIndex, 4);

    // A question whose header has gone closes with it and never acts.
    ASSERT_TRUE (r.workspace.saveUser ("Kept"));
    // "Kept" was just saved and is loaded, which enables Delete. This header gets clicks, so it
    // has to be added to the host and given bounds here, as the rig's constructor did for the
    // first one.
    r.header = std::make_unique<Header> (r.workspace);
    r.host.addAndMakeVisible (*r.header);
    r.header->setBounds (0, 0, r.host.getWidth(), 54);
    input.click (r.centreOf (r.product().presetSlot.nameButton));
    ASSERT_TRUE (testing_support::pumpUntil ([] { return ! menus().empty(); }));
    pick (-2);
    ASSERT_NE (alertTitled ("Delete preset"), nullptr);
    // Unlike the save dialog, the delete question is taken down with the header, so it never has
    // to be answered.
    r.header.reset();
    testing_support::pumpMessages();
    EXPECT_TRUE (onDesktop<juce::AlertWindow> ("Delete preset").empty());
    EXPECT_EQ (r.workspace.userNames(), juce::StringArray ("Kept"));
}

TEST (HeaderWindow, Pictures)
{
    // One wide window and one below the 600 pixels from which the narrow checks apply.
    for (const int width : { 1280, 420 })
    {
        WindowRig r (width);
        const OnScreen shown (r.host);
        r.workspace.loadFactory (1);
        r.header->setModeInk (theme::violet);
        r.header->pushModel();
        const auto picture = testing_support::snapshot (r.host);
        testing_support::savePicture (picture, juce::String (width));

        // The bar is the panel from edge to edge; the preset name is drawn inside its button.
        EXPECT_GT (testing_support::shareNear (picture, { 0, 0, width, 3 }, theme::panel, 6), 0.9f);
        const auto name = r.host.getLocalArea (&r.product().presetSlot.nameButton,
                                               r.product().presetSlot.nameButton.getLocalBounds());
        EXPECT_LE (name.getRight(), width - 8);
        // At least 3% of the button's area has to differ from the panel colour, which an empty
        // button would not reach.
        EXPECT_LT (testing_support::shareNear (picture, name, theme::panel, 6), 0.97f) << "the name is drawn";
        if (width < 600)
        {
            EXPECT_EQ (r.product().presetSlot.nameLimit, 48);
            EXPECT_LT (r.product().blister.getX(), 0) << "the brand slides out on the left";
        }
    }
}

TEST (HeaderWindow, PictureOfTheProductMark)
{
    // Starts as a cleared image. The background is painted first, then the spiral into the middle
    // 200 by 200 pixels.
    juce::Image mark (juce::Image::ARGB, 240, 240, true);
    {
        // The graphics context lives in its own block, so drawing has ended before the pixels are
        // read.
        juce::Graphics g (mark);
        g.fillAll (theme::bg);
        drawSpiral (g, mark.getBounds().toFloat().reduced (20.0f), 1.0f);
    }
    testing_support::savePicture (mark);
    // 2% of 240 by 240 pixels is 1152, so each of the two colours has to cover more than a few
    // stray pixels.
    EXPECT_GT (testing_support::shareNear (mark, mark.getBounds(), theme::violet, 20), 0.02f);
    EXPECT_GT (testing_support::shareNear (mark, mark.getBounds(), theme::lilac, 20), 0.02f);
}

TEST (HeaderWindow, PicturesOfStates)
{
    WindowRig r;
    const OnScreen shown (r.host);
    PeerInput input (r.host);
    // The edit goes into A, which is active at first. After the click on B the second edit goes
    // there, so both have history.
    r.edit ("predelay", 40.0f, "Pre");
    input.click (r.letter (1));
    r.edit ("mix", 70.0f, "Mix");
    r.header->refresh();

    // Register B selected; A and B hold history and carry dots, C and D do not.
    auto picture = testing_support::snapshot (r.host);
    testing_support::savePicture (picture, "register-B");
    const auto dot = [&r] (int i)
    {
        const auto b =
            r.host.getLocalArea (r.product().compareCell.registers[static_cast<size_t> (i)].get(),
                                 r.product().compareCell.registers[static_cast<size_t> (i)]->getLocalBounds());
        // A box of 4 by 4 pixels near the letter's top right corner. For a letter whose right edge
        // is 100 and top is 10 it covers x from 93 to 96 and y from 13 to 16.
        return juce::Rectangle<int> (b.getRight() - 7, b.getY() + 3, 4, 4);
    };
    // More than 0.4 of 16 pixels means at least 7 in the dot's colour. For C not a single one is
    // allowed.
    EXPECT_GT (testing_support::shareNear (picture, dot (0), theme::orange, 50), 0.4f);
    EXPECT_GT (testing_support::shareNear (picture, dot (1), theme::orange, 50), 0.4f);
    EXPECT_EQ (testing_support::shareNear (picture, dot (2), theme::orange, 50), 0.0f);

    // The edited dot right of the preset name.
    auto& slot = r.product().presetSlot;
    ASSERT_TRUE (slot.input.edited);
    // A strip 5 pixels wide over the full height of the slot. The dot fills a small part of it,
    // hence the low limit below.
    const auto dotArea = r.host.getLocalArea (&slot, juce::Rectangle<int> (slot.dotX, 0, 5, slot.getHeight()));
    EXPECT_GT (testing_support::shareNear (picture, dotArea, theme::orange, 50), 0.03f);

    // Hovering the brand mark brightens its lines.
    auto& mark = r.product().brandMark;
    const auto markArea = r.host.getLocalArea (&mark, mark.getLocalBounds());
    input.move (markArea.getCentre().toFloat());
    ASSERT_TRUE (mark.hovered);
    const auto hovered = testing_support::snapshot (r.host);
    testing_support::savePicture (hovered, "brand-hovered");
    // `picture` was taken before the pointer moved, and only the mark's own area is compared, so a
    // change elsewhere does not count.
    EXPECT_GT (testing_support::shareChanged (picture, hovered, markArea), 0.005f);
    // At 58 the pointer is below the header, which ends at 54, so the mark is no longer hovered
    // when the menu is opened.
    input.move ({ 900.0f, 58.0f });

    // The preset menu in the header's look.
    input.click (r.centreOf (slot.nameButton));
    ASSERT_TRUE (testing_support::pumpUntil ([] { return ! menus().empty(); }));
    auto* menu = menus().back();
    const auto menuPicture = testing_support::snapshot (*menu);
    testing_support::savePicture (menuPicture, "preset-menu");
    EXPECT_GT (testing_support::shareNear (menuPicture, menuPicture.getBounds(), theme::panelHi, 6), 0.5f);
}

TEST (HeaderWindow, TheSaveDialogHasTheKeysAsItOpensSoTypingAndReturnSave)
{
    WindowRig r;
    const OnScreen shown (r.host);
    PeerInput input (r.host);
    input.click (r.centreOf (r.product().presetSlot.nameButton));
    ASSERT_TRUE (testing_support::pumpUntil ([] { return ! menus().empty(); }));
    pick (-2); // "Save as...": Delete is disabled in the default state
    auto* dialog = alertTitled ("Save preset");
    ASSERT_NE (dialog, nullptr);

    // The keys go through the X server, to the window it gives the focus, as a keyboard's do.
    auto* field = dialog->getTextEditor ("name");
    // Both conditions are needed. The field must hold the focus inside its window, and the window
    // must hold it on the desktop, or keys sent through the X server would go elsewhere.
    ASSERT_TRUE (testing_support::pumpUntil (
        [field]
        { return field->hasKeyboardFocus (false) && field->getPeer() != nullptr && field->getPeer()->isFocused(); }))
        << "the field has the keys";
    ASSERT_TRUE (testing_support::typeThroughX ("AC/DC Room"));
    // The keys arrive as messages, so the whole text has to be in the field before Return is sent.
    // After Return the dialog closes, and `field` must not be used again.
    EXPECT_TRUE (testing_support::pumpUntil ([field] { return field->getText() == "AC/DC Room"; })) << field->getText();
    ASSERT_TRUE (testing_support::returnThroughX());
    ASSERT_TRUE (testing_support::pumpUntil ([] { return onDesktop<juce::AlertWindow> ("Save preset").empty(); }));
    testing_support::pumpMessages();

    EXPECT_EQ (r.workspace.userNames(), juce::StringArray ("ACDC Room"));
    EXPECT_EQ (r.workspace.currentPreset(), "ACDC Room");
    EXPECT_EQ (r.product().presetSlot.nameButton.getButtonText(), "ACDC Room");
}

TEST (HeaderWindow, NamesInOtherScriptsDrawTheirOwnLettersInTheHeaderTheMenuAndTheSaveDialog)
{
    WindowRig r;
    const OnScreen shown (r.host);
    PeerInput input (r.host);
    const auto cyrillic =
        juce::String::fromUTF8 ("\xd0\xa2\xd1\x91\xd0\xbf\xd0\xbb\xd1\x8b\xd0\xb9 \xd0\xb7\xd0\xb0\xd0\xbb");
    const auto polish = juce::String::fromUTF8 ("Za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 g\xc4\x99\xc5\x9bl\xc4\x85");
    const auto mixed = juce::String::fromUTF8 ("Z\xc3\xbcrich R\xc3\xa9 \xe6\x9d\xb1\xe4\xba\xac");
    // `mixed` is saved last and so is the loaded preset, which is the name the header button and
    // later the save dialog show.
    for (const auto& name : { polish, cyrillic, mixed })
        ASSERT_TRUE (r.workspace.saveUser (name));
    EXPECT_TRUE (r.workspace.userFolder().getChildFile (mixed + ".reverb").existsAsFile());
    r.header->pushModel();

    auto& button = r.product().presetSlot.nameButton;
    ASSERT_EQ (button.getButtonText(), mixed);
    // The glyph positions worked out below are for the full name, so they would not fit a
    // shortened one.
    ASSERT_EQ (button.fitted (static_cast<float> (button.getWidth())), mixed) << "shown whole, not cut";
    const auto picture = testing_support::snapshot (r.host);
    testing_support::savePicture (picture, "slot");

    // Where the button draws each glyph: as drawTracked lays a label out, centred in the button.
    const auto font = button.font();
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, mixed, 0.0f, 0.0f);
    // Letter spacing adds up along the line: glyph i moves by i times the tracking times the font
    // height. With a tracking of 0.05 and a height of 20, the third glyph moves by 2 pixels. The
    // first stays put, so the loop starts at 1.
    for (int i = 1; i < glyphs.getNumGlyphs(); ++i)
        glyphs.moveRangeOfGlyphs (i, 1, static_cast<float> (i) * button.theme.tracking * font.getHeight(), 0.0f);
    const auto area = r.host.getLocalArea (&button, button.getLocalBounds()).toFloat();
    const auto laid = glyphs.getBoundingBox (0, -1, true);
    // The glyphs were laid out from the origin on a baseline of 0. This centres them across the
    // button and sets the baseline. With an ascent of 15, a descent of 5 and a centre at 30, the
    // baseline is 35 and the line runs from 20 to 40.
    glyphs.moveRangeOfGlyphs (0, -1, area.getCentreX() - laid.getWidth() * 0.5f - laid.getX(),
                              area.getCentreY() + (font.getAscent() - font.getDescent()) * 0.5f);

    // In the cell of each letter outside ASCII, the ink differs from the box the typeface draws for a letter it
    // lacks, put where the letter is.
    juce::Path box;
    font.getTypefacePtr()->getOutlineForGlyph (0xffff, box);
    const juce::Colour panel = r.header->chromeTheme.panel;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        const auto& glyph = glyphs.getGlyph (i);
        if (glyph.getCharacter() < 0x80)
            continue;
        SCOPED_TRACE (juce::String::charToString (glyph.getCharacter()));
        // As large as the picture, so the same x and y mean the same pixel in both images.
        juce::Image boxAlone (juce::Image::ARGB, picture.getWidth(), picture.getHeight(), true);
        {
            juce::Graphics g (boxAlone);
            g.setColour (juce::Colours::white);
            // The outline comes at a font height of one, so it is scaled to the font's size before
            // it is moved to the glyph's left edge and baseline.
            g.fillPath (box,
                        juce::AffineTransform::scale (font.getHeight() * font.getHorizontalScale(), font.getHeight())
                            .translated (glyph.getLeft(), glyph.getBaselineY()));
        }
        // Rounded outwards to whole pixels and cut to the picture, so the loops below never read
        // outside either image.
        const auto cell = glyph.getBounds().getSmallestIntegerContainer().getIntersection (picture.getBounds());
        int inked = 0, differing = 0;
        for (int y = cell.getY(); y < cell.getBottom(); ++y)
            for (int x = cell.getX(); x < cell.getRight(); ++x)
            {
                const auto c = picture.getPixelAt (x, y);
                // A pixel counts as ink when its three channels together are more than 90 away
                // from the panel. Differences of 40, 30 and 25 add up to 95 and count, while 30 in
                // each does not.
                const bool ink = std::abs (c.getRed() - panel.getRed()) + std::abs (c.getGreen() - panel.getGreen())
                                     + std::abs (c.getBlue() - panel.getBlue())
                                 > 90;
                const bool boxInk = boxAlone.getPixelAt (x, y).getAlpha() > 127;
                inked += ink ? 1 : 0;
                // Counts a mismatch both ways: ink where the box has none, and box where there is
                // no ink.
                differing += ink != boxInk ? 1 : 0;
            }
        // An empty cell counts as one pixel, which avoids a division by zero and still fails the
        // check. For a cell of 10 by 20, more than 8 pixels must be inked and more than 30 must
        // differ from the box.
        const auto pixels = static_cast<float> (std::max (1, cell.getWidth() * cell.getHeight()));
        EXPECT_GT (static_cast<float> (inked) / pixels, 0.04f) << "drawn";
        EXPECT_GT (static_cast<float> (differing) / pixels, 0.15f) << "not the box";
    }

    // The menu lists the names, in the same fonts.
    input.click (r.centreOf (button));
    ASSERT_TRUE (testing_support::pumpUntil ([] { return ! menus().empty(); }));
    pick (2 + static_cast<int> (Workspace::factoryFolders().size()), true);
    // The top menu stays open beside its submenu, so two menus are expected and the last one is
    // the list of user presets.
    ASSERT_TRUE (testing_support::pumpUntil ([] { return menus().size() == 2; }));
    auto* users = menus().back();
    const auto rows = rowsOf (*users);
    for (const auto& name : { polish, cyrillic, mixed })
        EXPECT_TRUE (rows.contains (name)) << rows.joinIntoString (" | ");
    testing_support::savePicture (testing_support::snapshot (*users), "menu");
    closeMenus();

    // The save dialog offers the name in a font that has its letters.
    r.header->savePresetAs();
    auto* dialog = alertTitled ("Save preset");
    ASSERT_NE (dialog, nullptr);
    auto* field = dialog->getTextEditor ("name");
    EXPECT_EQ (field->getText(), mixed);
    juce::Path drawn;
    field->getFont().getTypefacePtr()->getOutlineForGlyph (static_cast<int> (mixed.getLastCharacter()), drawn);
    juce::Path fieldBox;
    field->getFont().getTypefacePtr()->getOutlineForGlyph (0xffff, fieldBox);
    // An empty outline, or the same box as for a missing letter, would mean that the field's font
    // cannot draw the name's last letter.
    EXPECT_FALSE (drawn.isEmpty() || drawn == fieldBox);
    testing_support::savePicture (testing_support::snapshot (*dialog), "dialog");
}

TEST (HeaderWindow, ALongNameIsShortInTheMenuAndWholeInItsFileAndTheHeader)
{
    WindowRig r;
    const OnScreen shown (r.host);
    PeerInput input (r.host);
    // Thirty times ten characters makes 300, more than common file systems take in one file name.
    const auto typed = juce::String::repeatedString ("Cathedral ", 30);
    r.header->savePresetAs();
    auto* dialog = alertTitled ("Save preset");
    ASSERT_NE (dialog, nullptr);
    dialog->getTextEditor ("name")->setText (typed);
    PeerInput (*dialog).key (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (testing_support::pumpUntil ([] { return onDesktop<juce::AlertWindow> ("Save preset").empty(); }));
    testing_support::pumpMessages();

    // The name is kept as long as a file name allows, in the file, the Workspace and the header.
    const auto kept = presetfiles::savedName (typed);
    // The exact limit is left to savedName. The test only asks for more than 100 characters and
    // for an unchanged beginning of what was typed.
    ASSERT_GT (kept.length(), 100);
    EXPECT_TRUE (typed.startsWith (kept));
    EXPECT_EQ (r.workspace.userNames(), juce::StringArray (kept));
    EXPECT_TRUE (r.workspace.userFolder().getChildFile (kept + ".reverb").existsAsFile());
    EXPECT_EQ (r.product().presetSlot.nameButton.getButtonText(), kept);

    // The menus show it shortened at a sane width, in its row and in those that name the loaded preset, and a
    // pick of its row still loads it.
    const float saved = r.state.get ("predelay");
    // Moves the value away from the saved one, so that the load at the end can be seen to bring it
    // back.
    r.state.set ("predelay", saved + 20.0f);
    r.header->refresh();
    input.click (r.centreOf (r.product().presetSlot.nameButton));
    ASSERT_TRUE (testing_support::pumpUntil ([] { return ! menus().empty(); }));
    const auto rows = rowsOf (*menus().front());
    const auto* remove =
        std::find_if (rows.begin(), rows.end(), [] (const auto& t) { return t.startsWith ("Delete"); });
    ASSERT_NE (remove, rows.end());
    // Without its three dots the row must be the beginning of the full text, so the name is cut at
    // the end and not altered.
    EXPECT_TRUE (remove->endsWith ("...") && ("Delete \"" + kept).startsWith (remove->dropLastCharacters (3)))
        << *remove;
    EXPECT_LT (menus().front()->getWidth(), 420);
    pick (2 + static_cast<int> (Workspace::factoryFolders().size()), true);
    ASSERT_TRUE (testing_support::pumpUntil ([] { return menus().size() == 2; }));
    auto* users = menus().back();
    testing_support::savePicture (testing_support::snapshot (*users), "menu");
    const auto row = rowsOf (*users)[0];
    EXPECT_TRUE (row.endsWith ("...") && kept.startsWith (row.dropLastCharacters (3))) << row;
    EXPECT_LT (users->getWidth(), 420);
    // There is one user preset, so its shortened row is the first in the submenu. The checks that
    // follow show that the pick still leads to the full name.
    pick (0);
    EXPECT_FLOAT_EQ (r.state.get ("predelay"), saved);
    EXPECT_EQ (r.workspace.currentPreset(), kept);
}
} // namespace
} // namespace reverb::ui
