/*
 * Checks the editor's menus from the pixel clicked to the state that must change: a stored
 * setting, a parameter's value and gesture count, or the loaded loop. EditorOnScreen builds
 * processor, settings, editor, window and pointer input in that order, and its open() clicks a
 * button and waits for the menu. The tests then find rows by type or by accessibility title and
 * press them. Menus, loads and alerts may arrive on later turns of the message loop, so the tests
 * pump messages before they look. Several tests take the editor, or the processor too, away early,
 * and the order of those resets is what they check.
 */
#include "appkit/Fonts.h"
#include "editor/FooterLayout.h"
#include "editor/MenuRows.h"
#include "editor/ReverbEditor.h"
#include "editor/Theme.h"

#include "plugin/ReverbProcessor.h"
#include "tests/editor/EditorRig.h"
#include "tests/plugin/WavFile.h"
#include "tests/support/GestureLog.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The editor's menus opened by their buttons in a real window and used through their own windows' peers.
namespace reverb
{
namespace
{
using testing_support::menus;
using testing_support::PeerInput;
using testing_support::pumpUntil;
using testing_support::rowsOf;

/** The components of a kind inside a window, in child order. */
template <typename Kind>
std::vector<Kind*> inside (juce::Component& root)
{
    // A match is added before its own descendants, and the search goes on inside it too, so the
    // tests can index the result from the top of the tree down.
    std::vector<Kind*> found;
    for (auto* child : root.getChildren())
    {
        if (auto* hit = dynamic_cast<Kind*> (child))
            found.push_back (hit);
        const auto deeper = inside<Kind> (*child);
        found.insert (found.end(), deeper.begin(), deeper.end());
    }
    return found;
}

/** A menu window's row by its text, as its accessibility tells it; null when there is none. */
juce::AccessibilityHandler* rowNamed (juce::Component& menu, const juce::String& text)
{
    // Looks at direct children alone, unlike inside(). Callers that use the result at once rely on
    // the row being there.
    for (auto* row : menu.getChildren())
        if (auto* handler = row->getAccessibilityHandler())
            if (handler->getTitle() == text)
                return handler;
    return nullptr;
}

/** An editor on screen, with the settings its menus write kept out of other tests. */
struct EditorOnScreen
{
    // The before callback runs once the settings file is at hand and ahead of the editor's
    // construction, so what it writes is already stored when the editor starts.
    explicit EditorOnScreen (juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_VST3,
                             const std::function<void (juce::PropertiesFile&)>& before = {})
        : processor (testing::makeProcessor (wrapper)), keys (*processor)
    {
        if (before)
            before (keys.file);
        editor = std::make_unique<ReverbEditor> (*processor);
        shown = std::make_unique<testing_support::OnScreen> (*editor);
        input = std::make_unique<PeerInput> (*editor);
    }

    // Menus go first, while the editor they belong to still exists, then the input and the window
    // that refer to it. A test may have reset some of these already: resetting an empty pointer
    // does nothing.
    ~EditorOnScreen()
    {
        testing_support::closeMenus();
        input.reset();
        shown.reset();
        editor.reset();
    }

    /** Clicks a component of the editor and waits for the menu it opens. */
    juce::Component* open (juce::Component& button)
    {
        // The input was made for the editor, so the button's centre is converted to the editor's
        // coordinates, however deep the button is nested.
        input->click (editor->getLocalArea (&button, button.getLocalBounds()).toFloat().getCentre());
        // Needs no menu open beforehand: an older one would end the wait at once and could be
        // returned in place of the new one. Gives null when no menu comes in time.
        if (! pumpUntil ([] { return ! menus().empty(); }))
            return nullptr;
        return menus().back();
    }

    // Declaration order matters: keys is built from *processor, and members are destroyed in
    // reverse, so the processor outlives the rest unless a test resets it itself.
    std::unique_ptr<ReverbProcessor> processor;
    testing::MenuKeys keys;
    std::unique_ptr<ReverbEditor> editor;
    std::unique_ptr<testing_support::OnScreen> shown;
    std::unique_ptr<PeerInput> input;
};

/** Three short loops in a folder of their own. */
juce::Array<juce::File> threeLoops()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("menu-loops");
    // Clears what an earlier run left, so the folder holds just these three files.
    folder.deleteRecursively();
    folder.createDirectory();
    juce::Array<juce::File> loops;
    // The order is relied on by index: 0 is Drums, 1 Guitar, 2 Voice. The signal is a ramp from 0
    // to 47/96, about 0.49, starting again every 48 samples.
    for (const auto* name : { "Drums", "Guitar", "Voice" })
        loops.add (test::writeWav (folder.getChildFile (juce::String (name) + ".wav"), 48000.0, 1, 4800, 16,
                                   [] (int, int k) { return (k % 48) / 96.0f; }));
    return loops;
}

juce::String loaded (vendrel::appkit::LoopPlayer& player)
{
    // The returned copy is made before the lock is released, so the name cannot change halfway
    // through being read.
    const juce::SpinLock::ScopedLockType locked (player.lock);
    return player.name;
}
} // namespace

// A stored 20 s lies beyond what the picture can show: the curve is held to 10 s while the row
// still tells the stored value. Presses on the row must then change the setting and the curve
// together.
TEST (EditorMenusWindow, TheGearOpensTheOptionsWhoseSpanRowStoresTheSpanUnderThePointer)
{
    EditorOnScreen rig (juce::AudioProcessor::wrapperType_VST3,
                        [] (juce::PropertiesFile& file) { file.setValue ("glassMinSeconds", 20.0); });
    auto& editor = *rig.editor;
    EXPECT_EQ (editor.curve.pickScale.minSpan, 10.0) << "the picture holds to its range";

    auto* menu = rig.open (editor.gear);
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (rowsOf (*menu)[0], "Tail");
    const auto rows = inside<ui::SettingRow> (*menu);
    ASSERT_EQ (rows.size(), 1u);
    auto& row = *rows[0];
    EXPECT_EQ (row.valueText(), "20.0 s") << "shown as stored";
    testing_support::savePicture (testing_support::snapshot (*menu), "stored 20");

    struct Press
    {
        const char* name;
        float share; // of the row's width
        double stored;
    };
    // The row's scale is not linear: halfway between 0.5 and 10 would be 5.25, while the geometric
    // middle is the square root of 5, about 2.236, stored as 2.2.
    const Press presses[] = { { "left end", 0.0f, 0.5 }, { "right end", 1.0f, 10.0 }, { "middle", 0.5f, 2.2 } };
    PeerInput pointer (row);
    // Leaves out a 12 px margin at both sides. For a row 300 px wide, inner is 276 and the middle
    // press lands at 12 + 138 = 150.
    const float inner = static_cast<float> (row.getWidth() - 24);
    for (const auto& p : presses)
    {
        SCOPED_TRACE (p.name);
        // The left-end press is at x = 1, inside the margin and before the scale starts, so it
        // also checks that such a press gives the lowest value.
        const juce::Point<float> at (p.share == 0.0f ? 1.0f : 12.0f + p.share * inner, 25.0f);
        pointer.press (at);
        pointer.release (at);
        pointer.wait (600); // not a double-click
        EXPECT_DOUBLE_EQ (rig.keys.file.getDoubleValue ("glassMinSeconds"), p.stored);
        EXPECT_DOUBLE_EQ (editor.curve.pickScale.minSpan, p.stored);
    }
    EXPECT_EQ (row.valueText(), "2.2 s");
    ASSERT_EQ (menus().size(), 1u) << "the menu stays open while its rows are used";
    testing_support::savePicture (testing_support::snapshot (*menu), "menu");
}

TEST (EditorMenusWindow, ATailRowEditsInOneGestureAndItsBoxShowsTheTrimWithoutTouchingTheParameter)
{
    EditorOnScreen rig;
    auto& editor = *rig.editor;
    auto* density = rig.processor->parameters.getParameter ("density");
    testing_support::GestureLog log{ density };
    const float before = density->getValue();

    auto* menu = rig.open (editor.gear);
    ASSERT_NE (menu, nullptr);
    const auto rows = inside<ui::SetupRow> (*menu);
    ASSERT_EQ (rows.size(), 2u);
    auto& row = *rows[0];
    ASSERT_EQ (row.label, "Density");
    PeerInput pointer (row);

    // The slider starts after the box's 26 px.
    const float left = 38.0f, width = static_cast<float> (row.getWidth() - 24 - 26);
    // The slider starts at 12 + 26 = 38 and ends 12 px before the right edge. In a row 300 px wide
    // it is 250 px long, and a quarter of the way is x = 100.5.
    pointer.press ({ left + 0.25f * width, 25.0f });
    EXPECT_NEAR (density->getValue(), 0.25f, 0.01f);
    EXPECT_EQ (rig.processor->workspace.openGestures, 1);
    pointer.drag ({ left + 0.75f * width, 25.0f });
    pointer.drag ({ left + 0.75f * width, 90.0f }); // off the row, still the same gesture
    EXPECT_NEAR (density->getValue(), 0.75f, 0.01f);
    pointer.release ({ left + 0.75f * width, 90.0f });
    EXPECT_TRUE (log.oneGesture ("density"));
    EXPECT_EQ (rig.processor->workspace.openGestures, 0);

    // Also false when no trim has this id, so the later check for true is what proves that the
    // trim exists.
    const auto trimShown = [&editor]
    {
        for (const auto& trim : editor.faceTrims)
            if (juce::String (trim.id) == "density")
                return trim.pot->isVisible();
        return false;
    };
    EXPECT_FALSE (trimShown());
    const float edited = density->getValue();
    // Forgets the drag, so that the empty log expected at the end speaks for the two box clicks
    // alone.
    log.clear();
    pointer.wait (600);
    // x = 20 falls within the box, which takes the 26 px from 12 to 38.
    pointer.click ({ 20.0f, static_cast<float> (row.getHeight() / 2) });
    EXPECT_TRUE (rig.keys.file.getBoolValue ("face.density"));
    EXPECT_TRUE (trimShown());
    testing_support::savePicture (testing_support::snapshot (*menu), "menu");
    pointer.wait (600);
    pointer.click ({ 20.0f, static_cast<float> (row.getHeight() / 2) });
    // The default of true makes a missing key fail: unticking has to store false, not just leave
    // the setting out.
    EXPECT_FALSE (rig.keys.file.getBoolValue ("face.density", true));
    EXPECT_FALSE (trimShown());
    EXPECT_EQ (density->getValue(), edited);
    EXPECT_TRUE (log.calls.empty());
    // Shows that the drag did move the parameter, without which the unchanged value above would
    // prove little.
    EXPECT_NE (edited, before);
}

TEST (EditorMenusWindow, ClosingTheMenuMidDragLeavesNoGestureOpen)
{
    EditorOnScreen rig;
    auto* mod = rig.processor->parameters.getParameter ("mod");
    testing_support::GestureLog log{ mod };

    auto* menu = rig.open (rig.editor->gear);
    ASSERT_NE (menu, nullptr);
    const auto rows = inside<ui::SetupRow> (*menu);
    ASSERT_EQ (rows.size(), 2u);
    ASSERT_EQ (rows[1]->label, "Mod");
    PeerInput pointer (*rows[1]);
    // The pointer is never released here, so the end of the gesture has to come from the menu's
    // closing.
    pointer.press ({ 100.0f, 25.0f });
    pointer.drag ({ 150.0f, 25.0f });
    ASSERT_EQ (rig.processor->workspace.openGestures, 1);
    testing_support::savePicture (testing_support::snapshot (*menu), "mid-drag");

    testing_support::closeMenus();
    // The wait's result is not checked: if the end never comes, the counts below fail and tell
    // which one is wrong.
    pumpUntil ([&log] { return log["mod"].ends > 0; });
    EXPECT_EQ (log["mod"].begins, 1);
    EXPECT_EQ (log["mod"].ends, 1);
    EXPECT_EQ (rig.processor->workspace.openGestures, 0);
}

TEST (EditorMenusWindow, TheOptionsCloseWithTheirEditorWhoseRowsEndTheirGestureAndLetGoOfTheirParameters)
{
    const juce::SharedResourcePointer<Settings> settings; // outlives the processor: the rig clears its keys at its end
    EditorOnScreen rig;
    // Held by pointer so that it can be dropped before the processor that owns its parameter.
    auto log = std::make_unique<testing_support::GestureLog> (
        std::initializer_list<juce::RangedAudioParameter*>{ rig.processor->parameters.getParameter ("mod") });
    auto* menu = rig.open (rig.editor->gear);
    ASSERT_NE (menu, nullptr);
    const auto rows = inside<ui::SetupRow> (*menu);
    ASSERT_EQ (rows.size(), 2u);
    // Turns null by itself when the row is deleted, which lets the test tell a row that outlives
    // its editor from one that is gone.
    const juce::Component::SafePointer<ui::SetupRow> row (rows[1]);
    PeerInput pointer (*row);
    pointer.press ({ 100.0f, 25.0f });
    ASSERT_EQ (rig.processor->workspace.openGestures, 1);

    // The editor goes mid-drag, as when its window is closed: its menu closes at once, but its window is deleted
    // on a later turn of the message loop, after the processor here.
    rig.input.reset();
    rig.shown.reset();
    rig.editor.reset();
    // No messages are pumped between the editor's end and these checks, so the menu's closing and
    // the gesture's end must both happen within the editor's destruction.
    EXPECT_TRUE (menus().empty());
    EXPECT_EQ ((*log)["mod"].ends, 1) << "the gesture ended while its parameter was there";
    EXPECT_EQ (rig.processor->workspace.openGestures, 0);
    ASSERT_NE (row, nullptr);
    // The row still exists at this point and must have dropped its parameter, because the
    // processor goes next and the row is painted after that.
    EXPECT_EQ (row->handle.param, nullptr);

    log.reset();
    rig.processor.reset();
    testing_support::savePicture (testing_support::snapshot (*row), "let go"); // paints nothing of what is gone
    testing_support::closeMenus();
    EXPECT_EQ (row, nullptr);
}

TEST (EditorMenusWindow, TheLoopMenuTicksTheLoadedLoopAndLoadsAPickPlayingOrStoppedAsBefore)
{
    for (const bool playing : { false, true })
    {
        SCOPED_TRACE (playing ? "playing" : "stopped");
        EditorOnScreen rig;
        auto& player = rig.processor->loopPlayer;
        player.loops = threeLoops();
        ASSERT_TRUE (player.load (player.loops[1]));
        // Set directly, so that the pick is made once from a stopped player and once from a
        // playing one, and has to leave that state alone.
        player.playing = playing;
        ASSERT_TRUE (pumpUntil ([&rig] { return rig.editor->footer.hasLoops; }));

        auto* menu = rig.open (rig.editor->footer.loopAnchor);
        ASSERT_NE (menu, nullptr);
        EXPECT_EQ (rowsOf (*menu), juce::StringArray ({ "A loop in place of the input", "Drums", "Guitar", "Voice" }));
        // Checks the two unticked rows as well, so a menu that ticked more than the loaded loop
        // would fail.
        for (const auto* name : { "Drums", "Guitar", "Voice" })
            EXPECT_EQ (rowNamed (*menu, name)->getCurrentState().isChecked(), juce::String (name) == "Guitar") << name;
        testing_support::savePicture (testing_support::snapshot (*menu), "menu");

        rowNamed (*menu, "Voice")->getActions().invoke (juce::AccessibilityActionType::press);
        // The press may return before the loop is in, so the test waits for the player's name to
        // change from Guitar to Voice.
        ASSERT_TRUE (pumpUntil ([&player] { return loaded (player) == "Voice"; }));
        EXPECT_EQ (player.playing.load(), playing);
    }
}

TEST (EditorMenusWindow, ALongLoopNameInAnyScriptIsShortenedInTheMenuAndLoadsWhole)
{
    EditorOnScreen rig;
    auto& player = rig.processor->loopPlayer;
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("long-loops");
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory());
    // Twelve repeats make the name far too wide for the menu, and its mixed scripts also put the
    // choice of font to the test.
    const auto name = juce::String::repeatedString (juce::String::fromUTF8 ("\xe6\x9d\xb1\xe4\xba\xac Drums "), 12);
    player.loops.add (test::writeWav (folder.getChildFile (name + ".wav"), 48000.0, 1, 4800, 16,
                                      [] (int, int k) { return (k % 48) / 96.0f; }));
    ASSERT_TRUE (pumpUntil ([&rig] { return rig.editor->footer.hasLoops; }));

    auto* menu = rig.open (rig.editor->footer.loopAnchor);
    ASSERT_NE (menu, nullptr);
    testing_support::savePicture (testing_support::snapshot (*menu), "menu");
    EXPECT_NE (dynamic_cast<vendrel::appkit::FallbackLook*> (&menu->getLookAndFeel()), nullptr)
        << "letters JUCE's font lacks come from an installed font";
    const auto row = rowsOf (*menu)[1];
    // With its three dots taken off, the row must be an exact start of the name, so a cut that
    // damaged a character would show.
    EXPECT_TRUE (row.endsWith ("...") && name.startsWith (row.dropLastCharacters (3))) << row;
    EXPECT_LT (menu->getWidth(), 420);

    // The row is found by its shortened text, yet the player must end up with the full name: the
    // pick may not depend on what the row displays.
    rowNamed (*menu, row)->getActions().invoke (juce::AccessibilityActionType::press);
    ASSERT_TRUE (pumpUntil ([&player, &name] { return loaded (player) == name; }));
}

TEST (EditorMenusWindow, ALoopPickThatNoLongerExistsAndAnEmptyFolderDoNothing)
{
    EditorOnScreen rig;
    auto& player = rig.processor->loopPlayer;
    player.loops = threeLoops();
    rig.editor->showLoopMenu();
    ASSERT_TRUE (pumpUntil ([] { return ! menus().empty(); }));
    auto* menu = menus().back();

    // Takes away two loops from index 1, Guitar and Voice, while the open menu still lists them.
    // The Voice row then stands for a loop the player no longer has.
    player.loops.removeRange (1, 2);
    rowNamed (*menu, "Voice")->getActions().invoke (juce::AccessibilityActionType::press);
    pumpUntil ([] { return menus().empty(); });
    // One more round of messages after the menu has closed gives a load set off by the pick the
    // chance to run before the name is checked.
    testing_support::pumpMessages();
    EXPECT_EQ (loaded (player), "");

    player.loops.clear();
    rig.editor->showLoopMenu();
    ASSERT_TRUE (pumpUntil ([] { return ! menus().empty(); }));
    // With no loops the menu still opens, holding its heading row alone.
    EXPECT_EQ (rowsOf (*menus().back()), juce::StringArray ({ "A loop in place of the input" }));
    testing_support::savePicture (testing_support::snapshot (*menus().back()), "empty");
}

// A loop that cannot load, picked in the loop menu or loaded by the play button, says so with the file's name and
// the reason, and the loop that was there goes on (the loader's reasons themselves are the loop player's tests').
TEST (EditorMenusWindow, ALoopThatCannotLoadShowsWhyAndTheLoopBeforeStays)
{
    // Waits for an alert of this title and returns the last one found, or null if none came in
    // time, which the caller has to check.
    const auto alertTitled = [] (const juce::String& title) -> juce::AlertWindow*
    {
        pumpUntil ([&title] { return ! testing_support::onDesktop<juce::AlertWindow> (title).empty(); });
        const auto found = testing_support::onDesktop<juce::AlertWindow> (title);
        return found.empty() ? nullptr : found.back();
    };

    for (const bool byPlay : { false, true })
    {
        SCOPED_TRACE (byPlay ? "the play button" : "the loop menu");
        EditorOnScreen rig;
        auto& player = rig.processor->loopPlayer;
        player.loops = threeLoops();
        // Index 1 is Guitar: the file keeps its .wav name but now holds plain text, so it is the
        // content that makes the load fail.
        player.loops.getReference (1).replaceWithText ("Take 3 was the keeper.");
        if (byPlay)
            player.loops.swap (0, 1); // nothing is loaded yet, and the first loop is the broken one
        else
            ASSERT_TRUE (player.load (player.loops[0]));
        // Called by hand to bring the footer up to date now, so that the name noted next is the
        // settled one and can be compared after the failure.
        rig.editor->timerCallback();
        const auto before = rig.editor->footer.loopName;

        if (byPlay)
        {
            // The play zone is worked out from the footer's size in the footer's own coordinates,
            // so its centre is converted to the editor's before the click.
            const auto play = ui::FooterZones::of (rig.editor->footer.getWidth(), rig.editor->footer.getHeight()).play;
            rig.input->click (rig.editor->getLocalPoint (&rig.editor->footer, play.getCentre().toFloat()));
        }
        else
        {
            auto* menu = rig.open (rig.editor->footer.loopAnchor);
            ASSERT_NE (menu, nullptr);
            rowNamed (*menu, "Guitar")->getActions().invoke (juce::AccessibilityActionType::press);
        }

        auto* alert = alertTitled ("Loop not loaded");
        ASSERT_NE (alert, nullptr);
        EXPECT_TRUE (alert->getDescription().endsWith ("\"Guitar.wav\": not a WAV, AIFF or FLAC file"))
            << alert->getDescription();
        testing_support::savePicture (testing_support::snapshot (*alert), "alert");

        // By the play button nothing was loaded before, so the name stays empty. By the menu,
        // Drums was loaded and must still be.
        EXPECT_EQ (loaded (player), byPlay ? "" : "Drums");
        EXPECT_FALSE (player.playing.load());
        rig.editor->timerCallback();
        EXPECT_EQ (rig.editor->footer.loopName, before);

        // The alert goes with the editor.
        rig.input.reset();
        rig.shown.reset();
        rig.editor.reset();
        // Lets any deletion left to the message loop happen before the desktop is searched for the
        // alert.
        testing_support::pumpMessages();
        EXPECT_TRUE (testing_support::onDesktop<juce::AlertWindow> ("Loop not loaded").empty());
    }
}

TEST (EditorMenusWindow, TheInputButtonOpensItsMenuInTheHeadersLookWithOneDisabledItemWhileNoInterfaceIsOpen)
{
    EditorOnScreen rig (juce::AudioProcessor::wrapperType_Standalone);
    auto& button = rig.editor->inputButton;
    ASSERT_TRUE (button.isShowing());

    auto* menu = rig.open (button);
    ASSERT_NE (menu, nullptr);
    const juce::String hint ("No audio interface is open: choose one in Options, Audio/MIDI Settings");
    EXPECT_EQ (rowsOf (*menu), juce::StringArray ({ hint }));
    // A disabled item offers no press action to accessibility, which is how the test tells that it
    // cannot be picked.
    EXPECT_FALSE (rowNamed (*menu, hint)->getActions().contains (juce::AccessibilityActionType::press));

    // It hangs from the button.
    const auto at = button.getScreenBounds();
    const auto placed = menu->getScreenBounds();
    // The menu's top may be up to 8 px from the button's bottom edge, and the next two checks only
    // ask that the two overlap sideways.
    EXPECT_NEAR (placed.getY(), at.getBottom(), 8);
    EXPECT_LT (placed.getX(), at.getRight());
    EXPECT_GT (placed.getRight(), at.getX());

    const auto picture = testing_support::snapshot (*menu);
    testing_support::savePicture (picture, "menu");
    // Over 60 % of the picture, less a 2 px edge, must be close to the header's panel colour. The
    // rest leaves room for the text.
    EXPECT_GT (testing_support::shareNear (picture, picture.getBounds().reduced (2), theme::panelHi, 6), 0.6f);
}
} // namespace reverb
