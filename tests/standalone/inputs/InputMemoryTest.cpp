/*
 * Checks the key and the text under which a chosen input is written, with a map in place of the
 * settings behind the write callback.
 */
#include "standalone/inputs/InputMemory.h"

#include <gtest/gtest.h>

#include <map>

namespace vendrel::appkit
{
TEST (InputMemory, RemembersTheTextFormUnderAnInputOfKey)
{
    std::map<std::string, std::string> stored;
    InputMemory memory;
    memory.write = [&] (const std::string& key, const std::string& value) { stored[key] = value; };

    memory.remember ("Scarlett 4i4", { InputChoice::pair, 2, 3 });
    memory.remember ("Scarlett 4i4", { InputChoice::summed, 0, 1 }); // a later choice replaces it
    memory.remember ("Built-in Audio", { InputChoice::single, 1, 0 });

    // Channels count from 0 in the choice and from 1 in the text: summed 0 and 1 is "1+2".
    const std::map<std::string, std::string> expected = { { "inputOf Scarlett 4i4", "1+2" },
                                                          { "inputOf Built-in Audio", "2" } };
    EXPECT_EQ (stored, expected);
}
} // namespace vendrel::appkit
