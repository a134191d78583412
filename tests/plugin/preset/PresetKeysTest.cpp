/*
 * Checks the key table against itself: each row's id leads back to that row, ids and places in the
 * file occur once, and each range has some width.
 */
#include "plugin/preset/PresetKeys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace reverb::preset
{
namespace
{
bool isPerMode (const char* id)
{
    for (const auto& rows : params::kPerMode)
        for (int m = 0; m < params::kModeCount; ++m)
            if (std::strcmp (rows.table[m].id, id) == 0)
                return true;
    return false;
}
} // namespace

TEST (PresetKeys, EveryLiveKeyFeedsOneSettingFromOnePlaceInTheFile)
{
    std::set<std::string> ids;
    std::set<std::string> places;
    int retired = 0;
    for (int i = 0; i < kKeyCount; ++i)
    {
        const Key& key = kKeys[i];
        SCOPED_TRACE (key.id);
        EXPECT_EQ (rowOf (key.id), i);
        EXPECT_TRUE (params::fieldIndexOf (key.id) >= 0 || isPerMode (key.id));
        EXPECT_LT (key.min, key.max);
        EXPECT_EQ (key.kind == ValueKind::Number, key.decimals > 0);
        EXPECT_TRUE (ids.insert (key.id).second);
        // The table name is part of the place, so low_cut.on and bass_mono.on count as two places,
        // while a second low_cut.on would make the insert fail.
        EXPECT_TRUE (places.insert (std::string (key.table) + "." + key.key).second);
        retired += isRetired (key) ? 1 : 0;
    }
    EXPECT_EQ (retired, 3);
    EXPECT_EQ (rowOf ("decay"), -1);
    EXPECT_EQ (rowOf (nullptr), -1);
}
} // namespace reverb::preset
