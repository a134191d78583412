/*
 * Reads typed settings out of one parsed table and collects what is wrong with them as problems in
 * a report, rather than stopping at the first. Typed reads go through field() and lookedUp(),
 * which flags the entry in seen; the value is then checked for type and range before it reaches
 * the caller. finish() turns the entries still unflagged into UnknownKey problems, so it belongs
 * after the last lookup, and the destructor does not call it. Problem paths built from a key start
 * with the reader's prefix.
 */
#include "toml/Reader.h"

#include "toml/Writer.h"

#include <cstdlib>
#include <iterator>
#include <type_traits>
#include <utility>

namespace vendrel::toml
{
namespace
{
constexpr long long kMaxIntegerAsDouble = kMaxDecimalMantissa / 10; // the largest whose tenfold stays within 2^53
constexpr double kPowersOfTen[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9 };

// Negating after the cast to unsigned keeps the lowest int64 defined: its magnitude, 2^63, has no
// signed counterpart.
std::uint64_t magnitudeOf (std::int64_t mantissa) noexcept
{
    return mantissa < 0 ? 0 - static_cast<std::uint64_t> (mantissa) : static_cast<std::uint64_t> (mantissa);
}

// -1, 0 or 1 as a is below, equal to or above b; exact for any two decimals, valid or not.
int compare (const Decimal& a, const Decimal& b) noexcept
{
    // A zero mantissa counts as non-negative here, whatever negativeZero says.
    const bool aNegative = a.mantissa < 0;
    if (aNegative != (b.mantissa < 0))
        return aNegative ? -1 : 1;

    // Bring the finer decimal to the coarser scale by integer division and let any remainder break a tie.
    const bool aFiner = a.scale > b.scale;
    // Scaling down cannot overflow, as multiplying the coarser mantissa up could. For 1.25 against
    // 1.2, 125 becomes 12 with remainder 5; 12 equals 12, so the remainder makes 1.25 the larger.
    auto finer = magnitudeOf (aFiner ? a.mantissa : b.mantissa);
    const auto coarser = magnitudeOf (aFiner ? b.mantissa : a.mantissa);
    bool remainder = false;
    // Stopping once finer reaches zero bounds the work for huge scale differences; further digits
    // would add nothing to the remainder.
    for (int shift = std::abs (a.scale - b.scale); shift > 0 && finer > 0; --shift)
    {
        remainder = remainder || finer % 10 != 0;
        finer /= 10;
    }

    int magnitudeOrder = 0; // of the finer against the coarser
    if (finer != coarser)
        magnitudeOrder = finer > coarser ? 1 : -1;
    else if (remainder)
        magnitudeOrder = 1;

    // First undo the swap of operands, then reverse for two negatives, where the larger magnitude
    // is the lower number.
    const int order = aFiner ? magnitudeOrder : -magnitudeOrder;
    return aNegative ? -order : order;
}
} // namespace

const char* nameOf (Fault fault) noexcept
{
    static constexpr const char* kNames[] = {
        "Missing", "WrongType", "OutOfRange", "UnknownKey", "Refused", "Malformed"
    };
    const auto index = static_cast<std::uint32_t> (fault);
    return index < std::size (kNames) ? kNames[index] : "Unknown";
}

// An invalid limit puts every x outside, so a malformed range refuses values instead of admitting
// them.
bool detail::outside (const Decimal& x, const Range<Decimal>& range) noexcept
{
    if ((range.min && ! isValid (*range.min)) || (range.max && ! isValid (*range.max)))
        return true;
    return (range.min && compare (x, *range.min) < 0) || (range.max && compare (x, *range.max) > 0);
}

Reader::Reader (const Table& tableToRead, Report& reportTo, ReadOptions readOptions, std::string keyPrefix)
    : table (tableToRead), report (reportTo), options (readOptions), prefix (std::move (keyPrefix)),
      seen (tableToRead.entries.size(), false)
{
}

Reader::~Reader() = default;

std::string Reader::pathOf (std::string_view key) const
{
    std::string path = prefix;
    if (! path.empty())
        path.push_back ('.');
    detail::keyText (path, key);
    return path;
}

void Reader::record (Fault fault, std::string_view key, Position position, std::uint32_t detail)
{
    report.problems.push_back ({ fault, Severity::Error, pathOf (key), position, detail });
}

// Entry numbers are 1-based, hence the subtraction. On a miss, value is left untouched, so callers
// start it at null.
bool Reader::lookedUp (std::string_view key, const Value*& value)
{
    const auto found = table.find (key);
    if (! found)
        return false;
    seen[found->number - 1] = true;
    value = &found->entry->value;
    return true;
}

// An absent key has no position of its own, so Missing points at the table. An absent optional key
// returns null without a problem.
const Value* Reader::field (std::string_view key, Need need)
{
    const Value* value = nullptr;
    if (! lookedUp (key, value) && need == Need::Required)
        record (Fault::Missing, key, table.position, 0);
    return value;
}

// Writes out only on success, so a default placed there survives. False can also mean an absent
// optional key, with nothing recorded.
template <typename T>
bool Reader::get (std::string_view key, T& out, const typename detail::Bounds<T>::type& bounds, Need need)
{
    const Value* value = field (key, need);
    if (value == nullptr)
        return false;

    const auto refuse = [&] (Fault fault)
    {
        record (fault, key, value->position, 0);
        return false;
    };

    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, bool>)
    {
        (void) bounds;
        const auto* stored = std::get_if<T> (&value->data);
        if (stored == nullptr)
            return refuse (Fault::WrongType);
        out = *stored;
        return true;
    }
    else if constexpr (std::is_same_v<T, long long>)
    {
        const auto* stored = std::get_if<long long> (&value->data);
        if (stored == nullptr)
            return refuse (Fault::WrongType);
        if ((bounds.min && *stored < *bounds.min) || (bounds.max && *stored > *bounds.max))
            return refuse (Fault::OutOfRange);
        out = *stored;
        return true;
    }
    else
    {
        static_assert (std::is_same_v<T, double>);
        double x = 0.0;
        if (const auto* integer = std::get_if<long long> (&value->data))
        {
            // Within this limit the conversion to double is exact; larger integers are refused,
            // not rounded.
            if (*integer < -kMaxIntegerAsDouble || *integer > kMaxIntegerAsDouble)
                return refuse (Fault::OutOfRange);
            x = static_cast<double> (*integer);
        }
        else if (const auto* decimal = std::get_if<Decimal> (&value->data))
        {
            // Must precede the division, because the scale indexes kPowersOfTen.
            if (! isValid (*decimal))
                return refuse (Fault::OutOfRange);
            // Both operands are exact in double, so this is the one correctly rounded division.
            x = decimal->negativeZero ? -0.0 : static_cast<double> (decimal->mantissa) / kPowersOfTen[decimal->scale];
        }
        else
        {
            return refuse (Fault::WrongType);
        }
        if ((bounds.min && x < *bounds.min) || (bounds.max && x > *bounds.max))
            return refuse (Fault::OutOfRange);
        out = x;
        return true;
    }
}

template bool Reader::get<std::string> (std::string_view, std::string&, const detail::NoBounds&, Need);
template bool Reader::get<bool> (std::string_view, bool&, const detail::NoBounds&, Need);
template bool Reader::get<long long> (std::string_view, long long&, const Range<long long>&, Need);
template bool Reader::get<double> (std::string_view, double&, const Range<double>&, Need);

// Takes a complete path: unlike record(), it adds no prefix.
void Reader::problem (Fault fault, std::string path, Position position, std::uint32_t detail)
{
    report.problems.push_back ({ fault, Severity::Error, std::move (path), position, detail });
}

// The lookup also marks the key as seen, so finish() does not report a refused key as unknown too.
void Reader::refuse (std::string_view key, std::uint32_t detail)
{
    const Value* value = nullptr;
    const auto position = lookedUp (key, value) ? value->position : table.position;
    record (Fault::Refused, key, position, detail);
}

// Repeated calls add nothing. A key that was looked up but had the wrong type or range is already
// flagged, so it gets no second problem here.
void Reader::finish()
{
    if (finished)
        return;
    finished = true;

    for (std::size_t i = 0; i < table.entries.size(); ++i)
        if (! seen[i])
            report.problems.push_back ({ Fault::UnknownKey, options.unknownKeys, pathOf (table.entries[i].key),
                                         table.entries[i].keyPosition, 0 });
}
} // namespace vendrel::toml
