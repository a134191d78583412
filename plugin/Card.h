#pragma once

#include "appkit/ProductCard.h"

namespace reverb::card
{
/** Who this product is: its names, its page on the maker site and what the release check asks for. */
inline const vendrel::appkit::ProductCard kCard{
    "Pelloway", "Reverb", "reverb", VENDREL_MAKER_SITE "/vendrel/reverb",
    "reverb",   "reverb", "",       juce::Colour (0xff9778ff),
};
} // namespace reverb::card
