/*
 * Drives a Workspace through saving, loading, reverting and deleting presets, and checks that
 * parameter values, the identity of the loaded preset, the files on disk and the undo steps stay
 * in agreement. Tests that write files begin with freshPresetsFolder, because the rigs share that
 * folder and a leftover file would show up in the lists. A StateRig holds one processor with its
 * workspace; a second rig restored from the saved state of the first stands for a restart of the
 * program. Failed operations are checked by counting undo steps before and after.
 */
#include "plugin/Workspace.h"

#include "plugin/WorkspaceFiles.h"
#include "plugin/preset/Factory.h"
#include "tests/support/WorkspaceRig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace reverb
{
namespace
{
using test::StateRig;

// Looks at the undo track of the active register, which must hold at least one step, since back is
// called without a check. The reference points into the history, so it is good only while that
// step exists.
const juce::String& newestUndoLabel (const Workspace& workspace)
{
    return workspace.history.tracks[static_cast<size_t> (workspace.history.active)].undo.back().label;
}

// Counts the active register alone; a switch of register between two calls would compare different
// tracks.
size_t undoSteps (const Workspace& workspace)
{
    return workspace.history.tracks[static_cast<size_t> (workspace.history.active)].undo.size();
}

// Gives the mix as the factory table holds it, to compare with the live parameter after a load.
// The index must be a valid one, and the preset must have a mix entry, as both are used unchecked.
double factoryMix (int index)
{
    return *preset::factory()[static_cast<size_t> (index)].values.values[static_cast<size_t> (preset::rowOf ("mix"))];
}

TEST (WorkspacePresets, SaveLoadRevertAndRemoveAUserPreset)
{
    const auto folder = test::freshPresetsFolder();
    StateRig rig;
    auto& ws = rig.workspace;
    // Mode 1 makes decayhall the decay in use, so the preset has a mode and that mode's own value
    // to bring back.
    rig.set ("mode", 1.0f);
    rig.set ("decayhall", 5.0f);
    rig.set ("mix", 42.0f);

    // The spaces around the name are dropped before it is used, so the file, the list, the undo
    // label and the identity agree on "My Hall".
    ASSERT_TRUE (ws.saveUser ("  My Hall  "));
    EXPECT_TRUE (folder.getChildFile ("My Hall.reverb").existsAsFile());
    EXPECT_EQ (ws.userNames(), juce::StringArray ({ "My Hall" }));
    EXPECT_EQ (newestUndoLabel (ws), "Save as My Hall");
    EXPECT_EQ (ws.currentPreset(), "My Hall");
    // Kind 3 is a user preset; further down, 2 is a factory preset and 1 the default state.
    EXPECT_EQ (ws.currentIdentity().kind, 3);
    EXPECT_FALSE (ws.presetModified());

    rig.set ("mix", 43.0f);
    EXPECT_TRUE (ws.presetModified());
    // Modified is a comparison of values and not a flag set by edits, so going back to 42 clears
    // it.
    rig.set ("mix", 42.0f);
    EXPECT_FALSE (ws.presetModified());
    rig.set ("mix", 42.04f); // below the written precision of one decimal
    EXPECT_FALSE (ws.presetModified());

    rig.set ("mix", 60.0f);
    // Width was at its default of 100 when the preset was saved, so the load has to undo this
    // change too.
    rig.set ("width", 10.0f);
    ASSERT_TRUE (ws.loadUser ("My Hall"));
    EXPECT_FLOAT_EQ (rig.get ("mix"), 42.0f);
    EXPECT_FLOAT_EQ (rig.get ("width"), 100.0f);
    EXPECT_FLOAT_EQ (rig.get ("decayhall"), 5.0f);
    EXPECT_EQ (newestUndoLabel (ws), "Load My Hall");
    EXPECT_TRUE (ws.lastError.isEmpty());

    rig.set ("predelay", 70.0f);
    EXPECT_TRUE (ws.presetModified());
    EXPECT_TRUE (ws.revertPreset());
    EXPECT_FLOAT_EQ (rig.get ("predelay"), 10.0f);
    EXPECT_FALSE (ws.presetModified());

    // Gone from disk behind the program's back: the identity stays, and Revert says why it cannot.
    ASSERT_TRUE (folder.getChildFile ("My Hall.reverb").deleteFile());
    // Moves a value away from the preset, so that a revert that half worked would show in the
    // checks below.
    rig.set ("predelay", 70.0f);
    const auto steps = undoSteps (ws);
    EXPECT_FALSE (ws.revertPreset());
    EXPECT_EQ (ws.lastError, "cannot open the file");
    EXPECT_FLOAT_EQ (rig.get ("predelay"), 70.0f);
    EXPECT_EQ (ws.currentPreset(), "My Hall");
    EXPECT_EQ (undoSteps (ws), steps);
    const int generation = ws.generation;
    EXPECT_FALSE (ws.removeUser ("My Hall"));
    // The generation moves even though the delete found no file.
    EXPECT_GT (ws.generation, generation);
}

TEST (WorkspacePresets, UndoingASaveReturnsToThePreviousIdentity)
{
    test::freshPresetsFolder();
    StateRig rig;
    auto& ws = rig.workspace;
    ws.loadFactory (2);
    ASSERT_TRUE (ws.saveUser ("Mine"));
    EXPECT_EQ (ws.currentPreset(), "Mine");
    // The save is an undo step that carries the identity, so undoing it brings back factory preset
    // 2 by name and by index.
    ASSERT_TRUE (ws.history.undo());
    EXPECT_EQ (ws.currentPreset(), Workspace::factoryName (2));
    EXPECT_EQ (ws.currentIdentity().factoryIndex, 2);
}

TEST (WorkspacePresets, FailedLoadsSayWhyAndChangeNothing)
{
    const auto folder = test::freshPresetsFolder();
    struct Case
    {
        const char* name;
        std::string text; // empty: no file at all
        const char* error;
    };
    const Case cases[] = {
        { "missing", "", "cannot open the file" },
        { "malformed", "name = \"x\"\nmode = \n", "ExpectedValue at 2:8" },
        { "refused value", "mode = \"CAVE\"\n", "Refused mode at 1:8" },
        { "too long", "# " + std::string (1048576, 'x') + "\nmix_pct = 10.0\n", "DocumentLimit at 1:1048577" },
    };

    StateRig rig;
    auto& ws = rig.workspace;
    rig.set ("mix", 77.0f);
    // Closes the mix change into a step of its own now. Left pending, it could be recorded during
    // the loop and disturb the step counts.
    ws.history.commitPendingBurst();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        if (! c.text.empty())
            folder.getChildFile (juce::String (c.name) + ".reverb").replaceWithData (c.text.data(), c.text.size());
        const auto steps = undoSteps (ws);
        // copyState returns an independent copy, so it still holds the old values after the
        // attempt and can show any change to the tree.
        const auto before = rig.processor->parameters.copyState();
        EXPECT_FALSE (ws.loadUser (c.name));
        EXPECT_EQ (ws.lastError, c.error);
        EXPECT_TRUE (rig.processor->parameters.copyState().isEquivalentTo (before));
        EXPECT_EQ (undoSteps (ws), steps);
    }
}

TEST (WorkspacePresets, OldUserFilesGiveTheirDecayToTheLiveMode)
{
    const auto folder = test::freshPresetsFolder();
    // The file names no mode and has one plain decay. With the live mode at 3 the value goes to
    // decayroom, and decayhall stays at its default of 3.5.
    const std::string text = "decay_s = 2.5\nmix_pct = 20.0\n";
    folder.getChildFile ("Old.reverb").replaceWithData (text.data(), text.size());

    StateRig rig;
    rig.set ("mode", 3.0f);
    ASSERT_TRUE (rig.workspace.loadUser ("Old"));
    EXPECT_FLOAT_EQ (rig.get ("decayroom"), 2.5f);
    EXPECT_FLOAT_EQ (rig.get ("decayhall"), 3.5f);
    // The loaded preset is compared with its decay already moved to the room parameter; otherwise
    // it would count as edited right after loading.
    EXPECT_FALSE (rig.workspace.presetModified());
}

TEST (WorkspacePresets, ASavedPresetIsKnownByTheNameItsFileIsListedBy)
{
    const auto folder = test::freshPresetsFolder();
    struct Case
    {
        const char* typed;
        const char* known; // in the file, the list, the identity and after a restart; null: refused
    };
    // Characters such as / : ? * are removed and not replaced, so "AC/DC Room" closes up to "ACDC
    // Room". Leading dots and spaces go as well, while dots inside or at the end stay, as in "a.b.
    // c.". A name with nothing left is refused.
    const Case cases[] = {
        { "AC/DC Room", "ACDC Room" },
        { "  Big: Hall?  ", "Big Hall" },
        { "Vox #1, bright; <wide> *|^@\"x\"", "Vox 1 bright wide x" },
        { "../../x", "x" },
        { ".hidden", "hidden" },
        { " . ..: dots", "dots" },
        { "a.b. c.", "a.b. c." },
        { "~/escape", "~escape" },
        { "\\/..", nullptr },
        { "...", nullptr },
        { ":?*", nullptr },
        { "   ", nullptr },
    };
    // Raised before use, so the first case saves 11, the second 12 and so on. A revert that read
    // another case's preset would bring back the wrong mix.
    float mix = 10.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        StateRig rig;
        auto& ws = rig.workspace;
        rig.set ("mix", ++mix);
        if (c.known == nullptr)
        {
            const auto steps = undoSteps (ws);
            EXPECT_FALSE (ws.saveUser (c.typed));
            EXPECT_FALSE (ws.replacesAnother (c.typed));
            EXPECT_EQ (undoSteps (ws), steps);
            // The rig is new for each case, so a refused save leaves it with the default identity.
            EXPECT_EQ (ws.currentIdentity().kind, 1);
            continue;
        }

        ASSERT_TRUE (ws.saveUser (c.typed));
        const juce::File file (folder.getFullPathName() + "/" + c.known + ".reverb"); // getChildFile reads "~"
        ASSERT_TRUE (file.existsAsFile());
        EXPECT_TRUE (file.loadFileAsString().startsWith ("name = \"" + juce::String (c.known) + "\"\n"));
        // Exactly one name is expected, which holds because each earlier case deleted its file at
        // the end.
        EXPECT_EQ (ws.userNames(), juce::StringArray (c.known));
        EXPECT_EQ (ws.currentPreset(), c.known);
        EXPECT_EQ (ws.currentIdentity().kind, 3);
        EXPECT_EQ (newestUndoLabel (ws), "Save as " + juce::String (c.known));
        EXPECT_FALSE (ws.replacesAnother (c.typed)) << "it is the loaded preset";

        StateRig restarted;
        // The state carries the identity over to the new rig, while the revert below reads the
        // preset from disk. Both have to use the cleaned name for this to work.
        restarted.restore (rig.save());
        EXPECT_EQ (restarted.workspace.currentPreset(), c.known);
        EXPECT_FALSE (restarted.workspace.presetModified());
        restarted.set ("mix", 90.0f);
        EXPECT_TRUE (restarted.workspace.revertPreset());
        EXPECT_FLOAT_EQ (restarted.get ("mix"), mix);
        EXPECT_TRUE (restarted.workspace.removeUser (restarted.workspace.currentPreset()));
        EXPECT_FALSE (file.exists());
    }
    // Looks for folders as well as files, so a directory made from a slash in a name would be
    // noticed.
    EXPECT_TRUE (folder.findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty());
}

TEST (WorkspacePresets, NamesThatCleanAlikeAreOnePreset)
{
    const auto folder = test::freshPresetsFolder();
    const auto file = folder.getChildFile ("AB.reverb");
    StateRig rig;
    auto& ws = rig.workspace;

    rig.set ("mix", 11.0f);
    ASSERT_TRUE (ws.saveUser ("A/B"));
    EXPECT_EQ (ws.currentPreset(), "AB");
    // Drops the identity "AB". While that preset is loaded, replacesAnother answers false for it,
    // and the true cases below could not be seen.
    ws.resetToDefault();

    struct Case
    {
        const char* typed;
        bool replaces;
    };
    // " A?B " cleans to "AB" and so meets the existing file. "A B" keeps its inner space and is a
    // different name, and ".." leaves no name that could replace anything.
    const Case cases[] = { { "AB", true }, { "A:B", true }, { " A?B ", true }, { "A B", false }, { "..", false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        EXPECT_EQ (ws.replacesAnother (c.typed), c.replaces);
    }

    // Asked and confirmed, the save replaces the file; only the listed name deletes it.
    rig.set ("mix", 22.0f);
    ASSERT_TRUE (ws.saveUser ("A?B"));
    EXPECT_EQ (ws.userNames(), juce::StringArray ({ "AB" }));
    EXPECT_TRUE (file.loadFileAsString().contains ("mix_pct = 22.0"));
    EXPECT_FALSE (ws.removeUser ("A:B"));
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_TRUE (ws.removeUser ("AB"));
    EXPECT_FALSE (file.exists());
}

TEST (WorkspacePresets, StatesAndFilesOfEarlierVersionsKnowAUserPresetByItsListedName)
{
    // Earlier versions wrote "AC/DC Room" into the file "ACDC Room.reverb" and into the state, and kept the
    // leading dots of "../../up" in its file name.
    const auto folder = test::freshPresetsFolder();
    const std::string text = "name = \"AC/DC Room\"\nmix_pct = 33.0\n";
    folder.getChildFile ("ACDC Room.reverb").replaceWithData (text.data(), text.size());
    const std::string dotted = "name = \"../../up\"\nmix_pct = 44.0\n";
    folder.getChildFile ("....up.reverb").replaceWithData (dotted.data(), dotted.size());

    StateRig source;
    source.workspace.loadFactory (3); // register B keeps a factory preset
    // B starts as a copy of A and so receives factory preset 3. After the switch back A is live
    // again, and the edits below leave B alone.
    source.workspace.history.switchTo (1);
    source.workspace.history.switchTo (0);
    source.set ("mix", 33.0f);
    // Works on a copy and puts it back whole with replaceState. The identity is written by hand,
    // because saveUser would clean the name before storing it.
    auto live = source.processor->parameters.copyState();
    live.setProperty ("preset", "AC/DC Room", nullptr);
    live.setProperty ("presetKind", "user", nullptr);
    live.setProperty ("presetFile", "AC/DC Room", nullptr);
    live.appendChild (juce::ValueTree ("PresetRef", { { "mix", 33.0 } }), nullptr);
    source.processor->parameters.replaceState (live);

    StateRig rig;
    auto& ws = rig.workspace;
    rig.restore (source.save());
    EXPECT_EQ (ws.currentPreset(), "ACDC Room");
    EXPECT_EQ (rig.processor->parameters.state["presetFile"].toString(), "ACDC Room");
    EXPECT_EQ (ws.history.snaps[1]["preset"].toString(), Workspace::factoryName (3)) << "other kinds keep their names";
    // The list goes by file names and not by the name written inside: "....up" appears although
    // its file says "../../up".
    EXPECT_EQ (ws.userNames(), juce::StringArray ({ "....up", "ACDC Room" }));

    rig.set ("mix", 60.0f);
    ASSERT_TRUE (ws.revertPreset());
    EXPECT_FLOAT_EQ (rig.get ("mix"), 33.0f);
    EXPECT_EQ (ws.currentPreset(), "ACDC Room");
    EXPECT_FALSE (ws.replacesAnother ("AC/DC Room")) << "saving it again under its old spelling is one step";

    // The listed name is used as it stands. Cleaning it the way a save does would strip the
    // leading dots and miss the file.
    ASSERT_TRUE (ws.loadUser ("....up")); // picked from the list
    EXPECT_FLOAT_EQ (rig.get ("mix"), 44.0f);
    EXPECT_EQ (ws.currentPreset(), "....up");
}

TEST (WorkspacePresets, ADeletedPresetIsTheLoadedOneNowhereAlsoAfterARestart)
{
    const auto folder = test::freshPresetsFolder();
    StateRig rig;
    auto& ws = rig.workspace;
    auto& history = ws.history;
    // Sets up three registers: A with "Mine" and a later edit, B with "Mine" unchanged and C with
    // "Other". Deleting "Mine" has to reach A and B but leave C as it is.
    ASSERT_TRUE (ws.saveUser ("Other"));
    rig.set ("predelay", 20.0f);
    ASSERT_TRUE (ws.saveUser ("Mine"));
    history.switchTo (1); // B starts as a copy of A: "Mine" loaded
    history.switchTo (2);
    ASSERT_TRUE (ws.loadUser ("Other"));
    history.switchTo (0);
    rig.set ("predelay", 30.0f);
    history.commitPendingBurst(); // an undo step back to "Mine" as saved
    const auto steps = undoSteps (ws);
    const auto values = rig.processor->parameters.copyState().getChildWithProperty ("id", "predelay");

    ASSERT_TRUE (ws.removeUser ("Mine"));
    EXPECT_FALSE (folder.getChildFile ("Mine.reverb").exists());

    // Joins kind and name into one text, so that a mismatch in either shows in a single
    // comparison.
    const auto identityOf = [] (const juce::ValueTree& tree)
    { return tree["presetKind"].toString() + ":" + tree["preset"].toString(); };
    EXPECT_EQ (identityOf (rig.processor->parameters.state), "default:Default");
    EXPECT_EQ (ws.currentIdentity().kind, 1);
    EXPECT_TRUE (ws.presetModified()) << "shown as edited, like any unsaved state";
    EXPECT_TRUE (rig.processor->parameters.copyState().getChildWithProperty ("id", "predelay").isEquivalentTo (values));
    EXPECT_FALSE (rig.processor->parameters.state.getChildWithName ("PresetRef").isValid());
    EXPECT_EQ (identityOf (history.snaps[1]), "default:Default");
    EXPECT_EQ (identityOf (history.snaps[2]), "user:Other");
    EXPECT_EQ (undoSteps (ws), steps) << "forgetting the name is no step of its own";
    // Ticks give the history a chance to record a change it notices late; forgetting the name must
    // not turn up as a step then either.
    for (int i = 0; i < 5; ++i)
        history.tick();
    EXPECT_EQ (undoSteps (ws), steps);

    // This step was recorded while "Mine" was still the loaded preset, so its value returns but
    // its identity must not.
    ASSERT_TRUE (history.undo());
    EXPECT_FLOAT_EQ (rig.get ("predelay"), 20.0f);
    EXPECT_EQ (identityOf (rig.processor->parameters.state), "default:Default") << "undo never brings the name back";
    ASSERT_TRUE (history.redo());

    const auto blob = rig.save();
    // Searches the raw bytes of the saved state for the name. The string is built with an explicit
    // size, since the blob can contain zero bytes that would otherwise end it early.
    EXPECT_EQ (std::string (static_cast<const char*> (blob.getData()), blob.getSize()).find ("Mine"),
               std::string::npos);
    StateRig restarted;
    restarted.restore (blob);
    EXPECT_EQ (restarted.workspace.currentIdentity().kind, 1);
    EXPECT_TRUE (restarted.workspace.presetModified());
    // Register B was not active when the preset was deleted, so its saved copy is checked
    // separately.
    restarted.workspace.history.switchTo (1);
    EXPECT_EQ (restarted.workspace.currentIdentity().kind, 1);
}

TEST (WorkspacePresets, PresetNamesNeverReachOutsideThePresetsFolder)
{
    const auto folder = test::freshPresetsFolder();
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    StateRig rig;

    struct Case
    {
        const char* name;
        const char* file; // in the presets folder
    };
    const Case cases[] = {
        { "~", "~.reverb" },         { "~root", "~root.reverb" },     { "~/escape", "~escape.reverb" },
        { "../../up", "up.reverb" }, { "/tmp/abs", "tmpabs.reverb" }, { "a\\b", "ab.reverb" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (rig.workspace.saveUser (c.name));
        const juce::File file (folder.getFullPathName() + "/" + c.file); // getChildFile reads "~"
        EXPECT_TRUE (file.existsAsFile());
        // Loading takes the name as the file is listed, not as it was typed: "../../up" was saved
        // as "up" and is loaded as "up".
        ASSERT_TRUE (rig.workspace.loadUser (file.getFileNameWithoutExtension()));
        EXPECT_FALSE (rig.workspace.loadUser ("../" + file.getFileNameWithoutExtension()))
            << "a path is never followed, and \"....\" + the name is not this file";
    }

    // Every preset file written is in the folder; nothing landed beside or above it.
    const auto written = home.findChildFiles (juce::File::findFiles, true, "*.reverb*");
    // One file is expected for each of the six cases. The pattern also matches names that go on
    // after ".reverb", so an unfinished file left behind by a save would raise the count.
    EXPECT_EQ (written.size(), static_cast<int> (std::size (cases)));
    for (const auto& file : written)
        EXPECT_EQ (file.getParentDirectory(), folder) << file.getFullPathName();

    // These names have nothing left after cleaning. A save is refused, and a load reports the same
    // error as for a file that does not exist.
    for (const auto* name : { "///", "", "  ", ":?*", "..", "." })
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (rig.workspace.saveUser (name));
        EXPECT_FALSE (rig.workspace.loadUser (name));
        EXPECT_EQ (rig.workspace.lastError, "cannot open the file");
    }
}

TEST (WorkspacePresets, NamesTooLongForAFileAreCutAndKnownByTheCutName)
{
    const auto folder = test::freshPresetsFolder();
    StateRig rig;
    auto& ws = rig.workspace;

    // The letters are given as UTF-8 bytes, and CharPointer_UTF8 makes juce::String read them as
    // such; a plain char pointer is meant for ASCII.
    const auto repeated = [] (const char* letter, int count)
    { return juce::String::repeatedString (juce::CharPointer_UTF8 (letter), count); };
    struct Case
    {
        juce::String typed;
        juce::String known; // the name as the list shows it and a load brings back
    };
    // ".reverb.saving" takes 14 of the 255 bytes and leaves 241, enough for 120 letters of two
    // bytes. So 128 such letters are cut although they meet the limit of 128 characters, while 250
    // plain letters are cut by that limit.
    const Case cases[] = {
        { repeated ("\xc3\xa9", 200), repeated ("\xc3\xa9", 120) }, // two bytes each: 255 - ".reverb.saving" holds 120
        { repeated ("\xc3\xbc", 128), repeated ("\xc3\xbc", 120) },
        { repeated ("a", 250), repeated ("a", 128) }, // at most 128 characters in a file name
    };
    float mix = 10.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.known.substring (0, 1) + " x " + juce::String (c.known.length()));
        rig.set ("mix", ++mix);
        ASSERT_TRUE (ws.saveUser (c.typed));
        EXPECT_EQ (ws.currentPreset(), c.known);
        EXPECT_TRUE (ws.userNames().contains (c.known));
        const auto file = presetfiles::fileFor (folder, c.known);
        EXPECT_TRUE (file.existsAsFile());
        // For the two-byte letters this is 240 + 7 + 7 = 254 bytes, so the temporary name used
        // while saving fits as well.
        EXPECT_LE (file.getFileName().getNumBytesAsUTF8() + std::strlen (presetfiles::kSavingSuffix), 255u);

        rig.set ("mix", 90.0f);
        ASSERT_TRUE (ws.loadUser (c.known));
        EXPECT_FLOAT_EQ (rig.get ("mix"), mix);
        EXPECT_EQ (ws.currentPreset(), c.known);
        EXPECT_FALSE (ws.presetModified());
        // Cutting a name that was already cut must change nothing, or saving again would create a
        // second preset.
        EXPECT_TRUE (ws.saveUser (c.known)); // saved again under the name it is known by
    }
    EXPECT_EQ (ws.userNames().size(), 3);

    // Another name cut to the same name is that preset: saving it replaces another preset.
    EXPECT_TRUE (ws.replacesAnother (cases[0].typed + "z"));
    EXPECT_FALSE (ws.replacesAnother (cases[2].typed + "z")) << "the loaded one";
}

TEST (WorkspacePresets, DefaultStateIsModifiedAsSoonAsAnyParameterDiffers)
{
    StateRig rig;
    auto& ws = rig.workspace;
    EXPECT_EQ (ws.currentIdentity().kind, 1); // a fresh state is the default
    EXPECT_EQ (ws.currentPreset(), "Default");
    EXPECT_FALSE (ws.presetModified());

    rig.set ("lpf", 5000.0f);
    // Without a preset loaded, the comparison is with the parameter defaults, and lpf is normally
    // 8000.
    EXPECT_TRUE (ws.presetModified());
    ws.resetToDefault();
    EXPECT_FLOAT_EQ (rig.get ("lpf"), 8000.0f);
    EXPECT_EQ (newestUndoLabel (ws), "Default");
    EXPECT_FALSE (ws.presetModified());
    // The default state has neither a file name nor stored reference values; either one left
    // behind would belong to a preset that is no longer loaded.
    EXPECT_FALSE (rig.processor->parameters.state.hasProperty ("presetFile"));
    EXPECT_FALSE (rig.processor->parameters.state.getChildWithName ("PresetRef").isValid());

    // A difference of 0.1 is enough to count as an edit, unlike the 0.04 in the mix test, which
    // disappears in rounding.
    rig.set ("deessthr", -44.9f);
    EXPECT_TRUE (ws.presetModified());
    rig.set ("deessthr", -45.0f);
    // With the default state loaded, a revert needs no file and succeeds even when there is
    // nothing to change.
    EXPECT_TRUE (ws.revertPreset());
}

TEST (WorkspacePresets, FactoryPresetsLoadAsOneStepWithTheirIdentity)
{
    EXPECT_EQ (Workspace::numFactory(), 48);
    EXPECT_EQ (Workspace::factoryName (0), "Pop Lead Plate");
    EXPECT_EQ (Workspace::factoryFolderOf (0), 0);
    // Valid indices run from 0 to 47. Outside them the name is empty and the folder is -1.
    EXPECT_EQ (Workspace::factoryName (48), "");
    EXPECT_EQ (Workspace::factoryFolderOf (-1), -1);
    EXPECT_EQ (Workspace::factoryFolders().size(), 7);
    EXPECT_EQ (Workspace::factoryFolders()[0], "Vocal");

    StateRig rig;
    auto& ws = rig.workspace;
    ws.loadFactory (5);
    const auto identity = ws.currentIdentity();
    EXPECT_EQ (identity.kind, 2);
    EXPECT_EQ (identity.factoryIndex, 5);
    EXPECT_EQ (identity.name, Workspace::factoryName (5));
    EXPECT_EQ (newestUndoLabel (ws), "Load " + Workspace::factoryName (5));
    EXPECT_FLOAT_EQ (rig.get ("mix"), static_cast<float> (factoryMix (5)));
    EXPECT_FALSE (ws.presetModified());

    // An index out of range is ignored completely: no step and no new generation. That differs
    // from the load during a history operation below, which skips the step but still moves the
    // generation.
    const auto steps = undoSteps (ws);
    const int generation = ws.generation;
    ws.loadFactory (48);
    ws.loadFactory (-1);
    EXPECT_EQ (undoSteps (ws), steps);
    EXPECT_EQ (ws.generation, generation);

    ws.history.busy = true; // a preset operation during a history operation: no step, the generation moves
    ws.loadFactory (6);
    // Cleared by hand, because the test set the flag itself and no history operation is running
    // that would do it.
    ws.history.busy = false;
    EXPECT_EQ (undoSteps (ws), steps);
    EXPECT_GT (ws.generation, generation);
}

TEST (WorkspacePresets, MixLockKeepsTheMixOnlyWhileItsOptionIsOn)
{
    StateRig rig;
    auto& ws = rig.workspace;
    rig.set ("mix", 12.0f);
    ws.setMixLocked (true);

    ws.loadFactory (0); // the option is off: the lock does nothing
    EXPECT_FLOAT_EQ (rig.get ("mix"), static_cast<float> (factoryMix (0)));

    // The first argument switches on the option that lets the lock take effect; the lock itself
    // has been set since the start of the test.
    rig.allow (true, false);
    rig.set ("mix", 12.0f);
    ws.loadFactory (1);
    EXPECT_FLOAT_EQ (rig.get ("mix"), 12.0f);
    EXPECT_FALSE (ws.presetModified()); // the mix is not compared while locked
    ws.resetToDefault();
    // A reset respects the lock in the same way as a preset load and leaves the mix at 12.
    EXPECT_FLOAT_EQ (rig.get ("mix"), 12.0f);
    EXPECT_FALSE (ws.presetModified());

    ws.setMixLocked (false);
    // No value has changed here. Unlocking brings the mix back into the comparison, and 12 is not
    // its default.
    EXPECT_TRUE (ws.presetModified());
}
} // namespace
} // namespace reverb
