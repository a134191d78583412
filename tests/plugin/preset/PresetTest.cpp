/*
 * Checks how presets are read from text, written back and compared. Each setting has a numbered
 * slot in Values, in the order of kKeys: slot 0 is the mode, slot 11 is mix_pct, and an empty slot
 * means that the file did not hold the setting. read returns Values or a Failure, and Kind chooses
 * between strict factory and lenient user reading. The old single decay and tone wait in fields of
 * their own until resolveLegacy moves them into a slot.
 */
#include "plugin/preset/Preset.h"

#include "tests/plugin/preset/ExamplePreset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace reverb::preset
{
namespace
{
using testing::exampleValues;
using testing::kExampleText;

/** The example text with one piece replaced; the piece must be there. */
std::string edited (std::string_view from, std::string_view to, std::string text = kExampleText)
{
    const auto at = text.find (from);
    EXPECT_NE (at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace (at, from.size(), to);
    return text;
}

/** "reads", or the failure's description and the first problem's reason. */
std::string outcome (std::string_view text, Kind kind)
{
    const auto result = read (text, kind);
    if (std::holds_alternative<Values> (result))
        return "reads";
    const auto& failure = std::get<Failure> (result);
    std::string out = failure.describe();
    // Reason 0 means there is no number to add. In the cases below only Refused carries one, as in
    // "Refused mode at 2:8 #2".
    if (failure.problems.front().reason != 0)
        out += " #" + std::to_string (failure.problems.front().reason);
    return out;
}

Values readValues (std::string_view text, Kind kind)
{
    auto result = read (text, kind);
    if (const auto* failure = std::get_if<Failure> (&result))
    {
        // The ASSERT macros need a function that returns void, so the failure is recorded and
        // empty Values go back; the caller runs on with them.
        ADD_FAILURE() << failure->describe() << "\n" << text;
        return {};
    }
    return std::get<Values> (std::move (result));
}

Values only (int slot, double value)
{
    Values v;
    v.values[static_cast<std::size_t> (slot)] = value;
    return v;
}

struct TextCase
{
    const char* label;
    std::string text;
    Kind kind;
    const char* expected;
};
} // namespace

TEST (Preset, ExampleIsWrittenByteForByteAndReadsBack)
{
    EXPECT_EQ (write (exampleValues()), kExampleText);

    for (const auto kind : { Kind::Factory, Kind::User })
    {
        const Values back = readValues (kExampleText, kind);
        EXPECT_EQ (back.name, "Pop Lead Plate");
        EXPECT_EQ (back.values, exampleValues().values); // exact: every decimal converts correctly rounded
        EXPECT_FALSE (back.legacyDecay || back.legacyTone);
    }
}

// The bass_mono case needs two edits: the number goes in before the first header, which makes it a
// root key, and the table is cut out so that the name is not defined twice.
TEST (Preset, EachFailureKindHasItsMessage)
{
    // Positions are line:column, counted from 1. A bad value is reported where it starts: "mix_pct
    // = " takes ten characters, so 150 is at 13:11. An unknown key is reported at the key, a key
    // missing from a group at the group's header. The long text is one comment line of 2^20 + 1
    // bytes and fails at the last one. Slope 8 is within the numeric range but not offered (#3),
    // while 30 is already out of range.
    const TextCase cases[] = {
        { "not TOML", edited ("mix_pct = 46.0", "mix_pct = 46.0 46"), Kind::User, "TrailingCharacters at 13:16" },
        { "too long", std::string (1048577, '#'), Kind::User, "DocumentLimit at 1:1048577" },
        { "out of range", edited ("mix_pct = 46.0", "mix_pct = 150"), Kind::User, "OutOfRange mix_pct at 13:11" },
        { "unknown mode", edited ("\"PLATE\"", "\"hall\""), Kind::User, "Refused mode at 2:8 #2" },
        { "mode in other case", edited ("\"PLATE\"", "\"Hall\""), Kind::Factory, "Refused mode at 2:8 #2" },
        { "mode with a space", edited ("\"PLATE\"", "\"PLATE \""), Kind::User, "Refused mode at 2:8 #2" },
        { "slope not offered", edited ("slope_db_oct = 12", "slope_db_oct = 8"), Kind::User,
          "Refused low_cut.slope_db_oct at 19:16 #3" },
        { "slope past 24", edited ("slope_db_oct = 12", "slope_db_oct = 30"), Kind::User,
          "OutOfRange low_cut.slope_db_oct at 19:16" },
        { "slope as decimal", edited ("slope_db_oct = 12", "slope_db_oct = 12.0"), Kind::User,
          "WrongType low_cut.slope_db_oct at 19:16" },
        { "switch as number", edited ("on = false", "on = 0"), Kind::User, "WrongType bass_mono.on at 27:6" },
        { "number as text", edited ("mix_pct = 46.0", "mix_pct = \"46\""), Kind::User, "WrongType mix_pct at 13:11" },
        { "group not a table",
          edited ("[bass_mono]\non = false\nbelow_hz = 120.0\n", "",
                  edited ("width_pct = 100.0\n", "width_pct = 100.0\nbass_mono = 5\n")),
          Kind::User, "WrongType bass_mono at 15:13" },
        { "group as array of tables", edited ("[low_cut]", "[[low_cut]]"), Kind::User, "WrongType low_cut at 16:1" },
        { "extra key", edited ("width_pct = 100.0\n", "width_pct = 100.0\nlevel = 1\n"), Kind::User,
          "UnknownKey level at 15:1" },
        { "factory without a key", edited ("hz = 250.0\n", ""), Kind::Factory, "Missing low_cut.hz at 16:1" },
        { "name alone", "name = \"x\"\n", Kind::User, "Refused at 1:1 #5" },
        { "empty file", "", Kind::User, "Refused at 1:1 #5" },
        { "empty factory name", edited ("\"Pop Lead Plate\"", "\"\""), Kind::Factory, "Refused name at 1:8 #4" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        EXPECT_EQ (outcome (c.text, c.kind), c.expected);
    }
}

TEST (Preset, FailureListsEveryProblemInOrder)
{
    // mix_pct is present, so it is not in the list. A group that is missing altogether counts as
    // one problem, low_cut, and not one for each of its keys. setup is not listed, because a
    // factory file may leave it out.
    const auto result = read ("mix_pct = 30\n", Kind::Factory);
    ASSERT_TRUE (std::holds_alternative<Failure> (result));
    const auto& problems = std::get<Failure> (result).problems;

    std::vector<std::string> keys;
    for (const auto& p : problems)
    {
        EXPECT_EQ (p.what, "Missing") << p.key;
        keys.push_back (p.key);
    }
    const std::vector<std::string> expected = {
        "name",        "mode",          "plate_decay_s", "hall_decay_s",     "ambience_decay_s", "room_decay_s",
        "predelay_ms", "plate_tone_hz", "hall_tone_hz",  "ambience_tone_hz", "room_tone_hz",     "bass_decay",
        "width_pct",   "low_cut",       "low_pass",      "bass_mono",        "deesser"
    };
    EXPECT_EQ (keys, expected);
    EXPECT_EQ (std::get<Failure> (result).describe(), "Missing name at 1:1");
    EXPECT_EQ (Failure{}.describe(), "");
}

// Factory reading refuses gaps, values under setup and the old single keys, while user reading
// accepts them. Retired keys and numbers out of range fail in both.
TEST (Preset, StrictAndLenientReadingDifferOnlyWhereTheyShould)
{
    struct Case
    {
        const char* label;
        std::string text;
        const char* factory;
        const char* user;
    };
    const std::string setup = "\n[setup]\n";
    const Case cases[] = {
        { "no name", edited ("name = \"Pop Lead Plate\"\n", ""), "Missing name at 1:1", "reads" },
        { "empty name", edited ("\"Pop Lead Plate\"", "\"\""), "Refused name at 1:8 #4", "reads" },
        { "no low cut", edited ("[low_cut]\non = true\nhz = 250.0\nslope_db_oct = 12\n", ""), "Missing low_cut at 1:1",
          "reads" },
        { "setup density", std::string (kExampleText) + setup + "density_pct = 80.0\n",
          "Refused setup.density_pct at 37:15 #1", "reads" },
        { "setup mod", std::string (kExampleText) + setup + "mod_pct = 80.0\n", "Refused setup.mod_pct at 37:11 #1",
          "reads" },
        { "old single decay", edited ("width_pct = 100.0\n", "width_pct = 100.0\ndecay_s = 2.0\n"),
          "UnknownKey decay_s at 15:1", "reads" },
        { "old single tone", edited ("width_pct = 100.0\n", "width_pct = 100.0\ntone_hz = 4000\n"),
          "UnknownKey tone_hz at 15:1", "reads" },
        { "old wet level", std::string (kExampleText) + setup + "wet_level_db = -3.0\n",
          "UnknownKey setup.wet_level_db at 37:1", "reads" },
        { "empty setup", std::string (kExampleText) + setup, "reads", "reads" },
        { "retired voice", std::string (kExampleText) + setup + "voice = \"B\"\n", "UnknownKey setup.voice at 37:1",
          "UnknownKey setup.voice at 37:1" },
        { "retired ducking", std::string (kExampleText) + "\n[ducking]\n", "UnknownKey ducking at 36:2",
          "UnknownKey ducking at 36:2" },
        { "mix out of range", edited ("mix_pct = 46.0", "mix_pct = -1"), "OutOfRange mix_pct at 13:11",
          "OutOfRange mix_pct at 13:11" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        EXPECT_EQ (outcome (c.text, Kind::Factory), c.factory);
        EXPECT_EQ (outcome (c.text, Kind::User), c.user);
    }
}

TEST (Preset, UserFileSetsOnlyWhatItHolds)
{
    const Values mixOnly = readValues ("mix_pct = 30\n", Kind::User);
    for (int i = 0; i < kKeyCount; ++i)
        EXPECT_EQ (mixOnly.values[static_cast<std::size_t> (i)].has_value(), i == 11) << kKeys[i].id;
    EXPECT_EQ (mixOnly.values[11], 30.0);
    EXPECT_EQ (mixOnly.name, "");

    // User reading accepts the old wet_level_db but drops its value, so even text passes here and
    // slot 27 stays empty.
    const Values setup =
        readValues ("[setup]\ndensity_pct = 80\nmod_pct = 150.5\nwet_level_db = \"anything\"\n", Kind::User);
    EXPECT_EQ (setup.values[28], 80.0);
    EXPECT_EQ (setup.values[29], 150.5);
    EXPECT_FALSE (setup.values[27]);
}

TEST (Preset, GroupsMayBeHeaderInlineOrDotted)
{
    // In TOML a header claims the keys that follow it, so the inline and dotted groups must come
    // before [deesser]. A slope is stored as its place in the list of choices: 24 becomes 2.0, not
    // 24.0.
    const Values v = readValues ("low_cut = { on = false, slope_db_oct = 24 }\n"
                                 "bass_mono.below_hz = 80\n"
                                 "[deesser]\n"
                                 "threshold_db = -12.5\n",
                                 Kind::User);
    EXPECT_EQ (v.values[13], 0.0);
    EXPECT_EQ (v.values[15], 2.0);
    EXPECT_EQ (v.values[20], 80.0);
    EXPECT_EQ (v.values[24], -12.5);
}

// read cannot place decay_s or tone_hz at once, since mode may come later in the file or not at
// all; without it the current mode decides. resolveLegacy therefore runs after reading and empties
// both legacy fields.
TEST (Preset, LegacyDecayAndToneGoToThePresetsMode)
{
    struct Case
    {
        const char* label;
        const char* text;
        int currentMode;
        int slot;
        double expected;
    };
    // Decay slots start at 1 and tone slots at 6, each in mode order from PLATE = 0. HALL is 1, so
    // its decay goes to slot 2; current mode 2 sends the tone to slot 8. The target's own range
    // then clamps the value: a decay of 9 becomes 4.0, a tone of 1000 becomes 1500.
    const Case cases[] = {
        { "hall decay", "decay_s = 2.5\nmode = \"HALL\"\n", 0, 2, 2.5 },
        { "clamped to the room decay", "decay_s = 9\nmode = \"ROOM\"\n", 0, 4, 4.0 },
        { "the file's own key wins", "decay_s = 2.5\nmode = \"HALL\"\nhall_decay_s = 3.0\n", 0, 2, 3.0 },
        { "no mode: the current one", "tone_hz = 12000\n", 2, 8, 11000.0 },
        { "mode beats the current one", "tone_hz = 1000\nmode = \"PLATE\"\n", 3, 6, 1500.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        Values v = readValues (c.text, Kind::User);
        resolveLegacy (v, c.currentMode);
        EXPECT_FALSE (v.legacyDecay || v.legacyTone);
        EXPECT_EQ (v.values[static_cast<std::size_t> (c.slot)], c.expected);
        int set = 0;
        for (const auto& slot : v.values)
            set += slot.has_value() ? 1 : 0;
        EXPECT_EQ (set, 1 + (v.values[0] ? 1 : 0)); // the legacy value went to one slot only
    }

    // The legacy keys are checked against ranges of their own before any mode is applied: a tone
    // of 20000 is read, although mode 2 would clamp it to 11000.
    const Values beforeResolving = readValues ("decay_s = 0.25\ntone_hz = 20000\n", Kind::User);
    EXPECT_EQ (beforeResolving.legacyDecay, 0.25);
    EXPECT_EQ (beforeResolving.legacyTone, 20000.0);
    EXPECT_EQ (outcome ("decay_s = 20\nmode = \"HALL\"\n", Kind::User), "OutOfRange decay_s at 1:11");
    EXPECT_EQ (outcome ("tone_hz = 999\n", Kind::User), "OutOfRange tone_hz at 1:11");
}

TEST (Preset, WritesTheCanonicalFormOfEachValue)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* label;
        Values values;
        const char* text;
    };
    Values named;
    named.name = "Say \"hi\"";
    named.values[12] = 50.0;
    // Numbers are clamped to the key's range and rounded to its decimals. -12.25 is an exact tie
    // in binary, so it really tests the rule for halves, and -0.04 must lose its sign when it
    // rounds to zero. Mode is a place in a list: 0.5 rounds to 1, HALL, and 7.0 is clamped to 3,
    // ROOM.
    const Case cases[] = {
        { "nothing", Values{}, "" },
        { "one group key", only (15, 1.0), "[low_cut]\nslope_db_oct = 12\n" },
        { "half up", only (10, 0.805), "bass_decay = 0.81\n" },
        { "no negative zero", only (24, -0.04), "[deesser]\nthreshold_db = 0.0\n" },
        { "negative halves away from zero", only (24, -12.25), "[deesser]\nthreshold_db = -12.3\n" },
        { "mode rounds", only (0, 0.5), "mode = \"HALL\"\n" },
        { "mode clamps", only (0, 7.0), "mode = \"ROOM\"\n" },
        { "slope rounds", only (18, 2.7), "[low_pass]\nslope_db_oct = 24\n" },
        { "switch threshold", only (21, 0.49), "[deesser]\non = false\n" },
        { "clamped", only (11, 150.0), "mix_pct = 100.0\n" },
        { "not a number", only (11, nan), "" },
        { "retired", only (26, 50.0), "" },
        { "setup", only (29, 12.34), "[setup]\nmod_pct = 12.3\n" },
        { "quoted name", named, "name = \"Say \\\"hi\\\"\"\nwidth_pct = 50.0\n" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        EXPECT_EQ (write (c.values), c.text);
    }

    Values withSetup = exampleValues();
    withSetup.values[28] = 80.0;
    withSetup.values[29] = 50.0;
    EXPECT_EQ (write (withSetup), std::string (kExampleText) + "\n[setup]\ndensity_pct = 80.0\nmod_pct = 50.0\n");
}

TEST (Preset, WrittenValuesReadBackToTheSameSpelling)
{
    // The fixed seed repeats the same sequence on each run, so a failing round can be reproduced;
    // the distribution may still give other values with another standard library.
    std::mt19937 random (20240611);
    for (int round = 0; round < 500; ++round)
    {
        Values v;
        v.name = round % 3 == 0 ? "" : "Round " + std::to_string (round);
        for (int i = 0; i < kKeyCount; ++i)
        {
            if (isRetired (kKeys[i]) || random() % 3 == 0)
                continue;
            // Reach a little past both ends, so that clamping is exercised too.
            const double span = kKeys[i].max - kKeys[i].min;
            std::uniform_real_distribution<double> x (kKeys[i].min - 0.1 * span, kKeys[i].max + 0.1 * span);
            v.values[static_cast<std::size_t> (i)] = x (random);
        }
        const std::string text = write (v);
        if (text.empty())
            continue; // nothing chosen this round
        SCOPED_TRACE (text);
        const Values back = readValues (text, Kind::User);
        // differs looks only at the slots its first argument holds, so it takes both directions to
        // show that neither side has an extra setting.
        EXPECT_FALSE (differs (v, back));
        EXPECT_FALSE (differs (back, v));
        EXPECT_EQ (back.name, v.name);
        EXPECT_EQ (write (back), text);
    }
}

// Two values are equal when write would spell them alike: 30.04 and 30.0 both become 30.0, while
// 30.1 stays apart. Mode 1.5 rounds to 2 and 1.4 to 1, so those differ.
TEST (Preset, DiffersComparesAsWritten)
{
    EXPECT_TRUE (differs (only (11, 30.04), only (11, 30.1)));
    EXPECT_FALSE (differs (only (11, 30.04), only (11, 30.0)));
    EXPECT_FALSE (differs (Values{}, only (11, 30.0))); // only b holds it
    EXPECT_TRUE (differs (only (11, 30.0), Values{}));
    EXPECT_FALSE (differs (only (11, 150.0), only (11, 100.0))); // both clamp to 100.0
    EXPECT_FALSE (differs (only (0, 1.4), only (0, 0.6)));       // both HALL
    EXPECT_TRUE (differs (only (0, 1.5), only (0, 1.4)));
    EXPECT_FALSE (differs (only (26, 10.0), only (26, 90.0))); // retired

    // Name and legacy fields do not count; a legacy value matters only once resolveLegacy has put
    // it in a slot.
    Values renamed = exampleValues();
    renamed.name = "Other";
    renamed.legacyDecay = 3.0;
    EXPECT_FALSE (differs (exampleValues(), renamed));
}
} // namespace reverb::preset
