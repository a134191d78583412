/*
 * Checks the text form of an input choice in both directions, and when two choices route alike.
 * Tables of accepted and refused texts drive the reading tests, and the accepted ones also serve
 * the round trip.
 */
#include "standalone/inputs/InputChoice.h"

#include <gtest/gtest.h>

namespace vendrel::appkit
{
namespace
{
struct TextCase
{
    const char* text;
    InputChoice choice;
};

// Texts count inputs from 1 and the fields from 0, so "2/1" is a pair with 1 and 0. A single reads
// with 0 as its second, and one leading zero is allowed.
const TextCase kReadable[] = {
    { "1", { InputChoice::single, 0, 0 } },      { "64", { InputChoice::single, 63, 0 } },
    { "07", { InputChoice::single, 6, 0 } },     { "1+2", { InputChoice::summed, 0, 1 } },
    { "2/1", { InputChoice::pair, 1, 0 } },      { "3/3", { InputChoice::pair, 2, 2 } },
    { "64+01", { InputChoice::summed, 63, 0 } },
};

// "0" and "65" lie just outside the range, "001" has a digit too many, and "1/0" shows that the
// second number is checked as well.
const char* const kRefused[] = { "",      "0",  "00", "65", "+2", "1+", "/",   "1+2+3", "1/2/3", "1+2/3",
                                 "1 + 2", " 1", "1 ", "a",  "-1", "+1", "001", "1.5",   "12a",   "1/0" };
} // namespace

TEST (InputChoice, ReadsItsTextForm)
{
    for (const auto& c : kReadable)
    {
        SCOPED_TRACE (c.text);
        const auto read = InputChoice::fromText (c.text);
        ASSERT_TRUE (read.has_value());
        EXPECT_EQ (*read, c.choice);
    }
}

TEST (InputChoice, RefusesEveryOtherText)
{
    for (const auto* text : kRefused)
    {
        SCOPED_TRACE (text);
        EXPECT_FALSE (InputChoice::fromText (text).has_value());
    }
}

TEST (InputChoice, WritesTheTextItReads)
{
    EXPECT_EQ ((InputChoice{ InputChoice::pair, 0, 1 }).toText(), "1/2");
    EXPECT_EQ ((InputChoice{ InputChoice::summed, 2, 5 }).toText(), "3+6");
    EXPECT_EQ ((InputChoice{ InputChoice::single, 7, 3 }).toText(), "8"); // a single's second is not kept

    for (const auto& c : kReadable)
    {
        SCOPED_TRACE (c.text);
        // The trip starts from the choice and not from c.text, because several texts can mean the
        // same choice.
        EXPECT_EQ (InputChoice::fromText (c.choice.toText()), c.choice);
    }
}

TEST (InputChoice, RoutesAsAnotherOnlyWhenItSendsTheSameInputsTheSameWay)
{
    // A single's second input plays no part in routing, so 0 and 5 there still match.
    EXPECT_TRUE ((InputChoice{ InputChoice::single, 2, 0 }).routesAs ({ InputChoice::single, 2, 5 }));
    EXPECT_TRUE ((InputChoice{ InputChoice::pair, 0, 1 }).routesAs ({ InputChoice::pair, 0, 1 }));
    EXPECT_FALSE ((InputChoice{ InputChoice::pair, 0, 1 }).routesAs ({ InputChoice::pair, 0, 2 }));
    EXPECT_FALSE ((InputChoice{ InputChoice::summed, 0, 1 }).routesAs ({ InputChoice::pair, 0, 1 }));
    EXPECT_FALSE ((InputChoice{ InputChoice::single, 0, 0 }).routesAs ({ InputChoice::single, 1, 0 }));
}
} // namespace vendrel::appkit
