/*
 * Checks how saved state travels between blob bytes and a live Workspace: what a restore replaces,
 * what it keeps, and which blobs it turns away untouched. The tests build a StateRig, several of
 * them filled by fillRegisters, hand it a blob, and compare a later save, the parameters or the
 * history with what was there before. On the message thread a restore takes effect before it
 * returns; from another thread it is posted, so those tests call pumpMessages before they judge
 * the outcome. The last tests cover the wet-only and mix-lock switches and the generation count
 * that moves with them.
 */
#include "plugin/Workspace.h"

#include "tests/support/StateBlob.h"
#include "tests/support/WorkspaceRig.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace reverb
{
namespace
{
using test::StateRig;
using testing_support::nestedElements;
using testing_support::pumpMessages;
using testing_support::xmlContainerOf;

// The text has to parse, since parseXML gives a null pointer for XML it cannot read and the result
// is dereferenced at once.
juce::MemoryBlock blobOf (const juce::String& xml)
{
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), blob);
    return blob;
}

// Skips 8 bytes of header and drops the closing zero, so a 20-byte blob gives 11 characters. A
// blob of 9 bytes or fewer gives an empty string, which also keeps the subtraction from wrapping
// round.
std::string textOf (const juce::MemoryBlock& blob)
{
    return blob.getSize() > 9 ? std::string (static_cast<const char*> (blob.getData()) + 8, blob.getSize() - 9) : "";
}

// Runs the job on a thread of its own with the 512 KiB stack some hosts give the threads that restore states.
void onSmallStack (std::function<void()> job)
{
    pthread_attr_t attributes;
    pthread_attr_init (&attributes);
    pthread_attr_setstacksize (&attributes, 512 * 1024);
    pthread_t thread;
    // pthread_create wants a plain function pointer, which a lambda without captures converts to;
    // the job itself travels as the void pointer.
    const auto run = [] (void* argument) -> void*
    {
        (*static_cast<std::function<void()>*> (argument))();
        return nullptr;
    };
    ASSERT_EQ (pthread_create (&thread, &attributes, run, &job), 0);
    // The thread works on this function's own parameter, so it must have ended before the function
    // returns. After the join the caller can also read what the job changed.
    pthread_join (thread, nullptr);
    pthread_attr_destroy (&attributes);
}

size_t stepsIn (const Workspace& workspace)
{
    // Undo and redo are added together, so a step that merely moved from one to the other leaves
    // the total as it was.
    size_t n = 0;
    for (const auto& track : workspace.history.tracks)
        n += track.undo.size() + track.redo.size();
    return n;
}

/** Register 1 holds a stored state, register 0 is active with one undo step, and the switches are on. */
void fillRegisters (StateRig& rig)
{
    auto& history = rig.workspace.history;
    rig.set ("mode", 1.0f);
    rig.set ("decayhall", 6.5f);
    // Going to register 1 and back is what stores it: mix 80 is set while 1 is active and stays
    // there. Width is set after the return, so register 1 keeps the default width of 100.
    history.switchTo (1);
    rig.set ("mix", 80.0f);
    history.switchTo (0);
    rig.set ("width", 40.0f);
    // Turns the pending width change into the undo step that the tests count.
    history.commitPendingBurst();
    rig.processor->bypass->setValueNotifyingHost (1.0f);
    rig.workspace.setMixLocked (true);
    rig.workspace.setWetOnly (true);
}

TEST (Workspace, StateBlobRoundTripsIntoAFreshProcessorWithoutHistory)
{
    StateRig source;
    fillRegisters (source);
    // Register 2 is still empty and goes on from the live values, so the saved state should hold
    // both the 6.5 from register 0 and the 33.3 set next.
    source.workspace.history.switchTo (2);
    source.set ("predelay", 33.3f);
    const auto blob = source.save();

    StateRig target;
    const int generation = target.workspace.generation;
    target.restore (blob);

    EXPECT_EQ (textOf (target.save()), textOf (blob)); // parameters, registers, active register, bypass, switches
    EXPECT_FLOAT_EQ (target.get ("predelay"), 33.3f);
    EXPECT_FLOAT_EQ (target.get ("decayhall"), 6.5f);
    EXPECT_EQ (target.workspace.history.active, 2);
    EXPECT_TRUE (target.workspace.history.snaps[1].isValid());
    EXPECT_TRUE (target.processor->bypass->get());
    EXPECT_TRUE (target.workspace.mixLock);
    EXPECT_TRUE (target.workspace.wetOnly);
    EXPECT_EQ (stepsIn (target.workspace), 0u);
    // By how much a restore moves the count is left open; it just has to be higher.
    EXPECT_GT (target.workspace.generation, generation);

    // Switching replaces the live values, so it has to follow the checks on them. Width reads 100
    // because the 40 was set in register 0 after register 1 had been left.
    target.workspace.history.switchTo (1); // the stored register is the one that was left
    EXPECT_FLOAT_EQ (target.get ("mix"), 80.0f);
    EXPECT_FLOAT_EQ (target.get ("width"), 100.0f);
}

TEST (Workspace, StateBlobIsJucesXmlContainer)
{
    StateRig rig;
    rig.processor->bypass->setValueNotifyingHost (1.0f);
    const auto blob = rig.save();
    const auto* bytes = static_cast<const unsigned char*> (blob.getData());

    ASSERT_GT (blob.getSize(), 9u);
    // The layout is a four-byte marker, a four-byte length, the text and one zero byte. The length
    // covers the text alone, so a 109-byte blob would hold 100 there.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    const auto text = textOf (blob);
    // The XML stands on one line, which lets the searches below run across several elements with
    // one string.
    EXPECT_EQ (text.find ('\n'), std::string::npos);
    EXPECT_NE (text.find ("<ReverbState version=\"1\" bypass=\"1\" mixLock=\"0\" wetOnly=\"0\">"
                          "<Workspace schema=\"1\" count=\"4\" active=\"0\"><Live><Reverb><PARAM id="),
               std::string::npos)
        << text;
    // A fresh rig has stored no register, yet each of the four counted above gets its numbered,
    // empty element.
    EXPECT_NE (text.find ("</Reverb></Live><Snaps><Snap i=\"0\"/><Snap i=\"1\"/><Snap i=\"2\"/><Snap i=\"3\"/>"
                          "</Snaps></Workspace></ReverbState>"),
               std::string::npos)
        << text;
}

TEST (Workspace, BareParameterStateReplacesTheParametersAndKeepsTheRegisters)
{
    StateRig rig;
    fillRegisters (rig);
    const auto stored = rig.workspace.history.snaps[1];
    ASSERT_GT (stepsIn (rig.workspace), 0u);

    // This form carries neither switches nor registers. The switches go off, although
    // fillRegisters turned them on, and the undo steps go, while the registers stay.
    rig.restore (blobOf ("<Reverb><PARAM id=\"mix\" value=\"12\"/><PARAM id=\"mode\" value=\"3\"/></Reverb>"));

    EXPECT_FLOAT_EQ (rig.get ("mix"), 12.0f);
    EXPECT_FLOAT_EQ (rig.get ("mode"), 3.0f);
    EXPECT_FLOAT_EQ (rig.get ("decayhall"), 3.5f); // not in the state: its default, and saved as such
    EXPECT_EQ (rig.processor->parameters.copyState().getChildWithProperty ("id", "decayhall")["value"].toString(),
               "3.5");
    EXPECT_FALSE (rig.processor->bypass->get());
    EXPECT_FALSE (rig.workspace.mixLock);
    EXPECT_FALSE (rig.workspace.wetOnly);
    EXPECT_EQ (stepsIn (rig.workspace), 0u);
    EXPECT_TRUE (rig.workspace.history.snaps[1].isEquivalentTo (stored));

    // The restored state is the new baseline: nothing to commit, and the next change is measured from it.
    EXPECT_FALSE (rig.workspace.history.commitPendingBurst());
    rig.set ("mix", 13.0f);
    EXPECT_TRUE (rig.workspace.history.commitPendingBurst());
}

TEST (Workspace, RestoredLegacyDecayReachesTheModesOwnDecay)
{
    // Each case puts the state in mode 1, whose own decay is decayhall.
    struct Case
    {
        const char* name;
        const char* xml;
        float decayHall;
    };
    // A legacy decay of 20 is cut to 10, the upper end for this mode, while 7 lies inside and
    // passes unchanged. Where the state also has decayhall, its 4 is kept and the legacy 20 is
    // ignored.
    const Case cases[] = {
        { "limited to the row", "<Reverb><PARAM id=\"mode\" value=\"1\"/><PARAM id=\"decay\" value=\"20\"/></Reverb>",
          10.0f },
        { "the mode's own value wins",
          "<Reverb><PARAM id=\"mode\" value=\"1\"/><PARAM id=\"decayhall\" value=\"4\"/>"
          "<PARAM id=\"decay\" value=\"20\"/></Reverb>",
          4.0f },
        { "inside the registers' form",
          "<ReverbState><Workspace><Live><Reverb><PARAM id=\"mode\" value=\"1\"/>"
          "<PARAM id=\"decay\" value=\"7\"/></Reverb></Live></Workspace></ReverbState>",
          7.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StateRig rig;
        rig.restore (blobOf (c.xml));
        EXPECT_FLOAT_EQ (rig.get ("decayhall"), c.decayHall);
        const auto state = rig.processor->parameters.copyState();
        // The legacy entry may not stay in the tree beside the value it was turned into.
        EXPECT_FALSE (state.getChildWithProperty ("id", "decay").isValid());
    }
}

TEST (Workspace, EmptyLiveStateStillSetsTheSwitches)
{
    StateRig rig;
    fillRegisters (rig);
    // Bypass goes off first so that the blob's 1 is a visible change; the mix lock moves the other
    // way, from on to off.
    rig.processor->bypass->setValueNotifyingHost (0.0f);
    const auto before = rig.processor->parameters.copyState();

    rig.restore (blobOf ("<ReverbState bypass=\"1\" mixLock=\"0\" wetOnly=\"1\"><Workspace><Live/></Workspace>"
                         "</ReverbState>"));

    // A Live element without a child offers nothing to load, so parameters, registers and undo
    // steps all stay, whereas a bare parameter state clears the steps.
    EXPECT_TRUE (rig.processor->parameters.copyState().isEquivalentTo (before));
    EXPECT_TRUE (rig.workspace.history.snaps[1].isValid());
    EXPECT_GT (stepsIn (rig.workspace), 0u);
    EXPECT_TRUE (rig.processor->bypass->get());
    EXPECT_FALSE (rig.workspace.mixLock);
    EXPECT_TRUE (rig.workspace.wetOnly);
}

TEST (Workspace, GarbageTruncatedAndForeignBlobsChangeNothing)
{
    StateRig rig;
    fillRegisters (rig);
    // The rig has bypass on, and the hand-written blobs that name bypass set it to 0, so one that
    // got through even in part would show.
    const auto before = rig.save();
    const auto steps = stepsIn (rig.workspace);

    std::vector<std::pair<std::string, juce::MemoryBlock>> blobs;
    blobs.push_back ({ "empty", {} });
    const char text[] = "<ReverbState bypass=\"0\"/>";
    // sizeof counts the string's closing zero, so this block ends like a container but lacks the
    // header.
    blobs.push_back ({ "XML without the container", juce::MemoryBlock (text, sizeof (text)) });
    juce::MemoryBlock noise (4096);
    // The fixed seed gives the same noise in each run, so a failure can be repeated.
    juce::Random random (7);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = static_cast<char> (random.nextInt (256));
    blobs.push_back ({ "noise", noise });
    // The lengths are 0, 29, 58 and so on, stopping below the size less one, so a blob that lacks
    // just its closing zero is not among them.
    for (size_t keep = 0; keep < before.getSize() - 1; keep += 29) // cut anywhere, inside tags and values too
        blobs.push_back ({ "truncated to " + std::to_string (keep), juce::MemoryBlock (before.getData(), keep) });
    auto badMagic = before;
    badMagic[0] = 0x55;
    blobs.push_back ({ "bad magic", badMagic });
    // Clears bytes 4 to 7, the length field, and leaves the marker and the text as they were.
    auto zeroLength = before;
    std::memset (static_cast<char*> (zeroLength.getData()) + 4, 0, 4);
    blobs.push_back ({ "zero length", zeroLength });
    // Wrapped as raw text, since blobOf would first pass it through the parser and write it out
    // anew.
    blobs.push_back ({ "text that is not UTF-8", xmlContainerOf ("<ReverbState bypass=\"0\" note=\"\xff\xff\"/>") });
    // This text has to survive the parse in blobOf to arrive at all; refusing the repeated
    // attribute is then up to the restore.
    blobs.push_back (
        { "an attribute named twice", blobOf ("<Reverb><PARAM id=\"mix\" value=\"1\" value=\"2\"/></Reverb>") });
    blobs.push_back (
        { "foreign", blobOf ("<Preset name=\"x\" bypass=\"0\"><PARAM id=\"mix\" value=\"1\"/></Preset>") });
    blobs.push_back ({ "a register tree alone", blobOf ("<Workspace><Live><Reverb/></Live></Workspace>") });

    for (const auto& [name, blob] : blobs)
    {
        // One rig serves the whole loop, so once a blob gets through, the failures listed after it
        // may just repeat its effect.
        SCOPED_TRACE (name);
        rig.restore (blob);
        EXPECT_EQ (textOf (rig.save()), textOf (before));
        EXPECT_EQ (stepsIn (rig.workspace), steps);
        EXPECT_TRUE (rig.processor->bypass->get());
    }
}

TEST (Workspace, BlobsNestedTooDeepAreRefusedWholeBeforeTheParserOnASmallStack)
{
    StateRig source;
    source.set ("mix", 55.0f);
    const auto text = textOf (source.save());
    // Searching from the back finds the closing tag of the root, and the chain goes in right
    // before it, after the real content.
    const auto rootEnd = text.rfind ("</ReverbState>");

    // A chain of nested elements as the last child of the root form and of the old bare form.
    struct Form
    {
        const char* name;
        std::string head, tail;
    };
    const Form forms[] = { { "root form", text.substr (0, rootEnd), text.substr (rootEnd) },
                           { "bare form", "<Reverb><PARAM id=\"mix\" value=\"55\"/>", "</Reverb>" } };
    for (const auto& form : forms)
    {
        // The root counts as a level, hence depth - 1 below: at 32 it holds a chain of 31. That
        // depth is still accepted and 33 is refused. At 200000 levels a 512 KiB stack has fewer
        // than 3 bytes for each, so code that recursed once per level could not finish.
        for (const int depth : { 32, 33, 200000 })
        {
            SCOPED_TRACE (std::string (form.name) + ", " + std::to_string (depth) + " deep");
            StateRig rig;
            fillRegisters (rig);
            const auto before = rig.save();
            const auto steps = stepsIn (rig.workspace);
            const auto blob = xmlContainerOf (form.head + nestedElements (depth - 1) + form.tail);
            onSmallStack ([&] { rig.restore (blob); });
            // The restore came from another thread. Without the pump the rig would look unchanged
            // in any case, and the refusals would pass for the wrong reason.
            pumpMessages();
            // The allowed depth must really load, which shows that the unknown elements alone do
            // not spoil a state.
            if (depth <= 32)
            {
                EXPECT_FLOAT_EQ (rig.get ("mix"), 55.0f);
                continue;
            }
            EXPECT_EQ (textOf (rig.save()), textOf (before));
            EXPECT_EQ (stepsIn (rig.workspace), steps);
        }
    }

    StateRig rig;
    const auto before = rig.save();
    // The division gives 1525201 elements, a far longer chain than those above, and it has to be
    // refused on the same small stack.
    const auto huge = xmlContainerOf (nestedElements (16 * 1024 * 1024 / 11)); // 16 MiB
    onSmallStack ([&] { rig.restore (huge); });
    pumpMessages();
    EXPECT_EQ (textOf (rig.save()), textOf (before));
}

TEST (Workspace, RestoredValuesAreFiniteAndInRange)
{
    StateRig rig;
    // These start away from their defaults, so falling back to a default can be told from leaving
    // the value alone.
    for (const auto* id : { "mix", "width", "predelay", "lowcut", "decayroom", "mode" })
        rig.set (id, 2.0f);
    // Text that is not one whole finite number leads to the default: nan, -inf, abc, the
    // overflowing 1e999, 1.5x and the empty string. A finite number out of range moves to the
    // nearest end instead, as -500 becomes -60 for deessthr.
    rig.restore (blobOf ("<Reverb><PARAM id=\"mix\" value=\"nan\"/><PARAM id=\"width\" value=\"-inf\"/>"
                         "<PARAM id=\"predelay\" value=\"abc\"/><PARAM id=\"lowcut\" value=\"1e999\"/>"
                         "<PARAM id=\"decayroom\" value=\"1.5x\"/><PARAM id=\"mode\" value=\"\"/>"
                         "<PARAM id=\"deessthr\" value=\"-500\"/><PARAM id=\"lpf\" value=\" 90000 \"/>"
                         "<PresetRef mix=\"nan\" width=\"20\"/><PARAM id=\"lpf\" value=\"nan\"/>"
                         "<Other id=\"mode\" value=\"inf\"/></Reverb>")); // the parameter state reads these too

    struct Expect
    {
        const char* id;
        float value;
    };
    const Expect expected[] = { { "mix", 30.0f },       { "width", 100.0f },   { "predelay", 10.0f },
                                { "lowcut", 150.0f },   { "decayroom", 1.3f }, { "mode", 0.0f },
                                { "deessthr", -60.0f }, { "lpf", 8000.0f } }; // the later "lpf" wins
    // The live value and the stored tree have to agree, so both are compared with the same
    // expectation.
    const auto state = rig.processor->parameters.copyState();
    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.id);
        EXPECT_FLOAT_EQ (rig.get (e.id), e.value);
        const auto stored = state.getChildWithProperty ("id", e.id)["value"];
        EXPECT_FLOAT_EQ (static_cast<float> (stored), e.value);
    }
    // That makes 27 parameters and PresetRef. Other is dropped along with its inf for mode, while
    // PresetRef stays and loses just the attribute that was not finite.
    EXPECT_EQ (state.getNumChildren(), 28); // one "PARAM" for each parameter, and the reference
    EXPECT_FALSE (state.getChildWithName ("Other").isValid());
    const auto ref = state.getChildWithName ("PresetRef");
    EXPECT_FALSE (ref.hasProperty ("mix"));
    EXPECT_EQ (ref["width"].toString(), "20");
}

TEST (Workspace, ParameterTreesOfAnotherTypeAreNotApplied)
{
    StateRig rig;
    fillRegisters (rig);
    const auto before = rig.processor->parameters.copyState();

    // A live state of another type refuses its register set; a stored one leaves its register empty.
    rig.restore (blobOf ("<ReverbState><Workspace><Live><Other><PARAM id=\"mix\" value=\"90\"/></Other></Live>"
                         "</Workspace></ReverbState>"));
    EXPECT_TRUE (rig.processor->parameters.copyState().isEquivalentTo (before));
    EXPECT_EQ (rig.processor->parameters.state.getType().toString(), "Reverb");

    // Register 1 was filled at the start, so finding it invalid shows that old content does not
    // survive beside the new set. Register 2 has the right type and must give its 7 when switched
    // to.
    rig.restore (blobOf ("<ReverbState><Workspace active=\"0\"><Live><Reverb><PARAM id=\"mix\" value=\"90\"/></Reverb>"
                         "</Live><Snaps><Snap i=\"1\"><Other><PARAM id=\"mix\" value=\"5\"/></Other></Snap>"
                         "<Snap i=\"2\"><Reverb><PARAM id=\"mix\" value=\"7\"/></Reverb></Snap></Snaps></Workspace>"
                         "</ReverbState>"));
    EXPECT_FLOAT_EQ (rig.get ("mix"), 90.0f);
    EXPECT_FALSE (rig.workspace.history.snaps[1].isValid());
    rig.workspace.history.switchTo (2);
    EXPECT_FLOAT_EQ (rig.get ("mix"), 7.0f);
}

TEST (Workspace, SaveBeforeAPostedRestoreLandsGivesBackTheRestoredBytes)
{
    StateRig source;
    source.set ("mix", 55.0f);
    const auto blob = source.save();

    StateRig rig;
    // The join makes sure the restore has been posted before the rig is read. Posting alone
    // changes no parameter, so mix still reads its default.
    std::thread ([&] { rig.restore (blob); }).join();
    EXPECT_FLOAT_EQ (rig.get ("mix"), 30.0f); // not landed yet
    // Until the restore lands, a save hands back the waiting blob byte for byte; otherwise a host
    // that saves right after loading would store the old settings.
    const auto early = rig.save();
    EXPECT_EQ (early, blob);

    pumpMessages();
    EXPECT_FLOAT_EQ (rig.get ("mix"), 55.0f);
    EXPECT_EQ (textOf (rig.save()), textOf (blob));
}

TEST (Workspace, OnlyTheNewestRestoreLands)
{
    StateRig a;
    a.set ("mix", 11.0f);
    const auto older = a.save();
    a.set ("mix", 22.0f);
    const auto newer = a.save();

    // Posted from another thread, then overtaken by a restore on the message thread.
    StateRig rig;
    // The older state waits in the queue while the newer one is applied at once on this thread.
    // When the pump delivers the older one it has been overtaken, so mix must stay at 22.
    std::thread ([&] { rig.restore (older); }).join();
    rig.restore (newer);
    EXPECT_FLOAT_EQ (rig.get ("mix"), 22.0f);
    EXPECT_EQ (rig.save(), newer); // the posted one is still counted as pending
    pumpMessages();
    EXPECT_FLOAT_EQ (rig.get ("mix"), 22.0f);
    EXPECT_EQ (textOf (rig.save()), textOf (newer));

    // Two posted from other threads: the later one lands.
    StateRig other;
    // The names tell the order of saving, not of restoring: older is posted last here, so its 11
    // is the result.
    std::thread ([&] { other.restore (newer); }).join();
    std::thread ([&] { other.restore (older); }).join();
    pumpMessages();
    EXPECT_FLOAT_EQ (other.get ("mix"), 11.0f);
}

TEST (Workspace, RestorePostedToAProcessorThatIsGoneDoesNothing)
{
    StateRig source;
    const auto blob = source.save();
    // Held by pointer so that the rig can be destroyed while its restore is still queued.
    auto rig = std::make_unique<StateRig>();
    std::thread ([&] { rig->restore (blob); }).join();
    rig.reset();
    pumpMessages(); // must not reach the deleted Workspace
    // Coming this far without a crash is the result, as there is no value left to check.
    SUCCEED();
}

TEST (Workspace, WetOnlyIsInForceOnlyWithItsOptionAndRunsTheMixAtFull)
{
    StateRig wet;
    StateRig full;
    wet.set ("mix", 25.0f);
    full.set ("mix", 100.0f);

    const int generation = wet.workspace.generation;
    // The switch moves the count by one even while its option keeps it out of force; setting the
    // same value again moves nothing.
    wet.workspace.setWetOnly (true);
    EXPECT_FALSE (wet.workspace.wetOnlyPublished); // the option is off
    EXPECT_EQ (wet.workspace.generation, generation + 1);
    wet.workspace.setWetOnly (true);
    EXPECT_EQ (wet.workspace.generation, generation + 1);

    wet.allow (false, true);
    wet.workspace.publishWetOnly();
    EXPECT_TRUE (wet.workspace.wetOnlyPublished);

    // Both rigs get the same noise and the same preparation. One has mix 25 with wet-only in
    // force, the other mix 100, so equal output means that the 25 is overridden.
    juce::AudioBuffer<float> a (2, 512);
    juce::Random random (3);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            a.setSample (c, i, random.nextFloat() - 0.5f);
    auto b = a;
    juce::MidiBuffer midi;
    for (auto* rig : { &wet, &full })
    {
        rig->processor->setRateAndBufferSizeDetails (48000.0, 512);
        rig->processor->prepareToPlay (48000.0, 512);
    }
    wet.processor->processBlock (a, midi);
    full.processor->processBlock (b, midi);
    // The comparison is exact: wet-only must give the very samples of a full mix, not something
    // close to them.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (a.getSample (c, i), b.getSample (c, i)) << c << " " << i;

    // Withdrawing the option takes wet-only out of force although nobody touched the switch.
    wet.allow (false, false);
    wet.workspace.publishWetOnly();
    EXPECT_FALSE (wet.workspace.wetOnlyPublished);
}

TEST (Workspace, MixLockSwitchMovesTheGenerationOnlyWhenItChanges)
{
    StateRig rig;
    const int generation = rig.workspace.generation;
    // Three calls make two changes, off to on and on to off; the repeated call in between must not
    // count, hence + 2.
    rig.workspace.setMixLocked (true);
    rig.workspace.setMixLocked (true);
    rig.workspace.setMixLocked (false);
    EXPECT_EQ (rig.workspace.generation, generation + 2);
}
} // namespace
} // namespace reverb
