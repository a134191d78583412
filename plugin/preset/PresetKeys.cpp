/*
 * Finds schema rows by id and leaves retirement to the parameter tables, so that presets and
 * parameters agree on it.
 */
#include "plugin/preset/PresetKeys.h"

#include <cstring>

namespace reverb::preset
{
bool isRetired (const Key& key) noexcept
{
    return params::isRetired (key.id);
}

int rowOf (const char* id) noexcept
{
    if (id == nullptr)
        return -1;
    for (int i = 0; i < kKeyCount; ++i)
        if (std::strcmp (kKeys[i].id, id) == 0)
            return i;
    return -1;
}
} // namespace reverb::preset
