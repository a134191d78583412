#pragma once

#include "toml/Embedded.h"

#include <cstddef>
#include <cstdint>

namespace reverb::factory_index
{
/** One factory preset as shipped: its folder, its source path and its compiled-in document. */
struct Entry
{
    std::uint32_t folder; // index into kFolders
    const char* path;
    const vendrel::toml::embedded::Document* document;
};

constexpr std::size_t kFolderCount = 7;
constexpr std::size_t kEntryCount = 48;

extern const char* const kFolders[kFolderCount];

/** The presets of one folder are contiguous and ordered by file name. */
extern const Entry kEntries[kEntryCount];
} // namespace reverb::factory_index
