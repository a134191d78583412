/*
 * Checks how StandaloneInputs turns remembered text into input choices, and how it describes those
 * choices to the user. The recall tests pass in a config, a memory bound to a map and a stub
 * processor, then compare three results: the returned flag, the choices filled in and the text
 * left in the map. The flag is true when at least one slot had no readable stored text and so took
 * a default. The remaining tests cover the wording of a choice and the help for each way of
 * clicking.
 */
#include "standalone/inputs/StandaloneInputs.h"

#include "tests/support/StubProcessor.h"

#include <gtest/gtest.h>

#include <map>

namespace vendrel::appkit::standalone_inputs_held
{
namespace
{
using Clicks = StandaloneInputs::Clicks;

/** A settings file in a map, with the memory bound to it. */
struct MapMemory
{
    // Both functions capture this, so a copied or moved MapMemory would still read and write the
    // map of the object it came from.
    MapMemory()
    {
        // The count check keeps a lookup from inserting an empty entry, which would upset the
        // comparison of the whole map.
        memory.read = [this] (const std::string& key) { return stored.count (key) ? stored[key] : std::string(); };
        memory.write = [this] (const std::string& key, const std::string& value) { stored[key] = value; };
    }

    std::map<std::string, std::string> stored;
    InputMemory memory;
};

// The two slots differ in their way of clicking, so their defaults differ too: a single input for
// Mic, a pair for Keys.
StandaloneInputs::Config twoSlots()
{
    StandaloneInputs::Config config;
    config.slots = { { "Mic", Clicks::sumOnly, {} }, { "Keys", Clicks::pairSides, {} } };
    return config;
}
} // namespace

TEST (StandaloneInputs, RecallStoresDefaultsForAnInterfaceSeenForTheFirstTime)
{
    testing_support::StubProcessor processor;
    MapMemory map;
    std::vector<InputChoice> choices;

    EXPECT_TRUE (StandaloneInputs::recall (twoSlots(), map.memory, "Scarlett", processor, 0xf, 4, choices));
    const std::vector<InputChoice> defaults = { { InputChoice::single, 0, 0 }, { InputChoice::pair, 0, 1 } };
    EXPECT_EQ (choices, defaults);
    // Keys join the interface and slot names with no separator. Stored numbers count from 1 while
    // the choices count from 0, so the pair { 0, 1 } is written as "1/2".
    const std::map<std::string, std::string> written = { { "inputOf ScarlettMic", "1" },
                                                         { "inputOf ScarlettKeys", "1/2" } };
    EXPECT_EQ (map.stored, written);

    // The second time round the interface is known: nothing is new and nothing is written.
    map.stored["inputOf ScarlettKeys"] = "3/4";
    EXPECT_FALSE (StandaloneInputs::recall (twoSlots(), map.memory, "Scarlett", processor, 0xf, 4, choices));
    EXPECT_EQ (choices[1], (InputChoice{ InputChoice::pair, 2, 3 }));
    EXPECT_EQ (map.stored["inputOf ScarlettKeys"], "3/4");
}

TEST (StandaloneInputs, RecallKeepsEachInterfaceAndSlotApart)
{
    testing_support::StubProcessor processor;
    MapMemory map;
    map.stored = { { "inputOf ScarlettMic", "2" }, { "inputOf ScarlettKeys", "3/4" }, { "inputOf BuiltinMic", "1+2" } };

    std::vector<InputChoice> choices;
    // One new slot is enough for true, though Mic was already stored.
    EXPECT_TRUE (StandaloneInputs::recall (twoSlots(), map.memory, "Builtin", processor, 0x3, 2, choices));
    EXPECT_EQ (choices[0], (InputChoice{ InputChoice::summed, 0, 1 }));
    EXPECT_EQ (choices[1], (InputChoice{ InputChoice::pair, 0, 1 })); // only this slot was new
    EXPECT_EQ (map.stored["inputOf BuiltinKeys"], "1/2");

    EXPECT_FALSE (StandaloneInputs::recall (twoSlots(), map.memory, "Scarlett", processor, 0xf, 4, choices));
    EXPECT_EQ (choices[0], (InputChoice{ InputChoice::single, 1, 0 }));
    EXPECT_EQ (choices[1], (InputChoice{ InputChoice::pair, 2, 3 }));
}

TEST (StandaloneInputs, RecallReplacesAStoredTextThatDoesNotRead)
{
    testing_support::StubProcessor processor;
    MapMemory map;
    // The spaces matter: "1+2" without them is read as a sum in the test above.
    map.stored = { { "inputOf Scarlett", "1 + 2" } };
    std::vector<InputChoice> choices;

    // The default config yields one choice, stored under the interface name alone.
    EXPECT_TRUE (StandaloneInputs::recall ({}, map.memory, "Scarlett", processor, 0xf, 4, choices));
    EXPECT_EQ (choices, std::vector<InputChoice> (1));
    EXPECT_EQ (map.stored["inputOf Scarlett"], "1");
}

TEST (StandaloneInputs, RecallAsksTheDefaultChooserWithTheInterfaceItSees)
{
    testing_support::StubProcessor processor;
    MapMemory map;
    auto config = twoSlots();
    std::vector<std::tuple<int, std::uint64_t, int>> asked;
    config.defaultChooser = [&] (juce::AudioProcessor& p, int slot, std::uint64_t mask, int count)
    {
        EXPECT_EQ (&p, &processor);
        asked.emplace_back (slot, mask, count);
        // Returning the slot as the first input makes each answer distinct: slot 1 gives { summed,
        // 1, 5 }, stored as "2+6".
        return InputChoice{ InputChoice::summed, slot, 5 };
    };

    std::vector<InputChoice> choices (5); // resized to the slots
    EXPECT_TRUE (StandaloneInputs::recall (config, map.memory, "Octo", processor, 0xff, 8, choices));
    EXPECT_EQ (asked, (std::vector<std::tuple<int, std::uint64_t, int>>{ { 0, 0xff, 8 }, { 1, 0xff, 8 } }));
    EXPECT_EQ (choices.size(), 2u);
    EXPECT_EQ (map.stored["inputOf OctoKeys"], "2+6");
}

TEST (StandaloneInputs, RecallWithoutStorageGivesDefaultsEveryTime)
{
    testing_support::StubProcessor processor;
    const InputMemory nowhere;
    std::vector<InputChoice> choices;
    EXPECT_TRUE (StandaloneInputs::recall (twoSlots(), nowhere, "Scarlett", processor, 0xf, 4, choices));
    // Nothing was kept from the first call, so the interface counts as new again.
    EXPECT_TRUE (StandaloneInputs::recall (twoSlots(), nowhere, "Scarlett", processor, 0xf, 4, choices));
    EXPECT_EQ (choices[1], (InputChoice{ InputChoice::pair, 0, 1 }));

    StandaloneInputs::Config none;
    // A default config already has a slot, so it must be cleared to test having none.
    none.slots.clear();
    EXPECT_FALSE (StandaloneInputs::recall (none, nowhere, "Scarlett", processor, 0xf, 4, choices));
    // The two choices left by the earlier calls must be gone.
    EXPECT_TRUE (choices.empty());
}

TEST (StandaloneInputs, WordsNameTheRoutedInputs)
{
    EXPECT_EQ (StandaloneInputs::words ({ InputChoice::single, 2, 0 }), "IN 3");
    EXPECT_EQ (StandaloneInputs::words ({ InputChoice::summed, 0, 1 }), "IN 1 + IN 2");
    EXPECT_EQ (StandaloneInputs::words ({ InputChoice::pair, 0, 1 }), "IN 1, IN 2");
    // A pair keeps its left and right order even when the left number is higher; index 63 is the
    // top bit of a 64-bit mask.
    EXPECT_EQ (StandaloneInputs::words ({ InputChoice::pair, 63, 62 }), "IN 64, IN 63");
}

TEST (StandaloneInputs, HelpExplainsEachWayOfClicking)
{
    const juce::String sum ("Shift-click adds a second input: the two summed");
    EXPECT_EQ (StandaloneInputs::helpFor (Clicks::sumOnly), juce::StringArray (sum));
    EXPECT_EQ (StandaloneInputs::helpFor (Clicks::sumOrPair),
               juce::StringArray (sum, "Alt-click adds it as the right side of a stereo pair"));
    EXPECT_EQ (StandaloneInputs::helpFor (Clicks::pairSides),
               juce::StringArray ("Click: the left side's input, Shift-click: the right side's"));
    // A value cast from outside the named ways gets the same help as sumOnly.
    EXPECT_EQ (StandaloneInputs::helpFor ((Clicks) 7), juce::StringArray (sum));
}
} // namespace vendrel::appkit::standalone_inputs_held
