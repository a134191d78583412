#pragma once

#include "toml/Table.h"

#include <cstdint>
#include <string_view>
#include <variant>

namespace vendrel::toml
{
/** Why a document was refused. The names are external: they reach the user in preset messages. */
enum class ErrorCode : std::uint32_t
{
    DocumentLimit = 0,
    CanonicalLimit = 1,
    Bom = 2,
    InvalidUtf8 = 3,
    InvalidControl = 4,
    BareCarriageReturn = 5,
    ExpectedKey = 6,
    KeyLimit = 7,
    DepthLimit = 8,
    ExpectedEquals = 9,
    ExpectedValue = 10,
    UnsupportedValue = 11,
    UnterminatedString = 12,
    StringLimit = 13,
    InvalidEscape = 14,
    InvalidUnicodeEscape = 15,
    InvalidNumber = 16,
    IntegerRange = 17,
    DecimalScale = 18,
    DecimalRange = 19,
    ExpectedArraySeparator = 20,
    UnterminatedArray = 21,
    MixedArray = 22,
    ArrayLimit = 23,
    ExpectedHeaderEnd = 24,
    TrailingCharacters = 25,
    DuplicateKey = 26,
    RedefinedTable = 27,
    TableValueConflict = 28,
    EntryLimit = 29,
    UnterminatedInlineTable = 30,
    ExpectedInlineTableSeparator = 31,
};

/** The first fault of a refused document, where it stands (1-based, columns in code points). */
struct Error
{
    ErrorCode code = ErrorCode::DocumentLimit;
    std::uint32_t line = 0;
    std::uint32_t column = 0;
};

/** The code's name, or "Unknown" for a value outside the table. */
const char* nameOf (ErrorCode code) noexcept;

/** Parses a whole document: its root table, or its first error (never a partial result). source is copied into
    every position. Every table returned can be written back by write() with the same limits. */
std::variant<Table, Error> parse (std::string_view text, std::uint32_t source, Limits limits);
} // namespace vendrel::toml
