/*
 * Turns a product's UTF-8 texts into display strings, with straight apostrophes made typographic
 * for names.
 */
#include "appkit/ProductCard.h"

namespace vendrel::appkit
{
namespace
{
void appendTypographic (std::string& out, std::string_view text)
{
    // Going byte by byte works because an apostrophe's byte never occurs inside a longer UTF-8
    // sequence.
    for (const char c : text)
    {
        if (c == '\'')
            out += "\xe2\x80\x99"; // U+2019, the typographic apostrophe
        else
            out += c;
    }
}
} // namespace

std::string ProductCard::fullName() const
{
    std::string name;
    appendTypographic (name, maker);
    name += ' ';
    appendTypographic (name, product);
    return name;
}

juce::String textOf (std::string_view utf8)
{
    // The length is passed because a view need not end in a null.
    return juce::String::fromUTF8 (utf8.data(), static_cast<int> (utf8.size()));
}

juce::String typographic (std::string_view utf8)
{
    std::string text;
    appendTypographic (text, utf8);
    return textOf (text);
}
} // namespace vendrel::appkit
