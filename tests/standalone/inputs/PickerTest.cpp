/*
 * Runs the input picker in a plugin holder on a fake audio device and checks what it routes,
 * stores and opens. The picker registers itself in the holder, keeps a choice per device in the
 * settings under "inputOf " keys, and passes the choice to its router as a packed word. What it
 * routes is limited to the open inputs, while the stored choice stays as it was. Clicks enter
 * through choose; changes of device, processor or slot are taken in by follow or by the timer
 * tick, which the tests call by hand, and audio runs when a test calls render.
 */
#include "standalone/inputs/Picker.h"

#include "tests/standalone/inputs/HolderOnFakeInterfaces.h"
#include "tests/support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>

namespace vendrel::appkit::standalone_inputs_held
{
namespace
{
using Picker = StandaloneInputs::Picker;
using Clicks = StandaloneInputs::Clicks;
using testing_support::kAllFour;
using testing_support::kInputs12;

juce::String textOf (InputChoice choice)
{
    return choice.toText();
}

/** The holder on fake interfaces, with at most one picker made by the test. */
class PickerTest : public testing_support::HolderOnFakeInterfaces
{
protected:
    void TearDown() override
    {
        // The picker goes first, while the holder it is registered in still exists.
        picker.reset();
        HolderOnFakeInterfaces::TearDown();
    }

    Picker& makePicker (StandaloneInputs::Config config = {})
    {
        // The old picker has to be gone before the new one is built, as both use Picker::instance
        // and the holder's inputPicker. The next line alone would build first and delete
        // afterwards, and the old picker's clean-up would then run after the new one had
        // registered.
        picker.reset();
        picker.reset (new Picker (*holder, std::move (config)));
        return *picker;
    }

    // Reads the settings, not the picker, and so shows what a later start would find. A named slot
    // adds its name to the device's, as in "QuadMic".
    juce::String stored (const juce::String& device) const { return settings.getValue ("inputOf " + device); }

    std::unique_ptr<Picker> picker;
};

/** Stands in for the picker in the holder: checks every block it forwards for allocations and locks, and
    keeps the first sample of each routed output. */
struct GuardedPick : juce::StandalonePluginHolder::InputPicker
{
    explicit GuardedPick (Picker& p) : inner (p) {}

    // Passed on so that the picker still hears of a device start while this object has its place
    // in the holder; the restart test depends on it.
    void inputsOpened (juce::AudioIODevice* device) override { inner.inputsOpened (device); }

    void pick (const float* const* in, int numIn, float* const* out, int numOut, int n) override
    {
        {
            // The guard spans the forwarded call alone, and its counts have to be read before the
            // scope ends.
            testing_support::RealtimeGuard guard;
            inner.pick (in, numIn, out, numOut, n);
            allocations += guard.allocations();
            locks += guard.locks();
        }
        // Takes sample n - 1 of at most two outputs, so a block must hold at least one sample.
        // With constant inputs that is the value furthest along a ramp.
        for (int o = 0; o < std::min (numOut, 2); ++o)
            routed[(size_t) o] = out[o][n - 1];
        ++blocks;
    }

    Picker& inner;
    std::atomic<int> allocations{ 0 }, locks{ 0 }, blocks{ 0 };
    std::array<float, 2> routed{};
};
} // namespace

TEST_F (PickerTest, FirstStartRoutesTheDefaultRemembersItAndOpensEveryInput)
{
    auto& p = makePicker();
    EXPECT_EQ (Picker::instance, &p);
    EXPECT_EQ (holder->inputPicker, &p);
    EXPECT_EQ (p.count, 4);
    EXPECT_EQ (p.deviceName, "Quad");
    EXPECT_EQ (stored ("Quad"), "1");
    EXPECT_EQ (textOf (p.current), "1");
    // current is what the picker reports and aimWord is what the router plays, so the two have to
    // agree after a change.
    EXPECT_EQ (InputPick::unpack (p.router.aimWord), p.current);

    // The device starts with inputs 1 and 2 open. Having no stored choice it counts as new, so the
    // rest are opened and the setup is saved for the next start.
    EXPECT_EQ (openInputs(), kAllFour);
    const auto saved = settings.getXmlValue ("audioSetup");
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("audioDeviceInChans"), "1111");
}

TEST_F (PickerTest, AKnownInterfaceKeepsItsInputsAsTheyAre)
{
    // A stored choice marks the device as known. It must be there before the picker is made, or
    // the picker would open all four inputs.
    settings.setValue ("inputOf Quad", "2");
    auto& p = makePicker();
    EXPECT_EQ (openInputs(), kInputs12);
    EXPECT_EQ (textOf (p.current), "2");
    EXPECT_FALSE (settings.containsKey ("audioSetup"));
}

namespace
{
struct FallbackCase
{
    const char* remembered;
    // One bit per input, bit 0 being input 1.
    std::uint64_t open;
    const char* routed;
};

// With inputs 2 and 4 open (0b1010), "3/4" keeps its right side and takes 2 in place of the closed
// 3. With input 2 alone, both sides of "1+4" end on it and the sum shrinks to "2". With nothing
// open, input 1 is the answer. "4+3" is fully open and keeps its order.
const FallbackCase kFallbacks[] = {
    { "3/4", kAllFour, "3/4" }, { "3/4", kInputs12, "1/2" }, { "3/4", 0b1010, "2/4" },
    { "1+4", 0b0010, "2" },     { "3", kInputs12, "1" },     { "2", 0, "1" },
    { "4+3", 0b1100, "4+3" },
};
} // namespace

TEST_F (PickerTest, FallsBackToOpenInputsWhileKeepingTheRememberedChoice)
{
    for (const auto& c : kFallbacks)
    {
        SCOPED_TRACE (juce::String (c.remembered) + " with inputs " + juce::String::toHexString ((juce::int64) c.open));
        useDevice ("Quad", c.open);
        settings.setValue ("inputOf Quad", c.remembered);
        auto& p = makePicker();
        EXPECT_EQ (textOf (p.current), c.routed);
        // The fallback is not written back. If it were, one start with an input missing would lose
        // the user's choice.
        EXPECT_EQ (stored ("Quad"), c.remembered);

        // Once its inputs are open again the remembered choice routes, within one tick.
        useDevice ("Quad", kAllFour);
        p.timerCallback();
        EXPECT_EQ (textOf (p.current), c.remembered);
    }
}

TEST_F (PickerTest, RemembersAChoicePerInterfaceAndBringsItBack)
{
    auto& p = makePicker();
    // Input index 2 with Shift: the default "1" becomes the sum "1+3".
    p.choose (2, true, false);
    EXPECT_EQ (stored ("Quad"), "1+3");

    useDevice ("Duo", kInputs12);
    p.follow();
    EXPECT_EQ (p.deviceName, "Duo");
    // The new device starts from the default and does not inherit the sum chosen on the other one.
    EXPECT_EQ (textOf (p.current), "1");
    EXPECT_EQ (stored ("Duo"), "1");

    useDevice ("Quad", kAllFour);
    p.follow();
    EXPECT_EQ (textOf (p.current), "1+3");
    EXPECT_EQ (openInputs(), kAllFour);
}

// Asking a JACK server for its ports is a round trip: the ticks count a device's inputs once per start.
TEST_F (PickerTest, CountsTheInputsOncePerDeviceStart)
{
    auto& p = makePicker();
    p.timerCallback();
    // Read after a first tick, which may itself still count the inputs of the device that was just
    // started.
    const int asked = device().namesAsked;
    for (int tick = 0; tick < 10; ++tick)
        p.timerCallback();
    EXPECT_EQ (device().namesAsked, asked);
    EXPECT_EQ (p.count, 4);

    // The device manager reopens the device as a new object; the old one's memory stays taken meanwhile, so
    // that the new one lands at another address, as it may in any run.
    const auto* before = &device();
    holder->deviceManager.closeAudioDevice();
    const auto taken = std::make_unique<std::array<char, sizeof (testing_support::FakeAudioDevice)>>();
    holder->deviceManager.restartLastAudioDevice();
    ASSERT_NE (&device(), before);
    // The restart may ask for the names itself, so the count is read after it; the two ticks
    // together then add exactly one.
    const int askedAfterStart = device().namesAsked;
    p.timerCallback();
    p.timerCallback();
    EXPECT_EQ (device().namesAsked, askedAfterStart + 1);

    useDevice ("Duo", kInputs12);
    p.timerCallback();
    EXPECT_EQ (p.count, 2);
}

namespace
{
struct RestartCase
{
    const char* remembered;
    std::uint64_t openAtFirst, openAfter;
    const char* routed;
    float left, right; // input k carries k / 10
};

// A sum plays each input at half gain on both outputs, (0.1 + 0.2) / 2 = 0.15, while a pair sends
// 0.3 left and 0.4 right.
const RestartCase kRestarts[] = {
    { "1+2", 0b1110, kAllFour, "1+2", 0.15f, 0.15f }, // input 1 comes late: 2+3 until then
    { "3/4", kInputs12, kAllFour, "3/4", 0.3f, 0.4f },
    { "2", kAllFour, 0b0101, "1", 0.1f, 0.1f }, // input 2 goes: the lowest open input alone
};
} // namespace

// A device that restarts with other inputs open (a JACK device opens those whose ports the server shows it
// connected, some of them a moment late) routes the remembered choice from its first block after the start,
// with no tick of the picker in between and no ramp from what the inputs open before allowed.
TEST_F (PickerTest, ADeviceRestartRoutesTheRememberedChoiceFromItsFirstBlock)
{
    const auto level = [] (int channel) { return (float) (channel + 1) / 10.0f; };
    for (const auto& c : kRestarts)
    {
        SCOPED_TRACE (c.remembered);
        settings.setValue ("inputOf Quad", c.remembered);
        useDevice ("Quad", c.openAtFirst);
        auto& p = makePicker();
        GuardedPick guarded (p);
        {
            // The audio callback uses the holder's inputPicker, so the pointer is swapped only
            // under the callback lock.
            const juce::ScopedLock lock (holder->deviceManager.getAudioCallbackLock());
            holder->inputPicker = &guarded;
        }
        // Plays one block with the first set of inputs, so that the router has earlier gains it
        // could wrongly ramp from.
        ASSERT_TRUE (device().render (level));

        juce::BigInteger open;
        for (int i = 0; i < 4; ++i)
            open.setBit (i, ((c.openAfter >> i) & 1u) != 0);
        device().openOnly (open);
        ASSERT_TRUE (device().render (level));
        // No tick has run since the restart, so the new route must have been set up by the device
        // start itself. In the first case a ramp still under way from 2+3, which plays 0.25, would
        // miss 0.15.
        EXPECT_FLOAT_EQ (guarded.routed[0], c.left);
        EXPECT_FLOAT_EQ (guarded.routed[1], c.right);

        p.timerCallback();
        EXPECT_EQ (textOf (p.current), c.routed);
        EXPECT_EQ (InputPick::unpack (p.router.aimWord), p.current);
        EXPECT_EQ (stored ("Quad"), c.remembered);

        // guarded ends with this round and the next makePicker deletes p, so the holder gets the
        // picker back first. The lock is declared last and is therefore released before guarded
        // goes.
        const juce::ScopedLock lock (holder->deviceManager.getAudioCallbackLock());
        holder->inputPicker = &p;
    }
}

namespace
{
struct ClickCase
{
    const char* name;
    Clicks clicks;
    const char* before;
    int input; // 0-based
    bool shift, option;
    const char* after;
};

// The current input is the first of the choice, so Option on input 4 turns "2/3" into "2/4". A sum
// is put in rising order, "4" and 1 giving "1+4", while the sides of a pair stay where they were
// set, as in "3/2". Where clicks set pair sides, a single counts as that input on both sides: "2"
// with 4 on the right is "2/4".
const ClickCase kClicks[] = {
    { "shift adds a summed input", Clicks::sumOrPair, "1", 2, true, false, "1+3" },
    { "option makes a pair", Clicks::sumOrPair, "1", 2, false, true, "1/3" },
    { "option wins over shift", Clicks::sumOrPair, "1", 2, true, true, "1/3" },
    { "a plain click takes one input", Clicks::sumOrPair, "1+2", 2, false, false, "3" },
    { "shift on the current input keeps it alone", Clicks::sumOrPair, "1", 0, true, false, "1" },
    { "the lower input comes first", Clicks::sumOrPair, "4", 0, true, false, "1+4" },
    { "a pair's left side is the current input", Clicks::sumOrPair, "2/3", 3, false, true, "2/4" },
    { "sum-only slots ignore option", Clicks::sumOnly, "1", 2, false, true, "3" },
    { "sum-only slots sum on shift", Clicks::sumOnly, "2", 3, true, true, "2+4" },
    { "a click sets the left side", Clicks::pairSides, "1/2", 2, false, false, "3/2" },
    { "shift sets the right side", Clicks::pairSides, "1/2", 2, true, false, "1/3" },
    { "a single becomes a pair on both sides", Clicks::pairSides, "2", 3, true, false, "2/4" },
};
} // namespace

TEST_F (PickerTest, ClicksBuildTheSlotsChoice)
{
    // With all four inputs open, no case mixes the click rules with opening an input or falling
    // back.
    useDevice ("Quad", kAllFour);
    for (const auto& c : kClicks)
    {
        SCOPED_TRACE (c.name);
        settings.setValue ("inputOf Quad", c.before);
        StandaloneInputs::Config config;
        config.slots[0].clicks = c.clicks;
        auto& p = makePicker (config);
        p.choose (c.input, c.shift, c.option);
        EXPECT_EQ (stored ("Quad"), c.after);
        EXPECT_EQ (textOf (p.current), c.after);
        EXPECT_EQ (InputPick::unpack (p.router.aimWord), p.current);
    }
}

TEST_F (PickerTest, AClickOnAClosedInputOpensItSavesTheSetupAndRoutesIt)
{
    settings.setValue ("inputOf Quad", "1");
    auto& p = makePicker();
    ASSERT_EQ (openInputs(), kInputs12);

    p.choose (3, false, false);
    EXPECT_EQ (openInputs(), kInputs12 | 0b1000); // nothing is closed on the way
    // The text is binary with the highest input first: bits 3, 1 and 0 read "1011".
    EXPECT_EQ (settings.getXmlValue ("audioSetup")->getStringAttribute ("audioDeviceInChans"), "1011");
    EXPECT_EQ (textOf (p.current), "4");

    p.choose (7, false, false); // past the interface's inputs: nothing
    // An index out of range is ignored, not moved to the nearest input, and Shift makes no
    // difference to that.
    p.choose (-1, true, false);
    EXPECT_EQ (textOf (p.current), "4");
}

TEST_F (PickerTest, NamedSlotsKeepTheirOwnChoicesAndTheSelectorPicksOne)
{
    StandaloneInputs::Config config;
    config.slots = { { "Mic", Clicks::sumOnly, {} }, { "Keys", Clicks::pairSides, {} } };
    int active = 1;
    // The selector is asked again on each follow. It holds active by reference, so changing the
    // variable switches the slot.
    config.slotSelector = [&] (juce::AudioProcessor&) { return active; };
    auto& p = makePicker (config);
    // At the first start both slots get a default, not only the active one, and it depends on the
    // kind of clicks: one input for a sum slot, 1/2 for a pair slot.
    EXPECT_EQ (stored ("QuadMic"), "1");
    EXPECT_EQ (stored ("QuadKeys"), "1/2");
    EXPECT_EQ (textOf (p.current), "1/2");

    p.choose (2, false, false);
    // A plain click in a pair slot replaces the left side and leaves the right one at 2; the other
    // slot's entry is untouched.
    EXPECT_EQ (stored ("QuadKeys"), "3/2");
    EXPECT_EQ (stored ("QuadMic"), "1");

    active = 7; // limited to the last slot
    p.follow();
    // Slot indexes run from 0 to 1 here, so 7 ends up as 1 and does not read past the slots.
    EXPECT_EQ (p.slotIndex, 1);
    active = 0;
    p.follow();
    EXPECT_EQ (textOf (p.current), "1");
}

TEST_F (PickerTest, RoutesThroughTheHolderWithoutAllocatingOrLocking)
{
    auto& p = makePicker();
    GuardedPick guarded (p);
    {
        const juce::ScopedLock lock (holder->deviceManager.getAudioCallbackLock());
        holder->inputPicker = &guarded;
    }

    // Input k (1-based) carries k / 10.
    const auto level = [] (int channel) { return (float) (channel + 1) / 10.0f; };
    p.choose (2, false, true);  // 1/3
    for (int b = 0; b < 8; ++b) // well past the 20 ms ramp
        ASSERT_TRUE (device().render (level));
    EXPECT_FLOAT_EQ (guarded.routed[0], 0.1f);
    EXPECT_FLOAT_EQ (guarded.routed[1], 0.3f);

    // Shift adds to the left side of 1/3, so input 3 drops out. Both outputs then carry (0.1 +
    // 0.4) / 2 = 0.25.
    p.choose (3, true, false); // 1+4
    for (int b = 0; b < 8; ++b)
        device().render (level);
    EXPECT_FLOAT_EQ (guarded.routed[0], 0.25f);
    EXPECT_FLOAT_EQ (guarded.routed[1], 0.25f);

    // Sixteen shows that each rendered block passed through the guard; without that, the zero
    // counts below would prove nothing.
    EXPECT_EQ (guarded.blocks, 16);
    EXPECT_EQ (guarded.allocations, 0);
    EXPECT_EQ (guarded.locks, 0);

    // guarded is a local and goes before the fixture's picker does, so the holder must point at
    // the picker again by then.
    const juce::ScopedLock lock (holder->deviceManager.getAudioCallbackLock());
    holder->inputPicker = &p;
}

TEST_F (PickerTest, MetersJumpToAPeakAndFallFifteenPercentATick)
{
    auto& p = makePicker();
    // A negative sample counts by its size, so input 2 should read 0.5.
    device().render ([] (int channel) { return channel == 1 ? -0.5f : 0.0f; });
    p.timerCallback();
    EXPECT_FLOAT_EQ (p.levels[1], 0.5f);
    EXPECT_FLOAT_EQ (p.levels[0], 0.0f);
    // No block came in between and the first tick already took the peak, so the level only decays:
    // 0.5 * 0.85 = 0.425. A louder block then lifts it to 0.9 in one tick, without a gradual rise.
    p.timerCallback();
    EXPECT_FLOAT_EQ (p.levels[1], 0.425f);

    device().render ([] (int) { return 0.9f; });
    p.timerCallback();
    EXPECT_FLOAT_EQ (p.levels[1], 0.9f);
    EXPECT_FLOAT_EQ (p.levels[3], 0.9f);
}

TEST_F (PickerTest, SurvivesANewProcessor)
{
    auto& p = makePicker();
    p.choose (1, false, false);

    // "Reset to default state": the processor goes and a new one comes while the device runs on.
    holder->deletePlugin();
    // A tick can fall between the two processors. It has to cope with there being none, and
    // reports no inputs meanwhile.
    p.timerCallback();
    EXPECT_EQ (p.count, 0);
    holder->createPlugin();
    // The player passes the device's blocks to the processor it was last given, so the new one has
    // to be handed over before it can render.
    holder->player.setProcessor (holder->processor.get());
    p.timerCallback();

    EXPECT_EQ (holder->inputPicker, &p);
    EXPECT_EQ (textOf (p.current), "2");
    EXPECT_TRUE (device().render ([] (int) { return 0.25f; }));
    // Read from the router before another tick takes the peak; it shows that blocks reach the same
    // picker through the new processor.
    EXPECT_FLOAT_EQ (p.router.peak[1].load(), 0.25f);
}

TEST_F (PickerTest, LeavesTheHolderWhenDeletedAndAGoneHolderAlone)
{
    makePicker();
    picker.reset();
    EXPECT_EQ (holder->inputPicker, nullptr);
    EXPECT_EQ (Picker::instance, nullptr);

    makePicker();
    holder.reset(); // a normal quit: the holder goes first
    // The picker's destructor runs with its holder already deleted, so it may clear the shared
    // instance but must not write to the holder.
    picker.reset();
    EXPECT_EQ (Picker::instance, nullptr);
}

TEST_F (PickerTest, WithoutADeviceThereIsNothingToPick)
{
    holder->deviceManager.closeAudioDevice();
    auto& p = makePicker();
    EXPECT_EQ (p.count, 0);
    EXPECT_FALSE (settings.containsKey ("inputOf Quad"));
    // With a count of 0 no index is in range, so the click stores and changes nothing and the
    // default stays.
    p.choose (0, false, false);
    EXPECT_EQ (textOf (p.current), "1");
}

TEST_F (PickerTest, FillsTheMenuWithTheListAndTheSlotsHelp)
{
    StandaloneInputs::Config config;
    std::vector<juce::String> texts;
    // Records the texts instead of drawing them, which later gives both their content and their
    // order.
    config.style.drawText = [&] (juce::Graphics&, const juce::String& text, juce::Rectangle<float>, const juce::Font&,
                                 juce::Justification) { texts.push_back (text); };
    auto& p = makePicker (config);
    p.choose (2, false, true); // 1/3

    juce::PopupMenu menu;
    // The flag asks for help texts in upper case; the list item comes out the same way without
    // depending on it.
    p.addTo (menu, true);
    juce::PopupMenu::MenuItemIterator items (menu);
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().itemID, Picker::kListItemId);
    auto* item = dynamic_cast<Picker::ListItem*> (items.getItem().customComponent.get());
    ASSERT_NE (item, nullptr);
    const juce::StringArray help = StandaloneInputs::helpFor (Clicks::sumOrPair);
    for (int i = 0; i < help.size(); ++i)
    {
        ASSERT_TRUE (items.next());
        EXPECT_EQ (items.getItem().itemID, Picker::kFirstHelpId + i);
        EXPECT_EQ (items.getItem().text, help[i].toUpperCase());
        EXPECT_FALSE (items.getItem().isEnabled);
    }
    // The list and the help lines are the whole menu, with no separator or further item after
    // them.
    EXPECT_FALSE (items.next());

    auto* list = dynamic_cast<InputList*> (item->getChildComponent (0));
    ASSERT_NE (list, nullptr);
    int width = 0, height = 0;
    item->getIdealSize (width, height);
    // A rectangle made from a size alone sits at the origin, so this checks the list's position in
    // the item as well as its size.
    EXPECT_EQ (juce::Rectangle<int> (width, height), list->getBounds());

    // The list shows the routed pair's sides as tags.
    juce::Image image (juce::Image::ARGB, list->getWidth(), list->getHeight(), true);
    juce::Graphics g (image);
    list->paint (g);
    // Each tag follows the label of its own cell: L on input 1 and R on input 3. Exactly seven
    // texts also means that nothing was drawn while the menu was being filled.
    EXPECT_EQ (texts, (std::vector<juce::String>{ "QUAD", "IN 1", "L", "IN 2", "IN 3", "R", "IN 4" }));

    // A Shift-click in the list goes to the picker.
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto at = list->cellArea (3).getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    list->mouseDown (juce::MouseEvent (source, at, juce::ModifierKeys (juce::ModifierKeys::shiftModifier), 1.0f, 0.0f,
                                       0.0f, 0.0f, 0.0f, list, list, now, at, now, 1, false));
    // Cell 3 is input 4. Shift adds it to the pair's left side, input 1, so the pair 1/3 becomes a
    // sum.
    EXPECT_EQ (textOf (p.current), "1+4");
}
} // namespace vendrel::appkit::standalone_inputs_held
