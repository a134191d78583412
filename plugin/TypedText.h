#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace reverb::params
{
/** What a typed value measures, and with it the units a text may name after its number. */
enum class Quantity
{
    seconds,      // "s", "ms"
    milliseconds, // "ms", "s"
    hertz,        // "Hz", "kHz", "k"
    percent,      // "%"
    decibels,     // "dB"
    factor,       // "x", before or after the number
};

/** A typed text as one quantity reads it. */
struct Typed
{
    double value = 0.0; // in the quantity's own unit; the number alone when no unit of the quantity follows it
    bool bare = true;   // no unit of the quantity follows the number
    bool fits = true;   // nothing but white space and a unit of the quantity follows the number
};

/** Reads a leading number and the unit after it, with or without a space and in any case; a comma as the decimal
    mark reads as a point ("1,5 s"). None when the text starts with no number ("", "abc", "-", "nan"); a number too
    large reads as infinite. Any thread. */
std::optional<Typed> readTyped (Quantity quantity, const juce::String& text);
} // namespace reverb::params
