/*
 * Splits a typed text into a number and a unit, then scales the number through a table of units
 * per quantity.
 */
#include "plugin/TypedText.h"

#include <cmath>

namespace reverb::params
{
namespace
{
struct Unit
{
    Quantity quantity;
    const char* name; // compared ignoring case
    double size;      // in the quantity's own unit
};

// The quantity decides what a unit is worth: "2 s" gives 2 in seconds but 2000 in milliseconds.
constexpr Unit kUnits[] = {
    { Quantity::seconds, "s", 1.0 },         { Quantity::seconds, "ms", 0.001 }, { Quantity::milliseconds, "ms", 1.0 },
    { Quantity::milliseconds, "s", 1000.0 }, { Quantity::hertz, "Hz", 1.0 },     { Quantity::hertz, "kHz", 1000.0 },
    { Quantity::hertz, "k", 1000.0 },        { Quantity::percent, "%", 1.0 },    { Quantity::decibels, "dB", 1.0 },
    { Quantity::factor, "x", 1.0 },
};
} // namespace

std::optional<Typed> readTyped (Quantity quantity, const juce::String& text)
{
    auto typed = text.trim().replaceCharacter (',', '.');
    if (quantity == Quantity::factor)
        typed = typed.trimCharactersAtStart ("xX"); // as the factor shows: "x1.5"

    // Taking off the "x" can leave a space, as in "x 1.5"; it is skipped so that end == start
    // means no number was read.
    const auto start = typed.getCharPointer().findEndOfWhitespace();
    auto end = start;
    const double number = juce::CharacterFunctions::readDoubleValue (end);
    if (end == start || std::isnan (number))
        return std::nullopt;

    const auto unit = juce::String (end).trim();
    if (unit.isEmpty())
        return Typed{ number, true, true };
    for (const auto& u : kUnits)
        if (u.quantity == quantity && unit.equalsIgnoreCase (u.name))
            return Typed{ number * u.size, false, true };
    // Another unit leaves the number unscaled: "5 kg" gives 5 with fits false.
    return Typed{ number, true, false };
}
} // namespace reverb::params
