#include "plugin/preset/PresetKeys.h"

#include <cstring>
#include <initializer_list>

namespace reverb::preset
{
bool isRetired (const Key& key) noexcept
{
    for (const char* retired : { "duckon", "duck", "variant" })
        if (std::strcmp (key.id, retired) == 0)
            return true;
    return false;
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
