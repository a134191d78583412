/*
 * Builds Value and Table objects from plain arguments, so that a test can write a whole document
 * as one nested expression. Finished tables go back into a Value through value() or tables(),
 * which lets them nest in turn. The PrintTo overloads sit in the namespace of the types they
 * print, where GoogleTest finds them by argument-dependent lookup.
 */
#pragma once

#include "toml/Table.h"
#include "toml/Writer.h"

#include <initializer_list>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Short builders for documents written out in tests; positions stay 0 as for any built table.
namespace vendrel::toml::build
{
inline Value str (std::string text, bool literal = false)
{
    Value v;
    v.data = std::move (text);
    v.literal = literal;
    return v;
}

inline Value integer (long long x)
{
    Value v;
    v.data = x;
    return v;
}

// An integer mantissa of 0 carries no sign, so a negative zero needs its own flag.
inline Value decimal (std::int64_t mantissa, std::uint8_t scale, bool negativeZero = false)
{
    Value v;
    v.data = Decimal{ mantissa, scale, negativeZero };
    return v;
}

inline Value boolean (bool x)
{
    Value v;
    v.data = x;
    return v;
}

inline Value array (std::vector<Value> elements)
{
    Value v;
    v.data = std::move (elements);
    return v;
}

inline Table table (std::initializer_list<std::pair<std::string, Value>> entries, bool isInline = false)
{
    Table t;
    t.isInline = isInline;
    // Flag and origin are set as a pair, so that they agree.
    t.origin = isInline ? Table::Origin::Inline : Table::Origin::Header;
    for (const auto& [key, value] : entries)
        t.insert (key, value, {});
    return t;
}

inline Table inlineTable (std::initializer_list<std::pair<std::string, Value>> entries)
{
    return table (entries, true);
}

inline Value value (Table t)
{
    Value v;
    v.data = std::move (t);
    return v;
}

inline Value tables (std::vector<Table> elements)
{
    Value v;
    v.data = std::move (elements);
    return v;
}
} // namespace vendrel::toml::build

namespace vendrel::toml
{
// Failure messages show documents in their canonical text.
inline void PrintTo (const Table& t, std::ostream* os)
{
    constexpr auto unlimited = std::numeric_limits<std::uint64_t>::max();
    *os << "table:\n" << write (t, { unlimited, unlimited });
}

inline void PrintTo (const Value& v, std::ostream* os)
{
    // write() is given a table, so the value is printed under a made-up key, "value".
    Table holder;
    holder.insert ("value", v, {});
    PrintTo (holder, os);
}
} // namespace vendrel::toml
