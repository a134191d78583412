#pragma once

#include "toml/Table.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vendrel::toml
{
/** What a schema read found wrong. The names are external: they reach the user in preset messages. */
enum class Fault : std::uint32_t
{
    Missing = 0,    // a required key is absent
    WrongType = 1,  // the value has another type than the getter reads
    OutOfRange = 2, // outside the getter's range, or beyond what it can represent
    UnknownKey = 3, // finish() found an entry nobody consulted
    Refused = 4,    // the caller rejected a key or its value, with a detail code
    Malformed = 5,  // kept for the name table; nothing raises it
};

/** The fault's name, or "Unknown" for a value outside the table. */
const char* nameOf (Fault fault) noexcept;

enum class Severity : std::uint32_t
{
    Error = 0,
    Warning = 1,
};

enum class Need : std::uint32_t
{
    Required = 0, // absence is a problem
    Optional = 1, // absence is silent
};

struct ReadOptions
{
    Severity unknownKeys = Severity::Error;
};

/** Inclusive bounds; an absent bound does not limit. */
template <typename T>
struct Range
{
    std::optional<T> min;
    std::optional<T> max;
};

struct Problem
{
    Fault fault = Fault::Missing;
    Severity severity = Severity::Error;
    std::string path;         // dotted key path, keys written as the writer writes them
    Position position;        // the value, the key, or the table the key is missing from
    std::uint32_t detail = 0; // the code given to refuse(); 0 otherwise
};

/** Problems of one schema read, in the order recorded; any number of readers append to it. */
struct Report
{
    std::vector<Problem> problems;
};

namespace detail
{
struct NoBounds
{
};

template <typename T>
struct Bounds
{
    using type = NoBounds;
};

template <>
struct Bounds<double>
{
    using type = Range<double>;
};

template <>
struct Bounds<long long>
{
    using type = Range<long long>;
};

/** Exact range test for decimals, without floating point; an invalid bound puts everything outside. */
bool outside (const Decimal& x, const Range<Decimal>& range) noexcept;
} // namespace detail

/** Reads one table against a schema given as calls: typed, bounded getters that record every deviation in the
    report instead of throwing. Remembers which entries were consulted; finish() reports the others.
    The table and the report must outlive the reader. */
class Reader
{
public:
    Reader (const Table& tableToRead, Report& reportTo, ReadOptions readOptions, std::string keyPrefix);
    ~Reader();

    Reader (const Reader&) = delete;
    Reader& operator= (const Reader&) = delete;

    /** The value under key, marked as consulted; null when absent (a problem only when required). */
    const Value* field (std::string_view key, Need need);

    /** Stores the value under key into out when it has type T and lies within bounds; otherwise records the
        problem, leaves out untouched and gives false. For std::string, double, bool and long long. */
    template <typename T>
    bool get (std::string_view key, T& out, const typename detail::Bounds<T>::type& bounds, Need need);

    /** Records a fault the caller detected itself, as an error. */
    void problem (Fault fault, std::string path, Position position, std::uint32_t detail);

    /** Records the caller's rejection of key (present or not) and marks it as consulted. */
    void refuse (std::string_view key, std::uint32_t detail);

    /** Reports every entry never consulted, once. */
    void finish();

private:
    std::string pathOf (std::string_view key) const;
    bool lookedUp (std::string_view key, const Value*& value);
    void record (Fault fault, std::string_view key, Position position, std::uint32_t detail);

    const Table& table;
    Report& report;
    ReadOptions options;
    std::string prefix;
    std::vector<bool> seen;
    bool finished = false;
};
} // namespace vendrel::toml
