#include "toml/Embedded.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace vendrel::toml::embedded
{
namespace
{
constexpr std::uint32_t kSource = 9;

// Field order: kind, isInline, literal, scale, negativeZero, value, keyPool, keyOffset, keyLength, stringPool,
// stringOffset, stringLength, firstChild, childCount, line, column, keyLine, keyColumn.
constexpr char kPool[] = "sidbatxhelloo";
constexpr const char* kPools[] = { kPool };
constexpr Node kNodes[] = {
    { 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 7, 1, 1, 0, 0 },   // 0 root
    { 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 7, 5, 0, 0, 1, 5, 1, 1 },   // 1 s = '''hello'''
    { 1, 0, 0, 0, 0, -7, 0, 1, 1, 0, 0, 0, 0, 0, 2, 5, 2, 1 },  // 2 i = -7
    { 2, 0, 0, 2, 1, 0, 0, 2, 1, 0, 0, 0, 0, 0, 3, 5, 3, 1 },   // 3 d = -0.00
    { 3, 0, 0, 0, 0, 5, 0, 3, 1, 0, 0, 0, 0, 0, 4, 5, 4, 1 },   // 4 b = true
    { 4, 0, 0, 0, 0, 0, 0, 4, 1, 0, 0, 0, 8, 3, 5, 5, 5, 1 },   // 5 a = [...]
    { 5, 1, 0, 0, 0, 0, 0, 5, 1, 0, 0, 0, 11, 1, 6, 5, 6, 1 },  // 6 t = { x = 3 }
    { 6, 0, 0, 0, 0, 0, 0, 12, 1, 0, 0, 0, 12, 2, 7, 1, 7, 3 }, // 7 [[o]] twice
    { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 5, 6, 0, 0 },   // 8 a[0] = 1
    { 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 9, 0, 0 },   // 9 a[1]: an array, not held in an array
    { 5, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 13, 0, 0 },  // 10 a[2]: a table, likewise
    { 1, 0, 0, 0, 0, 3, 0, 6, 1, 0, 0, 0, 0, 0, 6, 11, 6, 7 },  // 11 t.x = 3
    { 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 14, 1, 7, 1, 0, 0 },  // 12 first [[o]]
    { 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 15, 0, 9, 1, 0, 0 },  // 13 second [[o]], empty
    { 3, 0, 0, 0, 0, 0, 0, 6, 1, 0, 0, 0, 0, 0, 8, 5, 8, 1 },   // 14 o[0].x = false
};
constexpr Document kDocument{ kNodes, nullptr, std::size (kNodes), kPools, 1 };

bool at (const Position& p, std::uint32_t line, std::uint32_t column)
{
    return p.line == line && p.column == column && p.source == kSource;
}
} // namespace

TEST (Embedded, TurnsEveryKindIntoTheDocumentModel)
{
    const Table root = detail::table (rootOf (kDocument), kSource, 0);
    EXPECT_TRUE (at (root.position, 1, 1));
    EXPECT_FALSE (root.isInline);
    ASSERT_EQ (root.entries.size(), 7u);

    std::vector<std::string> keys;
    for (const auto& e : root.entries)
        keys.push_back (e.key);
    EXPECT_EQ (keys, (std::vector<std::string>{ "s", "i", "d", "b", "a", "t", "o" }));

    const auto& s = root.entries[0];
    EXPECT_EQ (std::get<std::string> (s.value.data), "hello");
    EXPECT_TRUE (s.value.literal);
    EXPECT_TRUE (at (s.keyPosition, 1, 1));
    EXPECT_TRUE (at (s.value.position, 1, 5));

    EXPECT_EQ (std::get<long long> (root.entries[1].value.data), -7);
    EXPECT_EQ (std::get<Decimal> (root.entries[2].value.data), (Decimal{ 0, 2, true }));
    EXPECT_TRUE (std::get<bool> (root.entries[3].value.data)); // any non-zero value is true

    const auto& array = std::get<std::vector<Value>> (root.entries[4].value.data);
    ASSERT_EQ (array.size(), 3u);
    EXPECT_EQ (std::get<long long> (array[0].data), 1);
    EXPECT_EQ (std::get<std::string> (array[1].data), "");
    EXPECT_TRUE (at (array[1].position, 5, 9));
    EXPECT_EQ (std::get<std::string> (array[2].data), "");

    const auto& t = std::get<Table> (root.entries[5].value.data);
    EXPECT_TRUE (t.isInline);
    EXPECT_EQ (t.origin, Table::Origin::Implicit);
    ASSERT_TRUE (t.find ("x"));
    EXPECT_EQ (std::get<long long> (t.find ("x")->entry->value.data), 3);
    EXPECT_TRUE (at (t.find ("x")->entry->keyPosition, 6, 7));

    const auto& o = std::get<std::vector<Table>> (root.entries[6].value.data);
    ASSERT_EQ (o.size(), 2u);
    EXPECT_TRUE (at (root.entries[6].keyPosition, 7, 3));
    EXPECT_FALSE (std::get<bool> (o[0].entries.at (0).value.data));
    EXPECT_TRUE (at (o[1].position, 9, 1));
    EXPECT_TRUE (o[1].entries.empty());
}

TEST (Embedded, BrokenReferencesGiveEmptyTextsInsteadOfReadingOutside)
{
    // Child 2 points past the nodes; child 1's key names a pool that does not exist.
    constexpr Node nodes[] = {
        { 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 1, 1, 0, 0 },
        { 0, 0, 0, 0, 0, 0, 3, 0, 4, 7, 0, 4, 0, 0, 2, 3, 2, 1 },
    };
    const Document document{ nodes, nullptr, std::size (nodes), kPools, 1 };
    const Table root = detail::table (rootOf (document), kSource, 0);

    ASSERT_EQ (root.entries.size(), 1u); // both keys are empty, so the second insert is refused
    EXPECT_EQ (root.entries[0].key, "");
    EXPECT_EQ (std::get<std::string> (root.entries[0].value.data), "");
    EXPECT_TRUE (at (root.entries[0].value.position, 2, 3));

    const Value outside = detail::value ({ &document, 2u }, kSource, 0);
    EXPECT_EQ (std::get<std::string> (outside.data), "");
    EXPECT_TRUE (at (outside.position, 0, 0));

    const Document empty{ nodes, nullptr, 0, kPools, 1 };
    EXPECT_FALSE (rootOf (empty).node);
    const Table none = detail::table (rootOf (empty), kSource, 0);
    EXPECT_TRUE (none.entries.empty());
    EXPECT_TRUE (at (none.position, 0, 0));
}

TEST (Embedded, NestingStopsBelowDepthFifteen)
{
    // Each node a table holding the next under the key "s".
    std::vector<Node> nodes (24);
    for (std::uint32_t i = 0; i < nodes.size(); ++i)
        nodes[i] = { 5, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, i + 1, i + 1 < nodes.size() ? 1u : 0u, i + 1, 1, i + 1, 2 };
    const Document document{ nodes.data(), nullptr, nodes.size(), kPools, 1 };

    const Table root = detail::table (rootOf (document), kSource, 0);
    int levels = 0;
    for (const Table* t = &root; ! t->entries.empty(); t = &std::get<Table> (t->entries[0].value.data))
        ++levels;
    EXPECT_EQ (levels, 16); // depths 0 to 15 list their entries
}
} // namespace vendrel::toml::embedded
