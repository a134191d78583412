/*
 * Grows a pseudo-random Table from a seed, mixing awkward keys and strings, extreme numbers and
 * nested tables. document() seeds one Rng and hands the root to fill(), which reaches deeper
 * tables through subTable(), which calls fill() again. Some seeds also get a deepChain() down to
 * the path limit. The choices share one stream of numbers, so adding, dropping or reordering a
 * draw changes what follows it for a given seed.
 */
#include "tests/toml/DocumentCorpus.h"

#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace vendrel::toml::corpus
{
namespace
{
class Rng
{
public:
    // Xorshift cannot leave a state of 0; the added 1 gives seed 0 a state of 1. The multiplier is
    // odd, so different seeds start from different states.
    explicit Rng (std::uint32_t seed) : state (seed * 2654435761u + 1u) {}

    std::uint32_t next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

    std::uint32_t below (std::uint32_t n) noexcept { return next() % n; }
    bool chance (std::uint32_t percent) noexcept { return below (100) < percent; }

    template <typename T, std::size_t N>
    const T& pick (const T (&items)[N]) noexcept
    {
        return items[below (static_cast<std::uint32_t> (N))];
    }

private:
    std::uint32_t state;
};

// Some of these can stand bare in TOML, such as 123 or -, and others need quotes. "a.b" is one
// key, not a path of two.
constexpr const char* kKeys[] = {
    "a",        "b",
    "name",     "x-y_z",
    "123",      "mix_pct",
    "low_cut",  "A9",
    "-",        "_",
    "",         " ",
    "a.b",      "key with space",
    "\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC",
    "\"",       "\\",
    "\t",       "\x01",
    "\x7F",     "'",
    "#",        "=",
    "[x]",
};

// text() joins up to five of these, so quotes and backslashes also meet across pieces. "\\n" is a
// backslash and an n, not a newline.
constexpr const char* kStringPieces[] = {
    "plain", " ",       "\n", "\r\n", "\r",   "\"",   "\"\"",     "\"\"\"",           "'", "''", "'''",
    "\\",    "\\n",     "\t", "\x01", "\x1B", "\x7F", "\xC3\xA9", "\xF0\x9F\x98\x80", "#", "=",  "{}",
    "[1]",   "\\u0041",
};

constexpr long long kIntegers[] = {
    0, 1, -1, 42, -9000, std::numeric_limits<long long>::max(), std::numeric_limits<long long>::min(),
};

constexpr std::int64_t kMantissas[] = { 0, 1, -1, 15, 150, -5, 9007199254740992, -9007199254740992, 123456789 };

struct Generator
{
    Rng rng;

    std::string key (const Table& table)
    {
        std::string k = rng.pick (kKeys);
        // A taken key grows until it is free: a second "a" becomes "a1" or "a 2".
        while (table.find (k))
            k += rng.chance (50) ? "1" : " 2";
        return k;
    }

    std::string text()
    {
        std::string s;
        for (auto pieces = rng.below (6); pieces > 0; --pieces)
            s += rng.pick (kStringPieces);
        return s;
    }

    // Callers draw kind below 4, and the default case takes 3, a boolean.
    Value scalar (std::size_t kind)
    {
        Value v;
        switch (kind)
        {
            case 0:
                v.data = text();
                v.literal = rng.chance (40);
                break;
            case 1:
                // Widened before the subtraction, which would wrap in 32 unsigned bits; results
                // lie between -1073741824 and 3221225471.
                v.data = rng.chance (50) ? rng.pick (kIntegers) : static_cast<long long> (rng.next()) - (1 << 30);
                break;
            case 2:
            {
                Decimal d;
                d.scale = static_cast<std::uint8_t> (1 + rng.below (9));
                d.mantissa =
                    rng.chance (50) ? rng.pick (kMantissas) : static_cast<std::int64_t> (rng.next()) - (1 << 30);
                d.negativeZero = d.mantissa == 0 && rng.chance (50);
                v.data = d;
                break;
            }
            default:
                v.data = rng.chance (50);
                break;
        }
        return v;
    }

    // depth: the number of key parts on the path to this table.
    void fill (Table& table, std::size_t depth, std::size_t maxDepth)
    {
        // A key in a table at this depth would make a path one part longer than the limit, so the
        // table stays empty.
        if (depth >= kMaxPathParts)
            return;
        // The root gets 1 to 8 entries, a deeper table 0 to 4.
        const auto count = rng.below (depth == 0 ? 8 : 5) + (depth == 0 ? 1 : 0);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            Value v;
            // Without room to nest, the draw stops at 4 and the table cases cannot come up. With
            // maxDepth 2, the root may hold tables but those hold none.
            const bool nests = depth + 1 < maxDepth;
            switch (rng.below (nests ? 8 : 5))
            {
                case 0:
                case 1:
                case 2:
                    v = scalar (rng.below (4));
                    break;
                case 3:
                case 4:
                {
                    std::vector<Value> elements;
                    // Drawn once for the whole array, so its elements share a kind.
                    const auto kind = rng.below (4);
                    for (auto n = rng.below (5); n > 0; --n)
                        elements.push_back (scalar (kind));
                    v.data = std::move (elements);
                    break;
                }
                case 5:
                case 6:
                    v.data = subTable (depth + 1, maxDepth, rng.chance (40));
                    break;
                default:
                {
                    std::vector<Table> tables;
                    for (auto n = 1 + rng.below (3); n > 0; --n)
                        tables.push_back (subTable (depth + 1, maxDepth, rng.chance (50)));
                    v.data = std::move (tables);
                    break;
                }
            }
            table.insert (key (table), std::move (v), {});
        }
    }

    Table subTable (std::size_t depth, std::size_t maxDepth, bool isInline)
    {
        Table t;
        t.isInline = isInline;
        t.origin = isInline ? Table::Origin::Inline : Table::Origin::Header;
        fill (t, depth, maxDepth);
        return t;
    }

    // A chain of tables down to the deepest path that may still hold a key (15 parts), then one empty table at 16.
    void deepChain (Table& root)
    {
        const bool isInline = rng.chance (50);
        Table chain;
        chain.isInline = isInline;
        // Works from the inside out: with a limit of 16, the first pass wraps the empty table as
        // "d16" beside "s15", and the last makes the table that goes into the root.
        for (std::size_t depth = kMaxPathParts - 1; depth >= 1; --depth)
        {
            Table parent;
            parent.isInline = isInline;
            parent.insert ("s" + std::to_string (depth), scalar (rng.below (4)), {});
            Value v;
            v.data = std::move (chain);
            parent.insert ("d" + std::to_string (depth + 1), std::move (v), {});
            chain = std::move (parent);
        }
        Value v;
        v.data = std::move (chain);
        root.insert (key (root), std::move (v), {});
    }
};
} // namespace

Table document (std::uint32_t seed)
{
    Generator g{ Rng (seed) };
    Table root;
    // The depth limit is 2 to 6, well short of what deepChain() reaches.
    g.fill (root, 0, 2 + g.rng.below (5));
    if (seed % 7 == 0)
        g.deepChain (root);
    return root;
}
} // namespace vendrel::toml::corpus
