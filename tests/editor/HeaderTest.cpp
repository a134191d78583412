/*
 * Runs the header over a workspace and checks what its product header shows and what its actions,
 * keys and arrows do to the workspace. The header holds a pushed copy of the state: a change made
 * directly in the workspace appears after pushModel or refresh, while the compare actions push by
 * themselves. An open gesture, set by hand through openGestures, holds back undo, register changes
 * and preset steps. Where a restart matters, a saved state block is restored into a new rig.
 */
#include "editor/Header.h"

#include "editor/Theme.h"

#include "tests/support/MessagePump.h"
#include "tests/support/WorkspaceRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace reverb::ui
{
namespace
{
using vendrel::appkit::presetmenu::Step;

/** A header over a fresh processor and an empty presets folder. */
struct HeaderRig
{
    // Presets saved by an earlier test must not show up in the menus checked here.
    HeaderRig() { test::freshPresetsFolder(); }

    /** One labelled undo step in the active register, as a control's gesture makes it. */
    void edit (const char* id, float plain, const char* label)
    {
        // The history records what changes between begin and end as a single step, so the set has
        // to stay inside the pair.
        workspace.history.beginGesture (label);
        state.set (id, plain);
        workspace.history.endGesture();
    }

    // The model last pushed to the compare cell, not the live history; it can be out of date until
    // a push.
    const vendrel::appkit::chrome::CompareModel& shown() const { return header.productHeader.compareCell.model; }

    test::StateRig state;
    Workspace& workspace = state.workspace;
    Header header{ workspace };
};

TEST (Header, ShowsEachRegistersHistory)
{
    HeaderRig r;
    EXPECT_EQ (r.shown().selected, 0);
    EXPECT_FALSE (r.shown().canUndo);

    r.edit ("predelay", 40.0f, "Pre");
    r.header.pushModel();
    EXPECT_TRUE (r.shown().hasContent[0]);
    EXPECT_FALSE (r.shown().hasContent[1]);
    EXPECT_TRUE (r.shown().canUndo);
    EXPECT_EQ (r.shown().undoLabel, "Pre");
    EXPECT_EQ (r.header.productHeader.compareCell.undoButton.getTooltip(), "Undo Pre (ctrl + Z)");

    // Selecting B: its own empty history shows, while A keeps its dot.
    r.header.productHeader.compareCell.actions.select (1);
    EXPECT_EQ (r.shown().selected, 1);
    EXPECT_TRUE (r.shown().hasContent[0]);
    EXPECT_FALSE (r.shown().canUndo);

    r.header.productHeader.compareCell.actions.select (0);
    r.header.productHeader.compareCell.actions.undo();
    // Back at 10, the value before the edit; the undo also pushed the model, so the redo shows
    // without a call to pushModel.
    EXPECT_EQ (r.state.get ("predelay"), 10.0f);
    EXPECT_TRUE (r.shown().canRedo);
    EXPECT_EQ (r.shown().redoLabel, "Pre");
}

TEST (Header, CompareActionsWaitForAnOpenGestureButStillRefresh)
{
    HeaderRig r;
    r.edit ("predelay", 40.0f, "Pre");
    auto& actions = r.header.productHeader.compareCell.actions;

    // Stands for a control held in mid-drag. Changing registers or values under it would mix two
    // edits, so the three calls below must change nothing.
    r.workspace.openGestures = 1;
    actions.select (2);
    actions.undo();
    actions.copy (0, 3);
    EXPECT_EQ (r.workspace.history.active, 0);
    EXPECT_EQ (r.state.get ("predelay"), 40.0f);
    EXPECT_FALSE (r.workspace.history.snaps[3].isValid());
    // No pushModel has run since the edit, so this is true only because the refused actions
    // refreshed the cell.
    EXPECT_TRUE (r.shown().canUndo) << "the cell was refreshed from the history";

    r.workspace.openGestures = 0;
    actions.copy (0, 3);
    EXPECT_TRUE (r.workspace.history.snaps[3].isValid());
    EXPECT_TRUE (r.shown().hasContent[3]) << "a copy into an empty register fills it, though it is no undo step";
}

std::string dots (const vendrel::appkit::chrome::CompareModel& model)
{
    // Filled registers give their letter, others a dash, so A and D filled read A--D.
    std::string s;
    for (int i = 0; i < 4; ++i)
        s += model.hasContent[i] ? static_cast<char> ('A' + i) : '-';
    return s;
}

TEST (Header, RegisterDotsShowWhatTheRegistersHoldAfterARestartAStateLoadAndAClearedHistory)
{
    // A is active with an edit, D holds a stored state; B and C were never used.
    const auto fill = [] (HeaderRig& r)
    {
        // D is edited first so that A ends up as the active register; an edit goes to whichever
        // register is selected.
        r.header.productHeader.compareCell.actions.select (3);
        r.edit ("mix", 70.0f, "Mix");
        r.header.productHeader.compareCell.actions.select (0);
        r.edit ("predelay", 40.0f, "Pre");
    };
    // Outlives the source rig, so the cases restore from the saved bytes alone; the lambdas below
    // hold it by reference.
    juce::MemoryBlock saved;
    {
        HeaderRig source;
        fill (source);
        EXPECT_EQ (dots (source.shown()), "A--D");
        saved = source.state.save();
    }
    // Makes a block from the parameter tree alone, with no registers in it. Restoring it must not
    // wipe the registers already there.
    const auto bare = [] (HeaderRig& r)
    {
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (*r.workspace.state.copyState().createXml(), blob);
        r.state.restore (blob);
    };

    struct Case
    {
        const char* name;
        std::function<void (HeaderRig&)> before; // the registers as the user left them
        std::function<void (HeaderRig&)> load;
        const char* dots;
    };
    const Case cases[] = {
        { "a restart", [] (HeaderRig&) {}, [&saved] (HeaderRig& r) { r.state.restore (saved); }, "A--D" },
        { "a saved state loaded over other registers",
          [] (HeaderRig& r)
          {
              // Visits B and C first, so a register left over from before the load would show in
              // the dots.
              r.header.productHeader.compareCell.actions.select (1);
              r.header.productHeader.compareCell.actions.select (2);
          },
          [&saved] (HeaderRig& r) { r.state.restore (saved); }, "A--D" },
        { "the parameters alone loaded: the registers stay", fill, bare, "A--D" },
        { "the undo history cleared", fill, [] (HeaderRig& r) { r.workspace.history.clearHistory (-1); }, "A--D" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HeaderRig r;
        c.before (r);
        c.load (r);
        r.header.refresh();
        EXPECT_EQ (dots (r.shown()), c.dots);
        EXPECT_FALSE (r.shown().canUndo) << "no history came back";
    }
}

TEST (Header, KeysUndoRedoAndSelectOnlyWithExactModifiers)
{
    const auto command = juce::ModifierKeys::commandModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;
    const auto alt = juce::ModifierKeys::altModifier;
    struct Case
    {
        const char* name;
        juce::KeyPress key;
        bool gesture;
        bool consumed;
        float predelay; // after the key
        int active;
    };
    // The rig starts with predelay moved from 10 to 40 in A, so 10 means the undo ran. A key can
    // be consumed without acting: with nothing to redo, or with a gesture open, it is still taken.
    // Selecting an unused register keeps the value at 40.
    const Case cases[] = {
        { "ctrl+Z undoes", { 'z', command, 0 }, false, true, 10.0f, 0 },
        { "capital Z is the same key", { 'Z', command, 0 }, false, true, 10.0f, 0 },
        { "ctrl+Z during a fader drag is taken but undoes nothing", { 'z', command, 0 }, true, true, 40.0f, 0 },
        { "ctrl+shift+Z redoes nothing here", { 'z', command | shift, 0 }, false, true, 40.0f, 0 },
        { "ctrl+alt+Z is not ours", { 'z', command | alt, 0 }, false, false, 40.0f, 0 },
        { "2 selects B", { '2', 0, 0 }, false, true, 40.0f, 1 },
        { "4 selects D", { '4', 0, 0 }, false, true, 40.0f, 3 },
        { "5 is not ours", { '5', 0, 0 }, false, false, 40.0f, 0 },
        { "shift+2 is not ours", { '2', shift, 0 }, false, false, 40.0f, 0 },
        { "2 during a gesture is taken and keeps A", { '2', 0, 0 }, true, true, 40.0f, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HeaderRig r;
        r.edit ("predelay", 40.0f, "Pre");
        r.workspace.openGestures = c.gesture ? 1 : 0;
        EXPECT_EQ (r.header.handleKey (c.key), c.consumed);
        EXPECT_EQ (r.state.get ("predelay"), c.predelay);
        EXPECT_EQ (r.workspace.history.active, c.active);
    }

    HeaderRig r;
    r.edit ("predelay", 40.0f, "Pre");
    // A redo needs an undone step, which the fresh rigs of the cases above did not have.
    ASSERT_TRUE (r.header.handleKey ({ 'z', command, 0 }));
    EXPECT_TRUE (r.header.handleKey ({ 'z', command | shift, 0 }));
    EXPECT_EQ (r.state.get ("predelay"), 40.0f);
    EXPECT_TRUE (r.shown().canUndo);
}

TEST (Header, DescribesTheWorkspacePresets)
{
    HeaderRig r;
    // The user preset is saved first, so the factory one loaded next is current; the later change
    // to predelay marks it edited.
    ASSERT_TRUE (r.workspace.saveUser ("Mine"));
    r.workspace.loadFactory (3);
    r.state.set ("predelay", 77.0f);

    const auto input = r.header.presetMenuInput();
    EXPECT_EQ (static_cast<int> (input.categories.size()), Workspace::factoryFolders().size());
    ASSERT_EQ (static_cast<int> (input.factory.size()), Workspace::numFactory());
    EXPECT_EQ (input.factory[3].first, Workspace::factoryFolderOf (3));
    EXPECT_EQ (input.factory[3].second, Workspace::factoryName (3).toStdString());
    EXPECT_EQ (input.user, std::vector<std::string>{ "Mine" });
    // Kind 2 is a factory preset; after resetToDefault the kind is 1.
    EXPECT_EQ (input.currentKind, 2);
    EXPECT_EQ (input.currentFactory, 3);
    EXPECT_EQ (input.currentName, Workspace::factoryName (3).toStdString());
    EXPECT_TRUE (input.edited);
    EXPECT_EQ (input.defaultLabel, "Default");
    EXPECT_TRUE (input.title.empty());
}

TEST (Header, APresetSavedUnderAnyNameIsTickedAndOffersRevertAndDeleteAtOnceAndAfterARestart)
{
    using vendrel::appkit::presetmenu::Item;
    // The user submenu's entries and the revert and delete entries, as "text" with "*" ticked and "-" disabled.
    const auto entries = [] (const Header& header)
    {
        std::string s;
        const auto add = [&s] (const Item& item)
        { s += "[" + item.text + (item.ticked ? "*" : "") + (item.enabled ? "" : "-") + "]"; };
        // Revert and delete are looked for at the top level, the preset names inside the User
        // submenu.
        for (const auto& item : vendrel::appkit::presetmenu::layout (header.presetMenuInput()))
        {
            if (item.kind == Item::submenu && item.text == "User")
                for (const auto& child : item.children)
                    add (child);
            if (item.id == vendrel::appkit::presetmenu::kRevertId || item.id == vendrel::appkit::presetmenu::kDeleteId)
                add (item);
        }
        return s;
    };
    struct Case
    {
        const char* typed;
        const char* shown;
    };
    // The characters / : ? are dropped from the typed name, and leading dots go too, so ../../x is
    // listed as x. The tick and the revert and delete entries must use that shortened name, not
    // the typed one.
    const Case cases[] = { { "AC/DC Room", "ACDC Room" }, { "Big: Hall?", "Big Hall" }, { "../../x", "x" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // Straight after saving nothing has changed, so revert is present but disabled.
        const auto listed =
            std::string ("[") + c.shown + "*][Revert to \"" + c.shown + "\"-][Delete \"" + c.shown + "\"]";
        HeaderRig r;
        ASSERT_TRUE (r.workspace.saveUser (c.typed));
        r.header.refresh();
        EXPECT_EQ (r.header.productHeader.presetSlot.nameButton.getButtonText(), c.shown);
        EXPECT_EQ (entries (r.header), listed);

        // A plain state rig, as a second HeaderRig would empty the presets folder and lose the
        // saved preset.
        test::StateRig restarted;
        restarted.restore (r.state.save());
        Header header (restarted.workspace);
        EXPECT_EQ (entries (header), listed);
        restarted.set ("predelay", 55.0f);
        EXPECT_EQ (entries (header),
                   std::string ("[") + c.shown + "*][Revert to \"" + c.shown + "\"][Delete \"" + c.shown + "\"]");
    }
}

TEST (Header, StepArrowsLoadTheNeighbourUnlessAGestureIsOpen)
{
    HeaderRig r;
    r.workspace.resetToDefault();
    r.header.pushModel();
    auto& slot = r.header.productHeader.presetSlot;

    r.workspace.openGestures = 1;
    slot.next.triggerClick();
    // triggerClick posts its click, so it takes effect once messages are pumped. Without this the
    // blocked case would pass for the wrong reason.
    testing_support::pumpMessages();
    EXPECT_EQ (r.workspace.currentIdentity().kind, 1);

    r.workspace.openGestures = 0;
    slot.next.triggerClick();
    testing_support::pumpMessages();
    // The reset left the default current, at the start of the stepping order, so the next arrow
    // must reach entry 1.
    const auto first = vendrel::appkit::presetmenu::order (r.header.presetMenuInput())[1];
    EXPECT_EQ (r.workspace.currentIdentity().kind, 2);
    EXPECT_EQ (r.workspace.currentIdentity().factoryIndex, first.index);
    EXPECT_EQ (slot.nameButton.getButtonText(), Workspace::factoryName (first.index));
}

TEST (Header, RefreshPushesWhenTheWorkspaceMoves)
{
    HeaderRig r;
    auto& slot = r.header.productHeader.presetSlot;
    r.workspace.loadFactory (5);
    EXPECT_NE (slot.nameButton.getButtonText(), Workspace::factoryName (5));
    r.header.refresh();
    EXPECT_EQ (slot.nameButton.getButtonText(), Workspace::factoryName (5));

    r.state.set ("predelay", 99.0f);
    EXPECT_FALSE (slot.input.edited);
    r.header.refresh();
    EXPECT_TRUE (slot.input.edited);
}

TEST (Header, ModeInkRecoloursOnlyTheProductLine)
{
    HeaderRig r;
    const auto& mark = r.header.productHeader.brandMark;
    // Taken before the change, to prove the other inks stay as they were.
    const auto maker = mark.makerInk;
    const auto registerInk = r.header.productHeader.inks.registerIdle;
    const juce::Colour ink (0xff30c0a0);

    r.header.setModeInk (ink);
    EXPECT_EQ (mark.productInk, ink);
    EXPECT_EQ (mark.productHover, ink.brighter (0.3f));
    EXPECT_EQ (mark.makerInk, maker);
    EXPECT_EQ (r.header.productHeader.inks.registerIdle, registerInk);
}

TEST (Header, NamesItsControls)
{
    HeaderRig r;
    auto& ph = r.header.productHeader;
    EXPECT_EQ (ph.compareCell.registers[0]->getTooltip(), "Register A");
    EXPECT_EQ (ph.compareCell.registers[3]->getTooltip(), "Register D");
    EXPECT_EQ (ph.presetSlot.nameButton.getTooltip(), "Presets");
    EXPECT_EQ (ph.presetSlot.prev.getTooltip(), "Previous preset");
    EXPECT_EQ (ph.presetSlot.next.getTooltip(), "Next preset");
    EXPECT_EQ (ph.brandMark.getTitle(), "Reverb");
    EXPECT_GE (ph.brandMark.pitch, 1.6f);
}
TEST (Header, DrawSpiralCentresTheMarkAndKeepsItsProportions)
{
    juce::Image image (juce::Image::ARGB, 200, 100, true);
    {
        // The graphics context lives in its own block, so drawing is finished before pixels are
        // read.
        juce::Graphics g (image);
        drawSpiral (g, { 0.0f, 0.0f, 200.0f, 100.0f }, 1.0f);
    }
    const auto centre = image.getPixelAt (100, 50);
    EXPECT_EQ (centre, theme::orange) << "the dot sits in the middle";
    // The mark fits a 100 px square, x 50 to 150, so 40 and 160 lie outside it.
    EXPECT_EQ (image.getPixelAt (40, 50).getAlpha(), 0) << "fitted to the height, not stretched";
    EXPECT_EQ (image.getPixelAt (160, 50).getAlpha(), 0);

    // Opaque pixels that are not the dot's orange, counted in the 100 x 100 square; 1500 is 15 %
    // of it.
    int bands = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 50; x < 150; ++x)
            bands += image.getPixelAt (x, y).getAlpha() == 255 && image.getPixelAt (x, y) != theme::orange;
    EXPECT_GT (bands, 1500) << "the spiral bands";

    juce::Image faint (juce::Image::ARGB, 200, 100, true);
    {
        juce::Graphics g (faint);
        drawSpiral (g, { 0.0f, 0.0f, 200.0f, 100.0f }, 0.5f);
    }
    // Half of 255 is 127.5; the opacity argument scales the dot's alpha.
    EXPECT_NEAR (faint.getPixelAt (100, 50).getAlpha(), 128, 2);
}
} // namespace
} // namespace reverb::ui
