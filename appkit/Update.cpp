#include "appkit/Update.h"

#include <string_view>

namespace vendrel::appkit::update
{
bool isPageChar (char c)
{
    constexpr std::string_view punctuation = "#%&+,-./:=?@_~";
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || punctuation.find (c) != std::string_view::npos;
}
} // namespace vendrel::appkit::update
