#include "plugin/StateScan.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace reverb::statescan
{
namespace
{
constexpr std::uint32_t kMagic = 0x21324356u; // JUCE's XML container

bool isSpace (char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r'); // what JUCE's parser skips as white space
}

bool isNameChar (char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
           || c == ':' || c == '.';
}

char lowerCase (char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char> (c - 'A' + 'a') : c;
}

int digitValue (char c, int base)
{
    const int value =
        c >= '0' && c <= '9' ? c - '0' : (lowerCase (c) >= 'a' && lowerCase (c) <= 'f' ? lowerCase (c) - 'a' + 10 : -1);
    return value < base ? value : -1;
}

bool isScalarValue (std::uint64_t code)
{
    return code > 0 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
}

// Walks the text the way JUCE's parser does and refuses at the first thing that parser could read otherwise than
// as written: markup inside a tag, a tag name after a gap, an entity it would expand from a document type (or
// parse as elements), an unclosed comment, section or tag. Our own writer produces none of these.
class Scan
{
public:
    explicit Scan (std::string_view document) : text (document) {}

    bool isWhole()
    {
        if (! skipProlog() || ! isAtStartTag())
            return false;

        int depth = 0;
        do
        {
            if (isAtStartTag())
            {
                bool isEmpty = false;
                if (++depth > kMaxDepth || ! startTag (isEmpty))
                    return false;
                if (isEmpty)
                    --depth;
            }
            else if (startsWith ("</"))
            {
                // JUCE's parser takes any end tag as the end of the element open, its name unread.
                if (! skipPast (2, ">"))
                    return false;
                --depth;
            }
            else if (! content())
            {
                return false;
            }
        } while (depth > 0);

        skipSpace();
        return pos == text.size();
    }

private:
    bool startsWith (std::string_view s) const { return text.substr (pos, s.size()) == s; }

    bool isAtStartTag() const { return pos + 1 < text.size() && text[pos] == '<' && isNameChar (text[pos + 1]); }

    // Steps over `from` bytes, then past the next `to`; false when there is none.
    bool skipPast (size_t from, std::string_view to)
    {
        const auto found = text.find (to, pos + from);
        if (found == std::string_view::npos)
            return false;
        pos = found + to.size();
        return true;
    }

    bool skipProlog()
    {
        for (;;)
        {
            skipSpace();
            if (startsWith ("<!--"))
            {
                if (! skipPast (4, "-->"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                if (! skipPast (2, "?>"))
                    return false;
            }
            else
            {
                return true;
            }
        }
    }

    // One piece of an element's content: a comment, a character data section, a processing instruction, an
    // entity, or a run of text.
    bool content()
    {
        if (startsWith ("<!--"))
            return skipPast (4, "-->");
        if (startsWith ("<![CDATA["))
            return skipPast (9, "]]>");
        if (startsWith ("<?"))
            return skipPast (2, "?>");
        if (startsWith ("<"))
            return false; // a document type, a tag name after a gap, ...
        if (startsWith ("&"))
            return entity();
        pos = text.find_first_of ("<&", pos);
        return pos != std::string_view::npos;
    }

    // At the '<' of a start tag: its name and attributes, up to and including its '>' or "/>".
    bool startTag (bool& isEmpty)
    {
        ++element;
        ++pos;
        elementOf.try_emplace (name(), 0);
        if (hasTooManyNames())
            return false;
        for (;;)
        {
            skipSpace();
            if (startsWith ("/>"))
            {
                pos += 2;
                isEmpty = true;
                return true;
            }
            if (startsWith (">"))
            {
                ++pos;
                return true;
            }
            const auto attribute = name();
            if (attribute.empty())
                return false;
            const auto [use, isNew] = elementOf.try_emplace (attribute, element);
            if (! isNew && use->second == element)
                return false; // JUCE keeps both, and a value tree would then hold two properties of one name
            use->second = element;
            if (hasTooManyNames())
                return false;

            skipSpace();
            if (! startsWith ("="))
                return false;
            ++pos;
            skipSpace();
            if (! startsWith ("\"") && ! startsWith ("'"))
                return false;
            if (! quoted())
                return false;
        }
    }

    bool hasTooManyNames() const { return elementOf.size() > static_cast<size_t> (kMaxNames); }

    void skipSpace()
    {
        while (pos < text.size() && isSpace (text[pos]))
            ++pos;
    }

    std::string_view name()
    {
        const auto start = pos;
        while (pos < text.size() && isNameChar (text[pos]))
            ++pos;
        return text.substr (start, pos - start);
    }

    // At an attribute value's opening quote: up to and including its closing one.
    bool quoted()
    {
        const char stops[] = { text[pos], '&', '\0' };
        ++pos;
        for (;;)
        {
            pos = text.find_first_of (stops, pos);
            if (pos == std::string_view::npos)
                return false;
            if (text[pos] != '&')
            {
                ++pos;
                return true;
            }
            if (! entity())
                return false;
        }
    }

    // At a '&': XML's five named entities (in any case, as JUCE reads them) or a character reference.
    bool entity()
    {
        ++pos;
        for (const std::string_view named : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            if (text.size() - pos >= named.size()
                && std::equal (named.begin(), named.end(), text.begin() + static_cast<std::ptrdiff_t> (pos),
                               [] (char a, char b) { return a == lowerCase (b); }))
            {
                pos += named.size();
                return true;
            }
        }

        if (! startsWith ("#"))
            return false;
        ++pos;
        const bool isHex = startsWith ("x") || startsWith ("X");
        if (isHex)
            ++pos;
        const int base = isHex ? 16 : 10;
        const int maxDigits = isHex ? 8 : 12; // what JUCE's parser reads
        std::uint64_t code = 0;
        int digits = 0;
        for (; pos < text.size() && digits < maxDigits; ++pos, ++digits)
        {
            const int digit = digitValue (text[pos], base);
            if (digit < 0)
                break;
            code = code * static_cast<std::uint64_t> (base) + static_cast<std::uint64_t> (digit);
        }
        if (digits == 0 || ! startsWith (";") || ! isScalarValue (code))
            return false;
        ++pos;
        return true;
    }

    std::string_view text;
    size_t pos = 0;
    std::uint64_t element = 0; // serial of the element being read
    // Every name read so far, with the last element it named an attribute of (0 for none).
    std::unordered_map<std::string_view, std::uint64_t> elementOf;
};
} // namespace

bool isWholeState (const void* data, int size)
{
    const auto* bytes = static_cast<const char*> (data);
    if (size <= 8 || juce::ByteOrder::littleEndianInt (bytes) != kMagic)
        return false;
    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));
    if (length <= 0)
        return false;

    // JUCE's parser stops at the length, the end of the data or a zero byte; it trusts the text to be valid UTF-8
    // (it reads past the end of a broken sequence).
    const auto* text = bytes + 8;
    const auto end = ::strnlen (text, static_cast<size_t> (juce::jmin (size - 8, length)));
    return juce::CharPointer_UTF8::isValidString (text, static_cast<int> (end)) && isWholeDocument ({ text, end });
}

bool isWholeDocument (std::string_view text)
{
    return Scan (text).isWhole();
}
} // namespace reverb::statescan
