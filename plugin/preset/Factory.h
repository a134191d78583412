#pragma once

#include "plugin/preset/Preset.h"

#include <cstdint>
#include <string>
#include <vector>

namespace reverb::preset
{
/** One factory preset. */
struct Factory
{
    std::uint32_t folder = 0; // index into factoryFolders()
    std::string path;         // its source path, recorded as the preset's file
    Values values;
};

/** The factory presets in shipping order, read strictly from the compiled-in documents on the first call (thread-safe);
    unchanged afterwards. */
const std::vector<Factory>& factory();

/** The seven folder names, indexed by Factory::folder. */
const std::vector<std::string>& factoryFolders();
} // namespace reverb::preset
