/*
 * Holds the built-in presets to a sheet of expected values, kRows, and to the text they are
 * written as. slotsOf expands a row into a full set of slots that can be compared with a preset in
 * one go, and write and read carry each preset to text and back. The last test compares the
 * embedded documents with a parse of that text, down to lines and columns. Position ties it all
 * together: row i, factory preset i and index entry i have to be the same preset.
 */
#include "plugin/preset/Factory.h"

#include "plugin/preset/FactoryIndex.h"
#include "tests/plugin/preset/ExamplePreset.h"
#include "toml/Parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace reverb::preset
{
namespace
{
/** One factory preset as the product sheet lists it: only its own mode's decay and tone; slopes in dB/octave. */
struct Row
{
    // Folder, slash and file name; the folder part has to match the name that the preset's folder
    // number stands for.
    const char* path;
    const char* name;
    // Index into kModeDecay and kModeTone, choosing the one decay and the one tone that this row
    // sets.
    int mode;
    double decay;
    double tone;
    double predelay;
    double bass;
    double mix;
    double width;
    // The low cut has no switch of its own here, unlike the low pass, because slotsOf turns it on
    // for every row.
    double lowCut;
    int lowCutSlope;
    bool lowPassOn;
    double lowPass;
    int lowPassSlope;
    bool monoOn;
    double monoBelow;
    bool deessOn;
    double deessLow;
    double deessHigh;
    double deessThreshold;
};

// clang-format off
const Row kRows[] = {
    { "Vocal/01-pop-lead-plate.toml", "Pop Lead Plate", 0, 1.6, 9000, 70, 0.8, 46, 100, 250, 12, true, 16000, 6, false, 120, true, 5000, 10000, -42 },
    { "Vocal/02-rock-lead-plate.toml", "Rock Lead Plate", 0, 1.2, 6000, 30, 0.9, 46, 100, 200, 12, true, 12000, 6, false, 120, true, 4500, 9000, -42 },
    { "Vocal/03-ballad-lead-hall.toml", "Ballad Lead Hall", 1, 2.4, 2800, 40, 1, 47, 100, 180, 12, false, 8000, 12, false, 120, true, 5000, 10000, -42 },
    { "Vocal/04-metal-lead-tight-plate.toml", "Metal Lead Tight Plate", 0, 1, 5000, 20, 0.6, 46, 100, 300, 24, true, 8000, 12, false, 120, true, 4000, 9000, -42 },
    { "Vocal/05-backing-vocals-set-back.toml", "Backing Vocals (set back)", 0, 2, 5000, 10, 0.8, 57, 100, 300, 12, true, 9000, 12, false, 120, true, 5000, 10000, -42 },
    { "Vocal/06-airy-female-lead.toml", "Airy Female Lead", 0, 2, 12000, 90, 0.7, 46, 100, 400, 12, false, 8000, 12, false, 120, true, 6000, 12000, -42 },
    { "Vocal/07-upfront-dry-room.toml", "Upfront (dry room)", 2, 0.5, 5000, 0, 0.8, 46, 100, 150, 12, true, 10000, 12, false, 120, true, 5000, 9000, -42 },
    { "Guitar Electric/01-clean-plate.toml", "Clean Plate", 0, 1.8, 5000, 15, 0.9, 44, 100, 180, 12, true, 10000, 6, false, 120, false, 5000, 9000, -45 },
    { "Guitar Electric/02-clean-ambient-swell.toml", "Clean Ambient / Swell", 0, 7, 7000, 30, 0.8, 67, 100, 200, 12, true, 14000, 6, false, 120, false, 5000, 9000, -45 },
    { "Guitar Electric/03-crunch-rhythm-room.toml", "Crunch Rhythm Room", 3, 0.8, 7000, 5, 0.8, 31, 100, 200, 12, false, 8000, 12, false, 120, false, 5000, 9000, -45 },
    { "Guitar Electric/04-high-gain-rhythm-tight.toml", "High-Gain Rhythm (tight)", 2, 0.3, 5000, 0, 0.5, 18, 70, 300, 24, true, 5000, 12, false, 120, false, 5000, 9000, -45 },
    { "Guitar Electric/05-lead-solo.toml", "Lead / Solo", 0, 2, 6000, 65, 0.8, 40, 100, 300, 12, true, 9000, 12, false, 120, false, 5000, 9000, -45 },
    { "Guitar Electric/06-ballad-lead-hall.toml", "Ballad Lead Hall", 1, 3, 3200, 35, 0.9, 46, 100, 250, 12, false, 8000, 12, false, 120, false, 5000, 9000, -45 },
    { "Guitar Electric/07-cab-in-a-room-tight-studio.toml", "Cab in a Room - Tight Studio", 3, 0.4, 8000, 0, 0.8, 39, 80, 100, 12, false, 8000, 12, true, 150, false, 5000, 9000, -45 },
    { "Guitar Electric/08-cab-in-a-room-live-room.toml", "Cab in a Room - Live Room", 3, 1.1, 7000, 10, 1, 43, 100, 120, 12, false, 8000, 12, true, 150, false, 5000, 9000, -45 },
    { "Guitar Acoustic/01-strumming-in-a-band.toml", "Strumming in a Band", 3, 0.8, 7000, 10, 0.7, 31, 100, 300, 12, false, 8000, 12, false, 120, false, 5000, 9000, -45 },
    { "Guitar Acoustic/02-fingerpicking-solo.toml", "Fingerpicking Solo", 0, 2, 8000, 30, 0.9, 44, 100, 120, 12, true, 16000, 6, false, 120, false, 5000, 9000, -45 },
    { "Guitar Acoustic/03-nylon-classical.toml", "Nylon / Classical", 1, 2, 3500, 15, 1, 48, 100, 80, 12, false, 8000, 12, false, 120, false, 5000, 9000, -45 },
    { "Guitar Acoustic/04-singer-songwriter.toml", "Singer-Songwriter", 0, 1.4, 5500, 25, 0.9, 39, 100, 160, 12, true, 11000, 6, false, 120, true, 5000, 9000, -42 },
    { "Guitar Acoustic/05-piezo-di-in-a-room.toml", "Piezo / DI in a Room", 2, 0.6, 5000, 0, 0.8, 33, 100, 150, 12, true, 8000, 12, false, 120, false, 5000, 9000, -45 },
    { "Drums/01-snare-rock.toml", "Snare Rock", 0, 1.3, 6000, 20, 0.8, 53, 100, 250, 12, true, 12000, 6, false, 120, false, 5000, 9000, -45 },
    { "Drums/02-snare-pop.toml", "Snare Pop", 0, 1.3, 10000, 20, 0.8, 55, 100, 300, 12, false, 8000, 12, false, 120, false, 5000, 9000, -45 },
    { "Drums/03-snare-metal.toml", "Snare Metal", 0, 0.9, 5000, 15, 0.6, 48, 100, 250, 24, true, 8000, 12, false, 120, false, 5000, 9000, -45 },
    { "Drums/04-kick-rock.toml", "Kick Rock", 3, 0.5, 7000, 0, 0.5, 31, 50, 120, 24, true, 6000, 12, true, 200, false, 5000, 9000, -45 },
    { "Drums/05-kick-pop.toml", "Kick Pop", 2, 0.3, 5000, 0, 0.5, 21, 40, 180, 24, true, 8000, 12, true, 250, false, 5000, 9000, -45 },
    { "Drums/06-kick-metal-click-air.toml", "Kick Metal (click air)", 2, 0.3, 5000, 0, 0.5, 15, 30, 400, 24, true, 10000, 12, false, 120, false, 5000, 9000, -45 },
    { "Drums/07-toms.toml", "Toms", 3, 1.3, 7000, 10, 0.7, 48, 100, 150, 12, false, 8000, 12, true, 150, false, 5000, 9000, -45 },
    { "Drums/08-room-for-close-mics.toml", "Room for Close Mics", 3, 0.7, 8000, 0, 0.8, 52, 100, 100, 12, true, 8000, 6, true, 150, false, 5000, 9000, -45 },
    { "Drums/09-claps-percussion-pop.toml", "Claps / Percussion (pop)", 0, 1, 12000, 0, 0.7, 57, 100, 400, 12, false, 8000, 12, false, 120, false, 5000, 9000, -45 },
    { "Drums/10-kit-rock.toml", "Kit Rock", 3, 1, 7000, 8, 0.7, 40, 100, 200, 12, true, 7000, 12, true, 200, false, 5000, 9000, -45 },
    { "Drums/11-kit-pop.toml", "Kit Pop", 2, 0.5, 5000, 0, 0.7, 28, 90, 250, 12, true, 9000, 12, true, 200, false, 5000, 9000, -45 },
    { "Drums/12-kit-metal.toml", "Kit Metal", 3, 0.5, 7000, 0, 0.5, 31, 80, 300, 24, true, 6000, 12, false, 120, false, 5000, 9000, -45 },
    { "Drums/13-kit-ballad.toml", "Kit Ballad", 1, 2.2, 2800, 0, 0.8, 51, 100, 300, 12, true, 7000, 12, false, 120, false, 5000, 9000, -45 },
    { "Bass/01-bass-room-mono-lows.toml", "Bass Room (mono lows)", 3, 0.5, 5000, 0, 0.5, 28, 60, 120, 24, true, 5000, 12, true, 300, false, 5000, 9000, -45 },
    { "Bass/02-fretless-ballad-bass.toml", "Fretless / Ballad Bass", 0, 1.6, 5000, 35, 0.6, 43, 100, 200, 24, true, 6000, 12, true, 300, false, 5000, 9000, -45 },
    { "Voice-over/01-youtube-talking-head.toml", "YouTube Talking Head", 2, 0.4, 5000, 0, 0.8, 17, 60, 200, 12, true, 8000, 12, false, 120, true, 5000, 9000, -42 },
    { "Voice-over/02-podcast.toml", "Podcast", 2, 0.3, 5000, 0, 0.8, 13, 30, 250, 12, true, 7000, 12, false, 120, true, 5000, 9000, -42 },
    { "Voice-over/03-audiobook-barely-there.toml", "Audiobook (barely there)", 2, 0.3, 5000, 0, 0.8, 10, 0, 250, 12, true, 6000, 12, false, 120, true, 5000, 9000, -42 },
    { "Voice-over/04-documentary-narration.toml", "Documentary / Narration", 3, 0.6, 7000, 5, 0.8, 23, 70, 180, 12, true, 7000, 12, false, 120, true, 5000, 9000, -42 },
    { "Voice-over/05-flashback-inner-voice-effect.toml", "Flashback / Inner Voice (effect)", 1, 1.8, 2800, 35, 0.8, 47, 100, 250, 12, false, 8000, 12, false, 120, true, 5000, 9000, -42 },
    { "FX/01-ballad-fx1-short-plate.toml", "Ballad FX1 - Short Plate", 0, 1.4, 6000, 20, 0.9, 100, 100, 250, 12, true, 12000, 6, false, 120, false, 5000, 9000, -45 },
    { "FX/02-ballad-fx2-long-hall.toml", "Ballad FX2 - Long Hall", 1, 3, 2800, 40, 1, 100, 100, 200, 12, false, 8000, 12, false, 120, true, 5000, 9000, -45 },
    { "FX/03-classic-rock-fx1-live-room.toml", "Classic Rock FX1 - Live Room", 3, 0.9, 8000, 5, 1, 100, 100, 120, 12, false, 8000, 12, true, 120, false, 5000, 9000, -45 },
    { "FX/04-classic-rock-fx2-long-plate.toml", "Classic Rock FX2 - Long Plate", 0, 2.4, 5500, 10, 1, 100, 100, 300, 12, true, 10000, 6, false, 120, true, 5000, 9000, -45 },
    { "FX/05-modern-fx1-tight-air.toml", "Modern FX1 - Tight Air", 2, 0.6, 5000, 0, 0.8, 100, 100, 200, 12, true, 10000, 12, false, 120, false, 5000, 9000, -45 },
    { "FX/06-modern-fx2-long-bright-plate.toml", "Modern FX2 - Long Bright Plate", 0, 1.8, 9000, 80, 0.8, 100, 100, 300, 24, true, 16000, 6, false, 120, true, 5000, 10000, -45 },
    { "FX/07-metal-fx1-snap-plate.toml", "Metal FX1 - Snap Plate", 0, 0.9, 5000, 15, 0.6, 100, 100, 250, 24, true, 8000, 12, false, 120, false, 5000, 9000, -45 },
    { "FX/08-metal-fx2-lead-hall.toml", "Metal FX2 - Lead Hall", 1, 2.4, 3500, 50, 0.6, 100, 100, 400, 24, false, 8000, 12, false, 120, true, 4000, 9000, -45 },
};
// clang-format on

double slopeIndexOf (int dbPerOctave)
{
    // The parameter holds a place in the list 6, 12, 24, so the sheet's 12 becomes 1. Any other
    // slope gives -1, which is none of those places, so a slip in a row shows up as a mismatch.
    return dbPerOctave == 6 ? 0.0 : dbPerOctave == 12 ? 1.0 : dbPerOctave == 24 ? 2.0 : -1.0;
}

/** The 25 slots a row sets; the modes it does not use rest at their parameters' defaults. */
std::array<std::optional<double>, kKeyCount> slotsOf (const Row& r)
{
    // Slots begin empty, and those not set below stay so, which matters to the comparison: a
    // preset that fills an extra slot is not equal. The mode, 4 decays, 4 tones and the 16 entries
    // of the list make up the 25.
    std::array<std::optional<double>, kKeyCount> s;
    s[0] = r.mode;
    // For the third row, mode 1 with decay 2.4 and tone 2800, decayhall becomes 2.4 and tonehall
    // 2800. The plate, ambience and room decays take 2.0, 0.8 and 1.3 from the table.
    for (int m = 0; m < params::kModeCount; ++m)
    {
        s[static_cast<std::size_t> (rowOf (params::kModeDecay[m].id))] =
            m == r.mode ? r.decay : params::kModeDecay[m].defaultValue;
        s[static_cast<std::size_t> (rowOf (params::kModeTone[m].id))] =
            m == r.mode ? r.tone : params::kModeTone[m].defaultValue;
    }
    // The slots are doubles, so switches go in as 1 or 0 and slopes as their index.
    const std::pair<const char*, double> rest[] = {
        { "predelay", r.predelay },
        { "bass", r.bass },
        { "mix", r.mix },
        { "width", r.width },
        { "cuton", 1.0 },
        { "lowcut", r.lowCut },
        { "cutslope", slopeIndexOf (r.lowCutSlope) },
        { "lpfon", r.lowPassOn ? 1.0 : 0.0 },
        { "lpf", r.lowPass },
        { "lpfslope", slopeIndexOf (r.lowPassSlope) },
        { "monoon", r.monoOn ? 1.0 : 0.0 },
        { "monobass", r.monoBelow },
        { "deesson", r.deessOn ? 1.0 : 0.0 },
        { "deesslo", r.deessLow },
        { "deesshi", r.deessHigh },
        { "deessthr", r.deessThreshold },
    };
    for (const auto& [id, value] : rest)
        s[static_cast<std::size_t> (rowOf (id))] = value;
    return s;
}

vendrel::toml::Table embeddedTable (std::size_t index)
{
    // Turns the embedded document into a plain Table, the type the parser gives, so that the two
    // can be compared. The 1 passed along is the source number that turns up in the positions, as
    // the last test checks.
    const auto root = vendrel::toml::embedded::rootOf (*factory_index::kEntries[index].document);
    return vendrel::toml::embedded::detail::table (root, 1, 0);
}

// Every position of a and b, in step; the tables must already be equal.
void expectSamePositions (const vendrel::toml::Table& a, const vendrel::toml::Table& b, const std::string& path)
{
    // Just lines and columns are compared; the caller looks at the source number of the embedded
    // table itself.
    EXPECT_EQ (a.position.line, b.position.line) << path;
    EXPECT_EQ (a.position.column, b.position.column) << path;
    // Stops at this level when the counts differ, because b is read below with indexes taken from
    // a.
    ASSERT_EQ (a.entries.size(), b.entries.size()) << path;
    for (std::size_t i = 0; i < a.entries.size(); ++i)
    {
        const auto& x = a.entries[i];
        const auto& y = b.entries[i];
        // The path grows with each level, so a mismatch is reported as low_cut.hz and not just as
        // hz.
        const std::string at = path + x.key;
        EXPECT_EQ (x.key, y.key) << at;
        EXPECT_EQ (x.keyPosition.line, y.keyPosition.line) << at;
        EXPECT_EQ (x.keyPosition.column, y.keyPosition.column) << at;
        EXPECT_EQ (x.value.position.line, y.value.position.line) << at;
        EXPECT_EQ (x.value.position.column, y.value.position.column) << at;
        // std::get throws when y holds something other than a table, which is why the walk relies
        // on tables already found equal.
        if (const auto* sub = std::get_if<vendrel::toml::Table> (&x.value.data))
            expectSamePositions (*sub, std::get<vendrel::toml::Table> (y.value.data), at + ".");
    }
}
} // namespace

TEST (Factory, FoldersHoldTheirPresetsInOrder)
{
    const auto& list = factory();
    ASSERT_EQ (list.size(), 48u);
    EXPECT_EQ (factoryFolders(), (std::vector<std::string>{ "Vocal", "Guitar Electric", "Guitar Acoustic", "Drums",
                                                            "Bass", "Voice-over", "FX" }));

    std::vector<int> counts (factoryFolders().size(), 0);
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        // Guards the uses of this number as an index, into the folder names and into counts.
        ASSERT_LT (list[i].folder, counts.size());
        if (i > 0)
        {
            EXPECT_LE (list[i - 1].folder, list[i].folder) << "folders are contiguous";
        }
        // Searching backwards from position 0 can match at the start alone, so this tests for a
        // prefix. The slash keeps a folder from matching a longer name that begins the same way.
        EXPECT_EQ (list[i].path.rfind (factoryFolders()[list[i].folder] + "/", 0), 0u) << list[i].path;
        ++counts[list[i].folder];
    }
    // In the order of the folder names above; together they make the 48.
    EXPECT_EQ (counts, (std::vector<int>{ 7, 8, 5, 13, 2, 5, 8 }));
    EXPECT_EQ (list.front().values.name, "Pop Lead Plate");
    EXPECT_EQ (factoryFolders()[list.front().folder], "Vocal");
    // Compares addresses: a second call must return the same list, so references taken from the
    // first stay good.
    EXPECT_EQ (&factory(), &list); // built once
}

TEST (Factory, EveryPresetIsItsRowOfTheSheet)
{
    const auto& list = factory();
    // The loop reads kRows with the list's index, so unequal lengths have to stop the test here.
    ASSERT_EQ (list.size(), std::size (kRows));
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        SCOPED_TRACE (kRows[i].path);
        EXPECT_EQ (list[i].path, kRows[i].path);
        EXPECT_EQ (list[i].values.name, kRows[i].name);
        // Whole arrays are compared exactly, so a slot left empty does not equal one that holds
        // the parameter's default.
        EXPECT_EQ (list[i].values.values, slotsOf (kRows[i]));
        // Decay and tone stand in the slots of the four modes, so the single legacy values must be
        // absent.
        EXPECT_FALSE (list[i].values.legacyDecay || list[i].values.legacyTone);
    }
}

TEST (Factory, EveryPresetSetsTheTwentyFiveValuesWithinRange)
{
    for (const auto& preset : factory())
    {
        SCOPED_TRACE (preset.path);
        for (int i = 0; i < kKeyCount; ++i)
        {
            const auto& slot = preset.values.values[static_cast<std::size_t> (i)];
            // The first 25 keys have to be filled and those after them empty. The assertion ends
            // the test at the first key that breaks this and names it.
            ASSERT_EQ (slot.has_value(), i < 25) << kKeys[i].id;
            if (slot)
            {
                EXPECT_GE (*slot, kKeys[i].min) << kKeys[i].id;
                EXPECT_LE (*slot, kKeys[i].max) << kKeys[i].id;
            }
        }
    }
}

TEST (Factory, EveryPresetWritesAndReadsBackUnchanged)
{
    // Pins the text itself. The round trip below would still pass if writer and reader changed in
    // the same way, while files written earlier could no longer be read.
    EXPECT_EQ (write (factory().front().values), testing::kExampleText);
    for (const auto& preset : factory())
    {
        SCOPED_TRACE (preset.path);
        const std::string text = write (preset.values);
        // The same text has to be accepted as a factory preset and as a user's, with equal values
        // from both.
        for (const auto kind : { Kind::Factory, Kind::User })
        {
            const auto back = read (text, kind);
            // The message is put together when the assertion fails and not before. On success
            // std::get<Failure> would throw, since back then holds Values.
            ASSERT_TRUE (std::holds_alternative<Values> (back)) << std::get<Failure> (back).describe();
            EXPECT_EQ (std::get<Values> (back).name, preset.values.name);
            EXPECT_EQ (std::get<Values> (back).values, preset.values.values);
        }
    }
}

TEST (Factory, DocumentsStandWhereTheirSourceTextPutsThem)
{
    for (std::size_t i = 0; i < factory_index::kEntryCount; ++i)
    {
        SCOPED_TRACE (factory_index::kEntries[i].path);
        const auto embedded = embeddedTable (i);
        // The text is written anew from the preset's values, so the positions agree just when the
        // embedded document's source is laid out as write lays it out, key order and blank lines
        // included.
        const auto parsed = vendrel::toml::parse (write (factory()[i].values), 0, { 1048576, 65536 });
        ASSERT_TRUE (std::holds_alternative<vendrel::toml::Table> (parsed));
        const auto& text = std::get<vendrel::toml::Table> (parsed);
        ASSERT_EQ (embedded, text);
        expectSamePositions (embedded, text, "");
        // The walk leaves source numbers out, so they are checked here at two places, the root
        // table and its last value.
        EXPECT_EQ (embedded.position.source, 1u);
        EXPECT_EQ (embedded.entries.back().value.position.source, 1u);
    }
}
} // namespace reverb::preset
