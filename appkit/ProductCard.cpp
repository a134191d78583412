#include "appkit/ProductCard.h"

namespace vendrel::appkit
{
namespace
{
void appendTypographic (std::string& out, std::string_view text)
{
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
} // namespace vendrel::appkit
