#pragma once

#include "toml/Table.h"

#include <cstdint>

namespace vendrel::toml::corpus
{
/** Limits every corpus document is written and parsed with: those of the preset files. */
constexpr Limits kLimits{ 1048576, 65536 };

/** A document the writer can write within kLimits, picked deterministically by seed: keys and strings that need
    quoting and escapes, every number edge, homogeneous arrays, inline and header tables, arrays of tables with
    mixed inline flags, and now and then a path 16 parts deep. */
Table document (std::uint32_t seed);
} // namespace vendrel::toml::corpus
