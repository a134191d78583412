/*
 * Feeds the TOML parser oversized and deeply nested documents and checks that it either accepts
 * them or stops with a named error at an exact line and column. Small generators build the text,
 * outcome() turns a parse into "accepted" or an error string, and tables of cases compare the two.
 * The last test measures cost instead: it parses a document and one of twice the size through
 * costOf and compares heap allocations and retained bytes, so no clock is involved. Expected
 * columns follow from the generated text, so changing a generator or a limit shifts them.
 */
#include "tests/support/RealtimeGuard.h"
#include "tests/toml/Build.h"
#include "tests/toml/ParseHelpers.h"
#include "toml/Parser.h"
#include "toml/Writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <malloc.h>
#include <string>

namespace vendrel::toml
{
namespace
{
using testing::kPresetLimits;
using testing::outcome;

std::string repeated (std::string_view piece, std::size_t times)
{
    std::string s;
    s.reserve (piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        s += piece;
    return s;
}

// Keys of one table, as many lines as asked for, each about 40 bytes.
std::string keyLines (std::size_t count)
{
    std::string s;
    for (std::size_t i = 0; i < count; ++i)
        s += "key" + std::to_string (i) + " = \"value of the key, " + std::to_string (i % 7) + "\" # c\n";
    return s;
}

// At most 9 bytes a line, as in "k65535=1" and its newline, so 65537 keys take under 590 KB. The
// same number of lines from keyLines would take about 2.4 MB and run into the document limit
// before the entry limit.
std::string shortKeyLines (std::size_t count)
{
    std::string s;
    for (std::size_t i = 0; i < count; ++i)
        s += "k" + std::to_string (i) + "=1\n";
    return s;
}

struct Cost
{
    double allocations = 0; // heap allocations made while parsing
    double retained = 0;    // heap bytes the parsed table holds
};

// Deterministic stand-ins for time and memory: both grow with the work done and the space kept.
Cost costOf (const std::string& text, Limits limits = kPresetLimits)
{
    const auto heapInUse = []
    {
        const auto info = mallinfo2(); // large blocks are mapped on their own and counted apart
        return static_cast<double> (info.uordblks + info.hblkhd);
    };
    // Taken before the guard and the parse, so the text, which already exists, falls out of the
    // difference.
    const auto heapBefore = heapInUse();
    Cost cost;
    {
        testing_support::RealtimeGuard guard;
        auto result = parse (text, 0, limits);
        cost.allocations = guard.allocations();
        // Must be read while result is still alive. After the closing brace the table would be
        // freed and the difference would say nothing about what it holds.
        cost.retained = heapInUse() - heapBefore;
    }
    return cost;
}

struct Growth
{
    const char* name;
    std::function<std::string (std::size_t)> document; // a document of about n units of work
    // Must leave room for a document of 2 * n units, which has to be accepted too.
    std::size_t n;
};
} // namespace

TEST (Pathological, OneMebibyteDocumentParses)
{
    std::string text = keyLines (26000);
    // The padding below subtracts unsigned sizes, so the key lines have to leave room for it. At
    // 37 bytes for a line with a five-digit key, 26000 lines stay under 962,000 bytes.
    ASSERT_LT (text.size(), kPresetLimits.documentBytes);
    // Fills the document to the last allowed byte: 2 bytes of "# ", the x's and 1 newline make up
    // the 3 that are subtracted.
    text += "# " + std::string (kPresetLimits.documentBytes - text.size() - 3, 'x') + "\n";
    ASSERT_EQ (text.size(), kPresetLimits.documentBytes);

    const Table t = testing::parsed (text);
    EXPECT_EQ (t.entries.size(), 26000u);
    EXPECT_EQ (outcome (text + " "), "DocumentLimit at 26002:1");
}

TEST (Pathological, TenThousandKeysStayIndexed)
{
    const Table t = testing::parsed (keyLines (10000));
    ASSERT_EQ (t.entries.size(), 10000u);
    // Steps of 97 sample 104 keys spread over the whole table. Entry numbers start at 1, so key i
    // is entry i + 1.
    for (std::size_t i = 0; i < 10000; i += 97)
    {
        const auto found = t.find ("key" + std::to_string (i));
        ASSERT_TRUE (found);
        EXPECT_EQ (found->number, i + 1);
    }
    // The root is a node number starting at 1, hence the subtraction. The assertion on the entry
    // count above ensures that there is a root.
    const auto& rootNode = t.index[t.root - 1];
    EXPECT_LE (rootNode.height, 20); // AVL: at most 1.44 log2(10002) + 1
}

TEST (Pathological, DeepNestingStopsAtTheDepthLimit)
{
    const std::size_t deep = 10000;
    struct Case
    {
        const char* name;
        std::string text;
        const char* expected;
    };
    // Paths may have 16 parts, and the error points at the 17th. In the header path part p starts
    // at column 2p, so the 17th is at 34; without the bracket it is at 33. The last three cases
    // fail on syntax long before depth matters: a second "[" in a value is a nested array, a third
    // "[" in a header stands where a key is due, and so does a second "{".
    const Case cases[] = {
        // Inline table k stands at depth k, so the 16th one may not hold a key: "a = " then 15 openings, "{ ".
        { "inline tables", "a = " + repeated ("{ a = ", deep) + "1" + repeated (" }", deep), "DepthLimit at 1:97" },
        { "arrays of inline tables", "x = " + repeated ("[{a = ", deep), "DepthLimit at 1:97" },
        { "header path", "[" + repeated ("a.", deep) + "a]", "DepthLimit at 1:34" },
        { "dotted key", repeated ("a.", deep) + "a = 1", "DepthLimit at 1:33" },
        { "array brackets", "x = " + repeated ("[", deep), "UnsupportedValue at 1:6" },
        { "header brackets", repeated ("[", deep), "ExpectedKey at 1:3" },
        { "inline braces", "x = " + repeated ("{", deep), "ExpectedKey at 1:6" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (outcome (c.text), c.expected);
    }

    // A built table far deeper than any text can be is refused by the writer without descending further.
    Table chain;
    // Builds from the inside out: each pass wraps the chain so far in one more table under "a", so
    // the loop itself needs no recursion.
    for (std::size_t i = 0; i < deep; ++i)
    {
        Table parent;
        parent.insert ("a", build::value (std::move (chain)), {});
        chain = std::move (parent);
    }
    EXPECT_EQ (write (chain, kPresetLimits), "");
}

TEST (Pathological, LongStringsKeysAndNumbersParseOrFailAtTheirLimit)
{
    const std::size_t huge = 1000000;
    // Both byte limits are 4,000,000, well above the million-byte inputs, so the rows using it
    // reach the key and number checks instead of a size limit.
    const Limits roomy{ 4 * huge, 4 * huge };
    struct Case
    {
        const char* name;
        std::string text;
        const char* expected;
        Limits limits;
    };
    const Case cases[] = {
        { "a long string within its limit", "s = \"" + std::string (huge, 'x') + "\"", "accepted", roomy },
        { "a long literal block within its limit", "s = '''\n" + repeated ("line\r\n", huge / 6) + "'''", "accepted",
          roomy },
        { "a long string over the preset limit", "s = \"" + std::string (huge, 'x') + "\"", "StringLimit at 1:65542",
          kPresetLimits },
        { "escapes over the preset limit", "s = \"" + repeated ("\\u00E9", 100000) + "\"", "StringLimit at 1:196614",
          kPresetLimits },
        { "a long multi-line string over the limit", "s = \"\"\"\n" + repeated ("ab\n", huge / 3) + "\"\"\"",
          "StringLimit at 21847:2", kPresetLimits },
        { "a long bare key", std::string (huge, 'k') + " = 1", "KeyLimit at 1:257", roomy },
        { "a long quoted key", "\"" + std::string (huge, 'k') + "\" = 1", "KeyLimit at 1:258", roomy },
        { "a long integer", "x = " + std::string (huge, '9'), "IntegerRange at 1:5", roomy },
        { "a long integer of zeros", "x = 1" + std::string (huge, '0'), "IntegerRange at 1:5", roomy },
        { "a long run of underscores between digits", "x = " + repeated ("1_", huge / 2) + "1", "IntegerRange at 1:5",
          roomy },
        { "a long fraction", "x = 0." + std::string (huge, '0'), "DecimalScale at 1:16", roomy },
        { "a long decimal mantissa", "x = " + std::string (huge, '1') + ".5", "DecimalRange at 1:5", roomy },
        { "a long malformed token", "x = " + std::string (huge, '1') + "e", "InvalidNumber at 1:5", roomy },
        { "a long comment", "# " + std::string (huge, 'c') + "\na = 1", "accepted", roomy },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (outcome (c.text, c.limits), c.expected);
    }
}

TEST (Pathological, EntryAndArrayLimitsHold)
{
    struct Case
    {
        const char* name;
        std::string text;
        const char* expected;
    };
    // Keys and tables count as entries, plain array elements do not. The first [[x]] adds the key
    // and a table, so 65535 headers make 65536 entries and the next header is refused. In the
    // inline case the tables alone fill the limit and x, reported at 1:1, is the one too many.
    // With one more element the array limit strikes first, at column 5 + 3 * 65536 + 1 = 196614.
    const Case cases[] = {
        { "65536 keys", shortKeyLines (65536), "accepted" },
        { "65537 keys", shortKeyLines (65537), "EntryLimit at 65537:1" },
        { "65536 array-of-tables headers and their key", repeated ("[[x]]\n", 65536), "EntryLimit at 65536:3" },
        { "65536 plain elements", "x = [" + repeated ("1,", 65536) + "]", "accepted" },
        { "65537 plain elements", "x = [" + repeated ("1,", 65536) + "1]", "ArrayLimit at 1:131078" },
        { "65536 inline tables and their key", "x = [" + repeated ("{},", 65536) + "]", "EntryLimit at 1:1" },
        { "65537 inline tables", "x = [" + repeated ("{},", 65536) + "{}]", "ArrayLimit at 1:196614" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (outcome (c.text), c.expected);
    }
}

TEST (Pathological, WorkAndMemoryGrowLinearly)
{
    // The sizes keep the doubled document under the limits. For example, 60000 plain elements stay
    // below 65536, and 16000 repeats of the string piece decode to 4 bytes each, 64000 in total.
    // The dotted keys share 15 parts and add a sixteenth of their own, the deepest path allowed.
    const Growth growths[] = {
        { "keys of one table", keyLines, 6000 },
        { "headers",
          [] (std::size_t n)
          {
              std::string s;
              for (std::size_t i = 0; i < n; ++i)
                  s += "[t" + std::to_string (i) + ".sub]\nk = 1\n";
              return s;
          },
          6000 },
        { "array-of-tables headers", [] (std::size_t n) { return repeated ("[[a.b.c]]\nk = \"v\"\n", n); }, 6000 },
        { "plain array elements", [] (std::size_t n) { return "x = [" + repeated ("-1.25, ", n) + "]"; }, 30000 },
        { "inline tables in an array",
          [] (std::size_t n) { return "x = [" + repeated ("{ a = { b = 1 } }, ", n) + "]"; }, 10000 },
        { "string content", [] (std::size_t n) { return "s = \"" + repeated ("\\u00E9x\\t", n) + "\""; }, 8000 },
        { "dotted keys 16 parts deep",
          [] (std::size_t n)
          {
              std::string s;
              for (std::size_t i = 0; i < n; ++i)
                  s += "a.b.c.d.e.f.g.h.i.j.k.l.m.n.o.k" + std::to_string (i) + " = " + std::to_string (i) + "\n";
              return s;
          },
          6000 },
    };

    for (const auto& g : growths)
    {
        SCOPED_TRACE (g.name);
        const auto small = g.document (g.n);
        const auto large = g.document (2 * g.n);
        // A refused document would stop early and look cheap, so the larger one must parse
        // completely before its cost means anything.
        ASSERT_EQ (outcome (large), "accepted");
        const auto a = costOf (small);
        const auto b = costOf (large);
        // Doubling the document doubles the work and the table; vectors that double their capacity make the
        // memory ratio land anywhere from 1 to 4, but never beyond; allocations add at most a log term.
        EXPECT_LE (b.allocations, 2.0 * a.allocations + 64) << a.allocations << " -> " << b.allocations;
        EXPECT_LE (b.retained, 4.0 * a.retained) << a.retained << " -> " << b.retained;
        // And the kept table stays within a fixed multiple of the text, whatever the shape.
        EXPECT_LE (b.retained, 64.0 * static_cast<double> (large.size())) << b.retained << " for " << large.size();
    }
}
} // namespace vendrel::toml
