/*
 * Tests the table's entries and the balanced index over them, along with equality, copying and
 * moving, and the UTF-8 encoder. Entries stay in insertion order while the index orders them by
 * key; node number n describes entries[n - 1], and 0 means no node. The checks therefore look at
 * both sides: lookups must return the right entry, and a walk from the root must meet the keys in
 * sorted order.
 */
#include "toml/Table.h"

#include "tests/toml/Build.h"
#include "toml/Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace vendrel::toml
{
namespace
{
using namespace build;

// Key order as the index must hold it: bytes compared unsigned, and a prefix before its extensions.
bool keyLess (const std::string& a, const std::string& b)
{
    // memcmp compares bytes as unsigned, so C3 sorts after "9" even where char is signed. If the
    // common part is equal the shorter key comes first: "1" before "10".
    const int order = std::memcmp (a.data(), b.data(), std::min (a.size(), b.size()));
    return order != 0 ? order < 0 : a.size() < b.size();
}

// Walks the index from the root, checking heights, balance and order; collects keys in order.
int checkNode (const Table& t, std::uint64_t node, std::vector<std::string>& inOrder)
{
    // An absent child has height 0, so a leaf gets height 1.
    if (node == 0)
        return 0;
    const auto& n = t.index[node - 1];
    const int left = checkNode (t, n.left, inOrder);
    // Adding the key between the two subtrees makes inOrder sorted exactly when the tree is.
    inOrder.push_back (t.entries[node - 1].key);
    const int right = checkNode (t, n.right, inOrder);
    EXPECT_EQ (n.height, 1 + std::max (left, right)) << "node " << node;
    EXPECT_LE (std::abs (left - right), 1) << "node " << node;
    return n.height;
}
} // namespace

TEST (Decimal, EqualOnlyWhenEveryFieldIsEqual)
{
    struct Case
    {
        const char* name;
        Decimal a, b;
        bool equal;
    };
    // Equality goes by fields, not by numeric value: 1.5 and 1.50 differ in scale, and 0.0 and
    // -0.0 in the flag alone.
    const Case cases[] = {
        { "1.5 against 1.50 keeps trailing zeros apart", { 15, 1, false }, { 150, 2, false }, false },
        { "0.0 against -0.0", { 0, 1, false }, { 0, 1, true }, false },
        { "same digits and scale", { -125, 2, false }, { -125, 2, false }, true },
        { "same value, other scale", { 1, 1, false }, { 10, 2, false }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.a == c.b, c.equal);
        EXPECT_EQ (c.a != c.b, ! c.equal);
    }
}

TEST (Table, EqualityIgnoresOrderPositionsInlineFlagAndOrigin)
{
    Table a = table (
        { { "x", integer (1) }, { "y", str ("two") }, { "z", value (inlineTable ({ { "q", boolean (true) } })) } });

    // Holds the same keys and values as a but differs in what equality must ignore: insertion
    // order, origin, positions, the literal flag of y, and z as a regular instead of an inline
    // table.
    Table b;
    b.origin = Table::Origin::Dotted;
    b.position = { 7, 3, 9 };
    Value y = str ("two");
    y.position = { 2, 5, 0 };
    y.literal = true;
    b.insert ("z", value (table ({ { "q", boolean (true) } })), { 4, 1, 0 });
    b.insert ("y", y, {});
    b.insert ("x", integer (1), { 1, 1, 0 });

    EXPECT_TRUE (a == b);
    EXPECT_TRUE (b == a);
}

TEST (Table, InequalityFollowsKeysAndValues)
{
    // The cases below depart from this table in one respect each, so a failure names the
    // difference that was overlooked.
    const Table base = table ({ { "x", integer (1) }, { "list", array ({ integer (1), integer (2) }) } });

    struct Case
    {
        const char* name;
        Table other;
    };
    const Case cases[] = {
        { "an extra key",
          table ({ { "x", integer (1) }, { "list", array ({ integer (1), integer (2) }) }, { "w", integer (0) } }) },
        { "a missing key", table ({ { "x", integer (1) } }) },
        { "another key name", table ({ { "X", integer (1) }, { "list", array ({ integer (1), integer (2) }) } }) },
        { "integer against decimal",
          table ({ { "x", decimal (10, 1) }, { "list", array ({ integer (1), integer (2) }) } }) },
        { "array element differs", table ({ { "x", integer (1) }, { "list", array ({ integer (1), integer (3) }) } }) },
        { "array length differs", table ({ { "x", integer (1) }, { "list", array ({ integer (1) }) } }) },
        { "array of tables against table", table ({ { "x", integer (1) }, { "list", tables ({ table ({}) }) } }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_FALSE (base == c.other);
        EXPECT_TRUE (base != c.other);
    }
}

TEST (Table, InsertingAPresentKeyChangesNothing)
{
    Table t = table ({ { "a", integer (1) }, { "b", integer (2) } });
    const Table before = t;
    // Equality ignores the order of entries, so the index size and the root are kept apart to show
    // that the refused insert left the structure alone too.
    const auto indexBefore = t.index;
    const auto rootBefore = t.root;

    EXPECT_FALSE (t.insert ("a", str ("other"), { 3, 3, 0 }));

    ASSERT_EQ (t.entries.size(), 2u);
    EXPECT_TRUE (t == before);
    EXPECT_EQ (t.entries[0].value, integer (1));
    EXPECT_EQ (t.index.size(), indexBefore.size());
    EXPECT_EQ (t.root, rootBefore);
}

TEST (Table, IndexStaysBalancedAndFindsEveryKey)
{
    // Keys arrive in a scrambled order and include bytes above 7F and prefixes of one another.
    Table t;
    std::vector<std::string> keys;
    // A fixed nonzero seed gives the same keys on each run; from zero the shifts and xors below
    // would stay at zero.
    std::uint32_t state = 12345;
    for (int i = 0; i < 1000; ++i)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        std::string key = std::to_string (state % 100000);
        if (i % 3 == 0)
            key = "\xC3\xA9" + key;
        // Cuts a key to a prefix that may extend or precede others: "12345" keeps 1 + 5 / 2 = 3
        // characters, "123". The two-byte prefix is never split, since even with a single digit
        // after it 2 bytes remain.
        if (i % 5 == 0)
            key = key.substr (0, 1 + key.size() / 2);
        // Duplicates are refused and not recorded, so keys[i] keeps matching entries[i]; the
        // lookups below rely on that.
        if (t.insert (key, integer (i), {}))
            keys.push_back (key);
    }
    ASSERT_GT (keys.size(), 900u);

    std::vector<std::string> inOrder;
    const int height = checkNode (t, t.root, inOrder);
    EXPECT_EQ (inOrder.size(), keys.size());
    EXPECT_TRUE (std::is_sorted (inOrder.begin(), inOrder.end(), keyLess));
    EXPECT_LE (height, 15); // an AVL tree of 1000 nodes is at most 1.44 log2(1002) high

    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        const auto found = t.find (keys[i]);
        ASSERT_TRUE (found) << keys[i];
        EXPECT_EQ (found->number, i + 1);
        // The result points into the table's own entries rather than at a copy.
        EXPECT_EQ (found->entry, &t.entries[i]);
    }
    EXPECT_FALSE (t.find ("absent"));
    EXPECT_FALSE (t.find (""));
}

TEST (Table, MovedFromTableIsEmptyAndCopiesAreIndependent)
{
    Table source = table ({ { "a", integer (1) }, { "b", integer (2) } });
    Table copy = source;
    copy.insert ("c", integer (3), {});
    EXPECT_EQ (source.entries.size(), 2u);
    EXPECT_FALSE (source.find ("c"));

    Table moved = std::move (source);
    // Root, entries and index must be cleared together: a root left behind would refer to a node
    // in an empty index.
    EXPECT_EQ (source.root, 0u); // NOLINT: the moved-from state is specified
    EXPECT_TRUE (source.entries.empty());
    EXPECT_TRUE (source.index.empty());
    EXPECT_FALSE (source.find ("a"));
    EXPECT_TRUE (moved.find ("b"));

    // Move assignment is checked separately from the move constructor above and has to leave the
    // same empty state.
    Table assigned;
    assigned = std::move (moved);
    EXPECT_EQ (moved.root, 0u);
    EXPECT_TRUE (assigned.find ("a"));
    EXPECT_TRUE (source.insert ("fresh", integer (0), {})); // a moved-from table is usable again
}

TEST (AppendUtf8, EncodesOneToFourBytes)
{
    struct Case
    {
        std::uint32_t codePoint;
        const char* bytes;
    };
    // Includes the last code point of the two-, three- and four-byte forms. For E9 the bits 00011
    // 101001 are split into C3 and A9. The expected bytes are a C string, so code point 0 cannot
    // be a row here.
    const Case cases[] = {
        { 0x41, "\x41" },
        { 0xE9, "\xC3\xA9" },
        { 0x7FF, "\xDF\xBF" },
        { 0x20AC, "\xE2\x82\xAC" },
        { 0xFFFF, "\xEF\xBF\xBF" },
        { 0x1F600, "\xF0\x9F\x98\x80" },
        { 0x10FFFF, "\xF4\x8F\xBF\xBF" },
    };
    for (const auto& c : cases)
    {
        // Starts with a character in place to show that the encoder appends instead of
        // overwriting.
        std::string out = "x";
        detail::appendUtf8 (out, c.codePoint);
        EXPECT_EQ (out, std::string ("x") + c.bytes) << std::hex << c.codePoint;
    }
}
} // namespace vendrel::toml
