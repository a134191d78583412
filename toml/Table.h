#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vendrel::toml
{
/** Where something stands in its source text. Built values carry 0, 0, 0. */
struct Position
{
    std::uint32_t line = 0;   // 1-based
    std::uint32_t column = 0; // 1-based, in code points (each byte that is not a UTF-8 continuation byte)
    std::uint32_t source = 0; // the caller's number for the text; no meaning here
};

/** An exact decimal: mantissa times 10 to the power -scale. Trailing zeros are kept, so 1.5 and 1.50 differ. */
struct Decimal
{
    std::int64_t mantissa = 0; // every digit written, with the sign
    std::uint8_t scale = 0;    // fraction digits as written, 1 to 9
    bool negativeZero = false; // -0.0: the mantissa is then 0
};

bool operator== (const Decimal& a, const Decimal& b) noexcept;
bool operator!= (const Decimal& a, const Decimal& b) noexcept;

/** Largest mantissa magnitude of a decimal, 2^53: every such mantissa converts to double exactly. */
constexpr std::int64_t kMaxDecimalMantissa = 9007199254740992;

/** A decimal the format can hold: scale 1 to 9, mantissa within +-kMaxDecimalMantissa, negative zero only with a
    zero mantissa. Every parsed decimal is valid; the writer and the schema reader refuse the others. */
bool isValid (const Decimal& d) noexcept;

/** Sizes every caller chooses: the longest document read or written, and the longest string value. */
struct Limits
{
    std::uint64_t documentBytes = 0;
    std::uint64_t stringBytes = 0; // after unescaping
};

// Fixed limits of the format, shared by the parser and the writer.
constexpr std::size_t kMaxKeyBytes = 256;              // one key part, after unescaping
constexpr std::size_t kMaxPathParts = 16;              // key parts on one path from the root
constexpr std::uint64_t kMaxEntries = 65536;           // keys of every table plus tables of arrays of tables
constexpr std::size_t kMaxArrayElements = 65536;       // plain values or tables of one array
constexpr std::uint64_t kMaxParsedBytes = 4294967294u; // keeps every line and column within 32 bits

struct Entry;
struct Value;

/** One table of a document: entries in insertion order plus an AVL index over their keys. */
struct Table
{
    enum class Origin : std::uint32_t
    {
        Implicit = 0, // the root, or an intermediate step of a header path
        Dotted = 1,   // created by, or passed through by, a dotted key
        Header = 2,   // defined by a header, or one element of an array of tables
        Inline = 3,   // written in braces
    };

    /** One index node; node n (1-based) belongs to entry n. Children are node numbers, 0 for none. */
    struct Node
    {
        std::uint64_t left = 0;
        std::uint64_t right = 0;
        std::int32_t height = 1;
    };

    struct Found
    {
        std::uint64_t number = 0; // 1-based place in entries
        const Entry* entry = nullptr;
    };

    bool isInline = false;
    Position position;
    std::vector<Entry> entries;
    std::vector<Node> index;
    std::uint64_t root = 0; // index root node, 0 when empty
    Origin origin = Origin::Implicit;

    Table();
    Table (const Table& other);
    Table (Table&& other) noexcept; // leaves other empty
    Table& operator= (const Table& other);
    Table& operator= (Table&& other) noexcept;
    ~Table();

    /** Appends the entry unless the key is already there (then false, and nothing changes). */
    bool insert (std::string key, Value value, Position keyPosition);

    /** The entry holding key, looked up through the index. */
    std::optional<Found> find (std::string_view key) const noexcept;

private:
    std::uint64_t linked (std::uint64_t node, std::uint64_t added) noexcept;
    std::uint64_t rotatedLeft (std::uint64_t node) noexcept;
    std::uint64_t rotatedRight (std::uint64_t node) noexcept;
    std::int32_t heightOf (std::uint64_t node) const noexcept;
    void updateHeight (std::uint64_t node) noexcept;
};

/** One value. Positions and the literal flag take no part in equality. */
struct Value
{
    std::variant<std::string, long long, Decimal, bool, std::vector<Value>, Table, std::vector<Table>> data;
    Position position;    // the value's first character; a header table's "["
    bool literal = false; // written as a multi-line literal string; the writer chooses that form again
};

/** One key of a table. */
struct Entry
{
    std::string key; // unescaped, without quotes
    Value value;
    Position keyPosition;
};

/** Same keys with equal values; order, positions, isInline and origin do not count. */
bool operator== (const Table& a, const Table& b);
bool operator!= (const Table& a, const Table& b);
bool operator== (const Value& a, const Value& b);
bool operator!= (const Value& a, const Value& b);
} // namespace vendrel::toml
