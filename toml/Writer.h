#pragma once

#include "toml/Table.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace vendrel::toml
{
/** The canonical text of root: one fixed layout, so equal tables give the same bytes. Empty when root cannot be
    written within limits (and for an empty root). Parsing the text with the same limits gives an equal table. */
std::string write (const Table& root, Limits limits);

namespace detail
{
/** Stands in for a table path in the measuring writer: only its length in bytes. */
struct CountText
{
    std::uint64_t length = 0;
};

/** The writer, over its path type: std::string builds the text, CountText only measures it (allocating nothing
    but recursion) with exactly the same rules and limits. One per call; once failed, it stays failed. */
template <typename Path>
struct Writer
{
    using Output = std::conditional_t<std::is_same_v<Path, CountText>, std::uint64_t, std::string>;

    Writer (std::uint64_t documentBytes, std::uint64_t stringBytes) noexcept;

    /** Writes table and its sections; the root has an empty path and depth 0. */
    void table (const Table& table, const Path& path, std::uint64_t depth);

    std::uint64_t documentLimit;
    std::uint64_t stringLimit;
    Output out{};
    std::uint64_t counted = 0;
    bool failed = false;

private:
    void heading (const Path& path, bool isArray);
    void value (const Value& value, std::uint64_t depth, bool multiLine);
    void inlineTable (const Table& table, std::uint64_t depth);
    void scalar (const Value& value, bool multiLine);
    void string (const std::string& text, bool literal, bool multiLine);

    bool count() noexcept;
    bool fits() noexcept;
    bool entryFits (const std::string& key, std::uint64_t depth) noexcept;
    Path childPath (const Path& parent, std::uint64_t parentDepth, std::string_view key) const;
    std::uint64_t length() const noexcept;
    void put (std::string_view piece);
    void putEscaped (char byte);
    void putKey (std::string_view key);
    void putPath (const Path& path);
};

/** Appends key as written: bare when it is non-empty ASCII letters, digits, "_" and "-"; otherwise quoted. */
void keyText (std::string& out, std::string_view key);

/** Appends one byte as it stands inside a basic string, escaped where it must be. */
void escaped (std::string& out, char byte);
} // namespace detail
} // namespace vendrel::toml
