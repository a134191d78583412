#include "plugin/TypedText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace reverb::params
{
namespace
{
constexpr double inf = std::numeric_limits<double>::infinity();

// How one quantity reads one text: none (no number), a value with a unit of the quantity, a bare value, or a
// number followed by something that is no unit of the quantity.
enum class Reads
{
    none,
    withUnit,
    bare,
    unfit,
};

struct Case
{
    const char* text;
    Quantity quantity;
    Reads reads;
    double value = 0.0; // in the quantity's own unit; for an unfit unit, the number alone
};

const Case kCases[] = {
    // Times, each quantity with the other's unit, spaced or not, in any case.
    { "250 ms", Quantity::seconds, Reads::withUnit, 0.25 },
    { "250ms", Quantity::seconds, Reads::withUnit, 0.25 },
    { "2500 MS", Quantity::seconds, Reads::withUnit, 2.5 },
    { "2.5 s", Quantity::seconds, Reads::withUnit, 2.5 },
    { "2.5S", Quantity::seconds, Reads::withUnit, 2.5 },
    { "0.05 s", Quantity::milliseconds, Reads::withUnit, 50.0 },
    { "1s", Quantity::milliseconds, Reads::withUnit, 1000.0 },
    { " 12 ms ", Quantity::milliseconds, Reads::withUnit, 12.0 },
    { "12 Ms", Quantity::milliseconds, Reads::withUnit, 12.0 },
    // Frequencies.
    { "2k", Quantity::hertz, Reads::withUnit, 2000.0 },
    { "2.5 kHz", Quantity::hertz, Reads::withUnit, 2500.0 },
    { "2.5KHZ", Quantity::hertz, Reads::withUnit, 2500.0 },
    { "800 Hz", Quantity::hertz, Reads::withUnit, 800.0 },
    { "800hz", Quantity::hertz, Reads::withUnit, 800.0 },
    // Percentages, levels and factors.
    { "40 %", Quantity::percent, Reads::withUnit, 40.0 },
    { "40%", Quantity::percent, Reads::withUnit, 40.0 },
    { "-12 dB", Quantity::decibels, Reads::withUnit, -12.0 },
    { "-12DB", Quantity::decibels, Reads::withUnit, -12.0 },
    { "x1.5", Quantity::factor, Reads::bare, 1.5 },
    { "XX 0.7", Quantity::factor, Reads::bare, 0.7 },
    { "1.5x", Quantity::factor, Reads::withUnit, 1.5 },
    // A comma is a decimal mark.
    { "1,5", Quantity::seconds, Reads::bare, 1.5 },
    { "0,05 s", Quantity::milliseconds, Reads::withUnit, 50.0 },
    { "x1,5", Quantity::factor, Reads::bare, 1.5 },
    // Bare numbers, and overflow.
    { "7", Quantity::percent, Reads::bare, 7.0 },
    { "-3", Quantity::hertz, Reads::bare, -3.0 },
    { "1e39", Quantity::seconds, Reads::bare, 1e39 },
    { "inf", Quantity::decibels, Reads::bare, inf },
    { "1e306 s", Quantity::milliseconds, Reads::withUnit, inf },
    // Units of another quantity, and words that are no unit.
    { "2k", Quantity::milliseconds, Reads::unfit, 2.0 },
    { "3 s", Quantity::percent, Reads::unfit, 3.0 },
    { "5 ms", Quantity::hertz, Reads::unfit, 5.0 },
    { "-12 %", Quantity::decibels, Reads::unfit, -12.0 },
    { "1.5 s", Quantity::factor, Reads::unfit, 1.5 },
    { "40 % %", Quantity::percent, Reads::unfit, 40.0 },
    { "12abc", Quantity::seconds, Reads::unfit, 12.0 },
    { "1.5.3", Quantity::seconds, Reads::unfit, 1.5 },
    { "2 m", Quantity::seconds, Reads::unfit, 2.0 },
    // No number at all.
    { "", Quantity::seconds, Reads::none },
    { "   ", Quantity::percent, Reads::none },
    { "abc", Quantity::hertz, Reads::none },
    { "-", Quantity::decibels, Reads::none },
    { ".", Quantity::seconds, Reads::none },
    { ",", Quantity::seconds, Reads::none },
    { "nan", Quantity::milliseconds, Reads::none },
    { "ms 250", Quantity::seconds, Reads::none },
    { "k", Quantity::hertz, Reads::none },
    { "x", Quantity::factor, Reads::none },
};
} // namespace

TEST (TypedText, ReadsTheNumberAndTheUnitsOfItsOwnQuantityOnly)
{
    for (const auto& c : kCases)
    {
        SCOPED_TRACE (std::string ("'") + c.text + "' as quantity " + std::to_string (static_cast<int> (c.quantity)));
        const auto typed = readTyped (c.quantity, c.text);
        ASSERT_EQ (typed.has_value(), c.reads != Reads::none);
        if (! typed)
            continue;
        EXPECT_DOUBLE_EQ (typed->value, c.value);
        EXPECT_EQ (typed->bare, c.reads != Reads::withUnit);
        EXPECT_EQ (typed->fits, c.reads != Reads::unfit);
    }
}
} // namespace reverb::params
