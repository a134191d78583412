#pragma once

#include "toml/Parser.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vendrel::toml::testing
{
constexpr Limits kPresetLimits{ 1048576, 65536 };

inline std::string describe (const Error& e)
{
    return std::string (nameOf (e.code)) + " at " + std::to_string (e.line) + ":" + std::to_string (e.column);
}

/** The parsed table; a parse error fails the calling test, naming the error, and gives an empty table. */
inline Table parsed (std::string_view text, Limits limits = kPresetLimits, std::uint32_t source = 0)
{
    auto result = parse (text, source, limits);
    if (const auto* error = std::get_if<Error> (&result))
    {
        ADD_FAILURE() << "refused with " << describe (*error) << ":\n" << text;
        return {};
    }
    return std::get<Table> (std::move (result));
}

/** "accepted", or the error's name and position. */
inline std::string outcome (std::string_view text, Limits limits = kPresetLimits)
{
    const auto result = parse (text, 0, limits);
    if (const auto* error = std::get_if<Error> (&result))
        return describe (*error);
    return "accepted";
}
} // namespace vendrel::toml::testing
