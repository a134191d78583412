/*
 * Pins the parameter tables: defaults, field rows, retired ids, the rounding of the mode and the
 * ranges of the modes. Two case lists drive the lookups of defaults and modes, while other tests
 * walk kFields and kPerMode themselves, so a row added there is checked without a change here.
 */
#include "plugin/params/ParamTables.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>

namespace reverb::params
{
namespace
{
struct DefaultCase
{
    const char* id;
    float expected;
};

// Ids that no table knows, such as level or the empty one, give 0, as null does. A 0 therefore
// does not tell an unknown id from duck, whose default is 0 too.
constexpr DefaultCase kDefaultCases[] = {
    { "decayplate", 2.0f }, { "decayhall", 3.5f },    { "decayambience", 0.8f },
    { "decayroom", 1.3f },  { "toneplate", 5000.0f }, { "toneroom", 5000.0f },
    { "variant", 3.0f },    { "duck", 0.0f },         { "duckon", 0.0f },
    { "cutslope", 1.0f },   { "deessthr", -45.0f },   { "predelay", 10.0f },
    { "decay", 0.0f },      { "level", 0.0f },        { "", 0.0f },
};

struct ModeCase
{
    double raw;
    int index;
};

// Halves go up, so 0.49 gives 0 and 0.5 gives 1. Beyond the ends the nearest mode is taken: -3
// gives 0, and 17 and infinity give 3.
constexpr ModeCase kModeCases[] = {
    { 0.0, 0 },
    { 0.49, 0 },
    { 0.5, 1 },
    { 1.49, 1 },
    { 1.5, 2 },
    { 2.49, 2 },
    { 2.5, 3 },
    { 17.0, 3 },
    { -3.0, 0 },
    { std::numeric_limits<double>::quiet_NaN(), 0 },
    { std::numeric_limits<double>::infinity(), 3 },
};
} // namespace

TEST (ParamTables, DefaultOfFollowsTheModeTablesThenTheChainDefaults)
{
    for (const auto& c : kDefaultCases)
    {
        SCOPED_TRACE (c.id);
        EXPECT_EQ (defaultOf (c.id), c.expected);
    }
    EXPECT_EQ (defaultOf (nullptr), 0.0f);
}

TEST (ParamTables, FieldIndexOfFindsChainRowsOnly)
{
    EXPECT_EQ (fieldIndexOf ("mode"), 0);
    EXPECT_EQ (fieldIndexOf ("deessthr"), 18);
    EXPECT_EQ (fieldIndexOf ("duckon"), kFieldCount - 1);
    // Ids from the per-mode tables have no chain row, and case matters in the match.
    EXPECT_EQ (fieldIndexOf ("decayplate"), -1);
    EXPECT_EQ (fieldIndexOf ("tonehall"), -1);
    EXPECT_EQ (fieldIndexOf ("Mode"), -1);
    EXPECT_EQ (fieldIndexOf (nullptr), -1);
}

// Every chain setting but the per-mode pair and the de-esser range is reachable through exactly one row.
TEST (ParamTables, FieldsCoverEachChainSettingOnce)
{
    ChainParams record;
    std::set<const float*> seen;
    std::set<std::string> ids;
    for (const auto& field : kFields)
    {
        // insert reports false for an address it already holds, so two rows that point at one
        // member fail here.
        EXPECT_TRUE (seen.insert (&(record.*field.member)).second) << field.id;
        EXPECT_TRUE (ids.insert (field.id).second) << field.id;
    }
    for (const float* unreached : { &record.decay, &record.tone, &record.deessrange })
        EXPECT_EQ (seen.count (unreached), 0u);
    // Dividing the size by that of a float counts the members, which holds as long as the record
    // is floats alone. A new member without a row makes this side larger.
    EXPECT_EQ (seen.size() + 3, sizeof (ChainParams) / sizeof (float));
}

TEST (ParamTables, RetiredIdsAreTheThreeFieldsWithoutAParameter)
{
    int retired = 0;
    for (const auto& field : kFields)
        retired += isRetired (field.id) ? 1 : 0;
    EXPECT_EQ (retired, 3);
    for (const auto* id : { "variant", "duck", "duckon" })
        EXPECT_TRUE (isRetired (id)) << id;
    // The cast gives null the same type as the strings, which the list needs. The message tests
    // for null because a null character pointer cannot be streamed.
    for (const auto* id : { "mode", "decayplate", "level", "", static_cast<const char*> (nullptr) })
        EXPECT_FALSE (isRetired (id)) << (id != nullptr ? id : "null");
}

TEST (ParamTables, ModeIndexRoundsHalvesUpAndTakesNanAsPlate)
{
    for (const auto& c : kModeCases)
    {
        SCOPED_TRACE (c.raw);
        EXPECT_EQ (modeIndexOf (c.raw), c.index);
    }
}

// The migrations clamp a legacy value into the mode's range and fall back to its default: both must make sense.
TEST (ParamTables, EachModeRangeHoldsItsDefaultAndLiesInsideTheLegacyRange)
{
    for (const auto& perMode : kPerMode)
    {
        EXPECT_LE (perMode.legacyMin, perMode.legacyDefault);
        EXPECT_LE (perMode.legacyDefault, perMode.legacyMax);
        for (int m = 0; m < kModeCount; ++m)
        {
            const ModeRow& row = perMode.table[m];
            SCOPED_TRACE (row.id);
            EXPECT_LT (row.min, row.max);
            EXPECT_LE (row.min, row.defaultValue);
            EXPECT_LE (row.defaultValue, row.max);
            EXPECT_GE (row.min, perMode.legacyMin);
            EXPECT_LE (row.max, perMode.legacyMax);
            EXPECT_EQ (fieldIndexOf (row.id), -1);
        }
    }
}
} // namespace reverb::params
