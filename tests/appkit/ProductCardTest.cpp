/*
 * Checks how fullName() joins maker and product: straight apostrophes come out as the UTF-8 bytes
 * of U+2019, and an empty maker keeps the space.
 */
#include "appkit/ProductCard.h"

#include <gtest/gtest.h>

namespace vendrel::appkit
{
TEST (ProductCard, FullNameJoinsMakerAndProductWithTypographicApostrophes)
{
    const ProductCard card{ "Pel'lo'way", "It's", "its", "", "", "", "", juce::Colour() };
    EXPECT_EQ (card.fullName(), "Pel\xe2\x80\x99lo\xe2\x80\x99way It\xe2\x80\x99s");

    const ProductCard noMaker{ "", "Thing", "thing", "", "", "", "", juce::Colour() };
    EXPECT_EQ (noMaker.fullName(), " Thing");
}
} // namespace vendrel::appkit
