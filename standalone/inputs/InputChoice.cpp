/*
 * Converts a choice between its 0-based channels and its 1-based text. Both sides of a separator
 * go through inputNumber(), so one bad part rejects the whole text.
 */
#include "standalone/inputs/InputChoice.h"

namespace vendrel::appkit
{
namespace
{
// One or two ASCII digits worth 1 to 64; leading zeros are fine ("07").
std::optional<int> inputNumber (const std::string& text)
{
    // The two-character limit bounds the sum below: "99" reaches 99 at most, which the range check
    // then refuses.
    if (text.empty() || text.size() > 2)
        return std::nullopt;
    int value = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 64)
        return std::nullopt;
    return value;
}
} // namespace

std::string InputChoice::toText() const
{
    const auto left = std::to_string (first + 1);
    switch (kind)
    {
        case summed:
            return left + "+" + std::to_string (second + 1);
        case pair:
            return left + "/" + std::to_string (second + 1);
        // A kind outside the enum is written like a single.
        default:
            return left;
    }
}

std::optional<InputChoice> InputChoice::fromText (const std::string& text)
{
    // Only the first separator splits the text: "1+2+3" leaves "2+3" on the right, which
    // inputNumber() refuses for its length.
    const auto split = text.find_first_of ("+/");
    if (split == std::string::npos)
    {
        const auto only = inputNumber (text);
        if (! only)
            return std::nullopt;
        return InputChoice{ single, *only - 1, 0 };
    }

    const auto left = inputNumber (text.substr (0, split));
    const auto right = inputNumber (text.substr (split + 1));
    if (! left || ! right)
        return std::nullopt;
    return InputChoice{ text[split] == '+' ? summed : pair, *left - 1, *right - 1 };
}
} // namespace vendrel::appkit
