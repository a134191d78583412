#pragma once

#include "toml/Table.h"

#include <cstdint>
#include <optional>

namespace vendrel::toml::embedded
{
/** One value of a compiled-in document. Node 0 is the root table; the children of a container are consecutive
    nodes. Plain constant data, so that a document needs no parsing when the program starts. */
struct Node
{
    std::uint8_t kind = 0;         // 0 string, 1 integer, 2 decimal, 3 boolean, 4 array, 5 table, 6 array of tables
    std::uint8_t isInline = 0;     // tables: 1 when written in braces
    std::uint8_t literal = 0;      // strings: 1 for a multi-line literal string
    std::uint8_t scale = 0;        // decimals
    std::uint8_t negativeZero = 0; // decimals
    std::int64_t value = 0;        // integer, decimal mantissa, or boolean (non-zero is true)
    std::uint32_t keyPool = 0;     // key text: pool, byte offset, length (0 for the root and array elements)
    std::uint32_t keyOffset = 0;
    std::uint32_t keyLength = 0;
    std::uint32_t stringPool = 0; // string text: pool, byte offset, length
    std::uint32_t stringOffset = 0;
    std::uint32_t stringLength = 0;
    std::uint32_t firstChild = 0; // containers
    std::uint32_t childCount = 0;
    std::uint32_t line = 0; // of the value; of a table, its header
    std::uint32_t column = 0;
    std::uint32_t keyLine = 0;
    std::uint32_t keyColumn = 0;
};

/** A compiled-in document: its nodes, the key-sorted child order of each table, and its string pools (texts
    concatenated without terminators). */
struct Document
{
    const Node* nodes = nullptr;
    const std::uint32_t* order = nullptr; // per table, its children's indices sorted by key, at their places
    std::uint64_t nodeCount = 0;
    const char* const* pools = nullptr;
    std::uint64_t poolCount = 0;
};

/** One node of a document; without an index it is invalid. */
struct View
{
    const Document* document = nullptr;
    std::optional<std::uint32_t> node;
};

/** Node 0, valid only when the document has nodes. */
View rootOf (const Document& document) noexcept;

namespace detail
{
/** The document model of a table node; source goes into every position. Tolerates broken references: they give
    empty keys and texts, and nesting stops past depth 15. */
Table table (View view, std::uint32_t source, std::uint64_t depth);

/** The document model of any node, with the same rules. */
Value value (View view, std::uint32_t source, std::uint64_t depth);
} // namespace detail
} // namespace vendrel::toml::embedded
