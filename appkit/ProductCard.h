#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <string_view>

// The maker site's root, an https address with a host only. A macro so that constant links can begin with it.
#define VENDREL_MAKER_SITE "https://pelloway.example"

namespace vendrel::appkit
{
inline constexpr std::string_view kMakerSite = VENDREL_MAKER_SITE;

/** The identity of one product. (juce::Colour has no constexpr constructor in JUCE 7, so a card is a
    constant with initialiser code.) */
struct ProductCard
{
    std::string_view maker;        // maker display name
    std::string_view product;      // product display name
    std::string_view slug;         // short lower-case product identifier
    std::string_view page;         // product page on the maker site
    std::string_view siteProduct;  // product id the maker site's release check knows
    std::string_view productToken; // product word of release-check user agents and donation links
    std::string_view spare;
    juce::Colour accent;

    /** Maker and product joined by a space, with typographic apostrophes (UTF-8). */
    std::string fullName() const;
};

/** UTF-8 bytes as text. */
juce::String textOf (std::string_view utf8);
/** UTF-8 bytes as text with every straight apostrophe made typographic (U+2019). */
juce::String typographic (std::string_view utf8);
} // namespace vendrel::appkit
