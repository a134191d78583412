/*
 * Searches the constant tables by comparing id strings and reduces a raw mode value to an index;
 * it holds no state, and a null or unknown id gives a neutral result instead of an error.
 */
#include "plugin/params/ParamTables.h"

#include <cstring>
#include <initializer_list>

namespace reverb::params
{
int modeIndexOf (double rawMode) noexcept
{
    // Testing from the top down also clamps: 7.0 gives 3, 1.5 gives 2 and -2.0 falls through to 0.
    if (rawMode >= 2.5)
        return 3;
    if (rawMode >= 1.5)
        return 2;
    if (rawMode >= 0.5)
        return 1;
    return 0; // also NaN, whose comparisons are all false
}

float defaultOf (const char* id) noexcept
{
    if (id == nullptr)
        return 0.0f;

    for (const auto& row : kModeDecay)
        if (std::strcmp (row.id, id) == 0)
            return static_cast<float> (row.defaultValue);
    for (const auto& row : kModeTone)
        if (std::strcmp (row.id, id) == 0)
            return static_cast<float> (row.defaultValue);

    // Per-mode ids have no row here, so they must be matched first or they would get 0.
    const int index = fieldIndexOf (id);
    if (index < 0)
        return 0.0f;
    static constexpr ChainParams defaults{};
    return defaults.*kFields[index].member;
}

int fieldIndexOf (const char* id) noexcept
{
    if (id == nullptr)
        return -1;
    for (int i = 0; i < kFieldCount; ++i)
        if (std::strcmp (kFields[i].id, id) == 0)
            return i;
    return -1;
}

bool isRetired (const char* id) noexcept
{
    if (id == nullptr)
        return false;
    for (const char* retired : { "variant", "duck", "duckon" })
        if (std::strcmp (id, retired) == 0)
            return true;
    return false;
}
} // namespace reverb::params
