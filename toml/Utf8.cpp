/*
 * Validates UTF-8 one sequence at a time: the lead byte fixes the length, each continuation byte
 * adds six bits, and the assembled code point is checked for values the lead byte cannot rule out.
 */
#include "toml/Utf8.h"

namespace vendrel::toml::detail
{
std::size_t utf8SequenceLength (std::string_view text, std::size_t offset) noexcept
{
    const auto byteAt = [&] (std::size_t i) { return static_cast<unsigned char> (text[i]); };
    // offset must lie below text.size(), because the lead byte is read without a check.
    const unsigned lead = byteAt (offset);
    if (lead < 0x80)
        return 1;

    std::size_t length = 0;
    std::uint32_t codePoint = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
        codePoint = lead & 0x1F;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        codePoint = lead & 0x0F;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        codePoint = lead & 0x07;
    }
    else
    {
        return 0;
    }

    if (text.size() - offset < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i)
    {
        const unsigned next = byteAt (offset + i);
        if ((next & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }

    // E0 80 80 assembles to 0, an overlong form, and ED A0 80 to the surrogate U+D800.
    if (length == 3 && (codePoint < 0x800 || (codePoint >= 0xD800 && codePoint <= 0xDFFF)))
        return 0;
    if (length == 4 && (codePoint < 0x10000 || codePoint > 0x10FFFF))
        return 0;
    return length;
}

bool isWellFormedUtf8 (std::string_view text) noexcept
{
    for (std::size_t offset = 0; offset < text.size();)
    {
        const auto length = utf8SequenceLength (text, offset);
        if (length == 0)
            return false;
        // length is at least 1 here, so the loop always advances.
        offset += length;
    }
    return true;
}
} // namespace vendrel::toml::detail
