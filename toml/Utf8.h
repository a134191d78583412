#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vendrel::toml::detail
{
/** Appends one Unicode scalar value as UTF-8. Unchecked: callers pass scalar values only. */
template <typename String>
void appendUtf8 (String& out, std::uint32_t codePoint)
{
    using Char = typename String::value_type;
    if (codePoint < 0x80)
    {
        out.push_back (static_cast<Char> (codePoint));
    }
    else if (codePoint < 0x800)
    {
        out.push_back (static_cast<Char> (0xC0 | (codePoint >> 6)));
        out.push_back (static_cast<Char> (0x80 | (codePoint & 0x3F)));
    }
    else if (codePoint < 0x10000)
    {
        out.push_back (static_cast<Char> (0xE0 | (codePoint >> 12)));
        out.push_back (static_cast<Char> (0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back (static_cast<Char> (0x80 | (codePoint & 0x3F)));
    }
    else
    {
        out.push_back (static_cast<Char> (0xF0 | (codePoint >> 18)));
        out.push_back (static_cast<Char> (0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back (static_cast<Char> (0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back (static_cast<Char> (0x80 | (codePoint & 0x3F)));
    }
}

/** Length of the well-formed UTF-8 sequence starting at offset (1 to 4), or 0 when the bytes there are not one:
    a stray continuation byte, C0, C1, F5 to FF, a cut or broken sequence, an overlong form, a surrogate, or a
    code point beyond U+10FFFF. */
std::size_t utf8SequenceLength (std::string_view text, std::size_t offset) noexcept;

/** True when every byte of text belongs to a well-formed UTF-8 sequence. */
bool isWellFormedUtf8 (std::string_view text) noexcept;
} // namespace vendrel::toml::detail
