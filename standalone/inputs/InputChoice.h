#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vendrel::appkit
{
/** Which device inputs feed the processor: one input on every side, two inputs summed, or a stereo pair.
    Channels are 0-based device input numbers. Its text form ("3", "1+2", "1/2", 1-based) is what the input
    memory stores. */
struct InputChoice
{
    enum Kind : std::uint8_t
    {
        single = 0, // first alone, on every output
        summed = 1, // first and second at half gain each, on every output
        pair = 2    // first on the left, second on the right
    };

    std::uint8_t kind = single;
    std::int32_t first = 0;
    std::int32_t second = 0; // unused by single

    /** "3" for input 3 alone, "1+2" for inputs 1 and 2 summed, "1/2" for the pair of inputs 1 and 2. */
    std::string toText() const;

    /** Reads the text form; inputs are 1 to 64, written with one or two digits. Anything else, including
        spaces, signs, empty parts and a third part, gives no choice. */
    static std::optional<InputChoice> fromText (const std::string& text);

    bool operator== (const InputChoice& other) const noexcept
    {
        return kind == other.kind && first == other.first && second == other.second;
    }
    bool operator!= (const InputChoice& other) const noexcept { return ! (*this == other); }

    /** True when both send the same inputs to the same places: a single's second plays no part. */
    bool routesAs (const InputChoice& other) const noexcept
    {
        return kind == other.kind && first == other.first && (kind == single || second == other.second);
    }
};
} // namespace vendrel::appkit
