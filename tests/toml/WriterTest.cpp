/*
 * Pins the text that write() produces, byte for byte, and the input it refuses. layoutCases()
 * pairs tables with their expected text, and failureCases() pairs tables with the limits under
 * which they must be refused. Several tests walk these two lists, so a new row is checked for both
 * writing and measuring. Measuring runs the writer over a counter instead of a string; both passes
 * must agree, because the parser accepts a document only when its measuring pass succeeds. The
 * remaining tests sit on the edges of the limits: path depth, document and string bytes, and entry
 * count.
 */
#include "toml/Writer.h"

#include "tests/toml/Build.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vendrel::toml
{
namespace
{
using namespace build;

// The first number bounds the bytes of the written document, the second the bytes of one string.
// Both are wide enough that a failing row using them fails for its own reason and not for its
// size.
constexpr Limits kPresetLimits{ 1048576, 65536 };

struct LayoutCase
{
    const char* name;
    Table table;
    // Compared in full, so blank lines, trailing commas and the last line feed all matter.
    std::string text;
};

// Built by hand and not parsed, which allows shapes the parser does not produce, such as an array
// that mixes inline tables with others.
std::vector<LayoutCase> layoutCases()
{
    // Here a holds nothing but the sub-table b. A writer that printed headings only for tables
    // with plain keys of their own would leave out [a] and fail the row.
    Table deepSections;
    {
        Table b = table ({ { "c", integer (1) } });
        deepSections = table ({ { "a", value (table ({ { "b", value (b) } })) } });
    }

    // The row with a table inside an inline table matters for parsed input too: t = { s.b = 1 }
    // leaves s without the inline flag, and it still has to be written in braces.
    return {
        { "empty root", Table{}, "" },
        { "plain keys, then a section",
          table ({ { "a", integer (1) }, { "b", value (table ({ { "c", integer (2) } })) } }),
          "a = 1\n\n[b]\nc = 2\n" },
        { "an empty section is still written, with no blank line before the first heading", deepSections,
          "[a]\n\n[a.b]\nc = 1\n" },
        { "array of tables from headers",
          table ({ { "x", tables ({ table ({ { "a", integer (1) } }), table ({ { "a", integer (2) } }) }) } }),
          "[[x]]\na = 1\n\n[[x]]\na = 2\n" },
        { "array of inline tables, one per line with a trailing comma",
          table (
              { { "x", tables ({ inlineTable ({ { "a", integer (1) } }), inlineTable ({ { "a", integer (2) } }) }) } }),
          "x = [\n    { a = 1 },\n    { a = 2 },\n]\n" },
        { "inline tables nest inline; an empty one is braces",
          table ({ { "t", value (inlineTable ({ { "a", value (inlineTable ({ { "b", integer (1) } })) } })) },
                   { "e", value (inlineTable ({})) } }),
          "t = { a = { b = 1 } }\ne = {}\n" },
        { "a table inside an inline table is inline whatever its flag",
          table ({ { "t", value (inlineTable ({ { "s", value (table ({ { "b", integer (1) } })) } })) } }),
          "t = { s = { b = 1 } }\n" },
        { "arrays of tables inside inline tables stay on the line",
          table ({ { "t", value (inlineTable (
                              { { "l", tables ({ table ({ { "a", integer (1) } }), inlineTable ({}) }) } })) } }),
          "t = { l = [{ a = 1 }, {}] }\n" },
        { "decimals keep their scale",
          table ({ { "a", decimal (150, 2) },
                   { "b", decimal (0, 1, true) },
                   { "c", decimal (-5, 3) },
                   { "d", decimal (9007199254740992, 3) },
                   { "e", decimal (123456789, 9) },
                   { "f", decimal (-9007199254740992, 9) } }),
          "a = 1.50\nb = -0.0\nc = -0.005\nd = 9007199254740.992\ne = 0.123456789\nf = -9007199.254740992\n" },
        { "integers at both ends and booleans",
          table ({ { "min", integer (-9223372036854775807LL - 1) },
                   { "max", integer (9223372036854775807LL) },
                   { "zero", integer (0) },
                   { "yes", boolean (true) },
                   { "no", boolean (false) } }),
          "min = -9223372036854775808\nmax = 9223372036854775807\nzero = 0\nyes = true\nno = false\n" },
        { "keys that are not bare are quoted",
          table ({ { "a b", integer (1) },
                   { "a.b", integer (2) },
                   { "\xC3\xA9", integer (3) },
                   { "", integer (4) },
                   { "a-b_9", integer (5) },
                   { "q\"\\", integer (6) },
                   { "\x01", integer (7) } }),
          "\"a b\" = 1\n\"a.b\" = 2\n\"\xC3\xA9\" = 3\n\"\" = 4\na-b_9 = 5\n\"q\\\"\\\\\" = 6\n\"\\u0001\" = 7\n" },
        { "a quoted key in a section path",
          table ({ { "a b", value (table ({ { "c", value (table ({ { "d", integer (1) } })) } })) } }),
          "[\"a b\"]\n\n[\"a b\".c]\nd = 1\n" },
        { "escapes in a single-line string",
          table ({ { "s", str (std::string ("tab\there \x01 \x7F \x1B \xC3\xA9 \b\f\r \"q\" back\\")) } }),
          "s = \"tab\there \\u0001 \\u007F \\u001B \xC3\xA9 \\b\\f\\r \\\"q\\\" back\\\\\"\n" },
        { "a line feed makes a top-level string multi-line, but not inside arrays or inline tables",
          table ({ { "s", str ("one\ntwo") },
                   { "a", array ({ str ("one\ntwo") }) },
                   { "t", value (inlineTable ({ { "s", str ("x\ny") } })) } }),
          "s = \"\"\"\none\ntwo\"\"\"\na = [\"one\\ntwo\"]\nt = { s = \"x\\ny\" }\n" },
        { "a multi-line string never shows two quotation marks in a row or one at its end",
          table ({ { "s", str ("say \"hi\"\n\"\"x\"") } }), "s = \"\"\"\nsay \"hi\"\n\\\"\"x\\\"\"\"\"\n" },
        { "a carriage return in a multi-line string is escaped", table ({ { "s", str ("a\r\nb") } }),
          "s = \"\"\"\na\\r\nb\"\"\"\n" },
        { "the literal flag brings the literal block back, backslashes untouched",
          table ({ { "s", str ("C:\\path\n'quoted'", true) }, { "e", str ("", true) } }),
          "s = '''\nC:\\path\n'quoted''''\ne = '''\n'''\n" },
        { "a literal string holding a carriage return or three apostrophes falls back to basic forms",
          table ({ { "cr", str ("a\r\nb", true) }, { "ap", str ("'''", true) }, { "ctl", str ("\x01\n", true) } }),
          "cr = \"\"\"\na\\r\nb\"\"\"\nap = \"'''\"\nctl = \"\"\"\n\\u0001\n\"\"\"\n" },
        { "plain arrays",
          table ({ { "i", array ({ integer (1), integer (-2) }) },
                   { "e", array ({}) },
                   { "d", array ({ decimal (15, 1), decimal (-1, 2) }) } }),
          "i = [1, -2]\ne = []\nd = [1.5, -0.01]\n" },
        { "plain keys first, then sections, then arrays of tables, each in insertion order",
          table ({ { "t", value (table ({ { "x", integer (1) } })) },
                   { "a", integer (1) },
                   { "arr", tables ({ table ({}) }) },
                   { "b", integer (2) },
                   { "u", value (table ({})) } }),
          "a = 1\nb = 2\n\n[t]\nx = 1\n\n[u]\n\n[[arr]]\n" },
        { "a section's sub-sections come before its next sibling",
          table ({ { "a", value (table ({ { "b", value (table ({ { "x", integer (1) } })) } })) },
                   { "c", value (table ({ { "y", integer (2) } })) } }),
          "[a]\n\n[a.b]\nx = 1\n\n[c]\ny = 2\n" },
        { "a sub-table of an array-of-tables element",
          table ({ { "x", tables ({ table (
                              { { "s", value (table ({ { "b", integer (2) } })) }, { "a", integer (1) } }) }) } }),
          "[[x]]\na = 1\n\n[x.s]\nb = 2\n" },
        { "one table that is not inline turns the whole array into sections",
          table ({ { "x", tables ({ inlineTable ({ { "a", integer (1) } }), table ({ { "a", integer (2) } }) }) } }),
          "[[x]]\na = 1\n\n[[x]]\na = 2\n" },
    };
}

struct FailureCase
{
    const char* name;
    Table table;
    // Kept per row, because two rows need tiny limits to fail: { 1000, 4 } for a string of 5
    // bytes, and { 5, 10 } for a = 1 with its line feed, which is 6 bytes.
    Limits limits;
};

// The loop wraps the innermost table depth - 1 times and the return adds the last p, so the path
// has exactly depth parts: chainOf (3, false, true) gives p.p.p with k as a fourth part. The
// inline flag goes to every table of the chain but not to the root.
Table chainOf (std::size_t depth, bool isInline, bool leafHoldsKey)
{
    Table chain = leafHoldsKey ? table ({ { "k", integer (1) } }, isInline) : table ({}, isInline);
    for (std::size_t i = 1; i < depth; ++i)
    {
        Table parent = table ({}, isInline);
        parent.insert ("p", value (chain), {});
        chain = std::move (parent);
    }
    return table ({ { "p", value (chain) } });
}

std::vector<FailureCase> failureCases()
{
    // Plain values are not entries in the parser's count, only keys and the tables of arrays are,
    // so this array is refused for its length alone. At about three bytes an element its text
    // stays far below the document limit.
    std::vector<Value> manyValues (65537, integer (1));
    // Rows on a boundary go one step past it, so that a check that is off by one shows. For
    // example, 9007199254740993 is 2^53 + 1, while layoutCases() writes 2^53 itself at scale 3. In
    // the same way scales 0 and 10 stand just outside scales 1 and 9, which are both written
    // there.
    return {
        { "an empty array of tables has no section form", table ({ { "x", tables ({}) } }), kPresetLimits },
        { "an empty array of tables inside an inline table",
          table ({ { "t", value (inlineTable ({ { "x", tables ({}) } })) } }), kPresetLimits },
        { "a plain array of integer and decimal", table ({ { "a", array ({ integer (1), decimal (20, 1) }) } }),
          kPresetLimits },
        { "a plain array holding an array", table ({ { "a", array ({ array ({}) }) } }), kPresetLimits },
        { "a plain array holding a table", table ({ { "a", array ({ value (inlineTable ({})) }) } }), kPresetLimits },
        { "decimal scale 0", table ({ { "d", decimal (1, 0) } }), kPresetLimits },
        { "decimal scale 10", table ({ { "d", decimal (1, 10) } }), kPresetLimits },
        { "decimal mantissa beyond 2^53", table ({ { "d", decimal (9007199254740993, 1) } }), kPresetLimits },
        { "negative zero with a mantissa", table ({ { "d", decimal (5, 1, true) } }), kPresetLimits },
        { "a string one byte over the limit", table ({ { "s", str ("abcde") } }), { 1000, 4 } },
        { "a string that is not UTF-8", table ({ { "s", str ("\xC3") } }), kPresetLimits },
        { "a key of 257 bytes", table ({ { std::string (257, 'k'), integer (1) } }), kPresetLimits },
        { "a key that is not UTF-8", table ({ { "\xFF", integer (1) } }), kPresetLimits },
        { "a key below a 16-part path", chainOf (16, false, true), kPresetLimits },
        { "a key below a 16-part inline path", chainOf (16, true, true), kPresetLimits },
        { "a table 17 parts deep", chainOf (17, false, false), kPresetLimits },
        { "an inline table 17 parts deep", chainOf (17, true, false), kPresetLimits },
        { "65537 array elements", table ({ { "a", array (manyValues) } }), kPresetLimits },
        { "a text one byte too long", table ({ { "a", integer (1) } }), { 5, 10 } },
    };
}

// Runs the same measuring pass as the parser, also starting at depth 0. The length is handed back
// even after a failure, but the tests compare it only when the pass succeeded.
bool measuresAsFailed (const Table& t, Limits limits, std::uint64_t& length)
{
    detail::Writer<detail::CountText> measure (limits.documentBytes, limits.stringBytes);
    measure.table (t, detail::CountText{}, 0);
    length = measure.out;
    return measure.failed;
}
} // namespace

TEST (Writer, WritesTheOneCanonicalLayout)
{
    for (const auto& c : layoutCases())
    {
        // Puts the row's name into failure messages; the expectation stands in a loop, so its line
        // number alone would not tell which row failed.
        SCOPED_TRACE (c.name);
        EXPECT_EQ (write (c.table, kPresetLimits), c.text);
    }
}

TEST (Writer, MeasuringAgreesWithWriting)
{
    for (const auto& c : layoutCases())
    {
        SCOPED_TRACE (c.name);
        std::uint64_t length = 0;
        EXPECT_FALSE (measuresAsFailed (c.table, kPresetLimits, length));
        // The count has to match to the byte: if it came out too low, the parser could accept a
        // document that write() then refuses under the same limit.
        EXPECT_EQ (length, c.text.size());
    }
    for (const auto& c : failureCases())
    {
        SCOPED_TRACE (c.name);
        std::uint64_t length = 0;
        // The refusal has to show while only counting, since the parser builds no text and looks
        // at this flag alone.
        EXPECT_TRUE (measuresAsFailed (c.table, c.limits, length));
    }
}

TEST (Writer, RefusesWhatItCannotWriteWithAnEmptyText)
{
    for (const auto& c : failureCases())
    {
        SCOPED_TRACE (c.name);
        // An empty string is the sign of failure, but it is also the right text for an empty root.
        // A row whose table is correctly written as nothing would therefore prove nothing here.
        EXPECT_EQ (write (c.table, c.limits), "");
    }
}

TEST (Writer, DeepestWritablePathsSucceed)
{
    // 16 parts may name a table, as long as it holds nothing.
    EXPECT_NE (write (chainOf (16, false, false), kPresetLimits), "");
    EXPECT_NE (write (chainOf (16, true, false), kPresetLimits), "");
    // With k in the innermost table the path is one part longer than the chain, so 15 levels plus
    // k reach the same 16 parts.
    EXPECT_NE (write (chainOf (15, false, true), kPresetLimits), "");
    EXPECT_NE (write (chainOf (15, true, true), kPresetLimits), "");
}

TEST (Writer, DocumentLimitIsInclusive)
{
    for (const auto& c : layoutCases())
    {
        // An empty text has no shorter limit to try: exact - 1 would wrap round to the largest
        // 64-bit number, and a refusal would look the same as success.
        if (c.text.empty())
            continue;
        SCOPED_TRACE (c.name);
        const auto exact = static_cast<std::uint64_t> (c.text.size());
        EXPECT_EQ (write (c.table, { exact, 65536 }), c.text);
        // The row with plain keys and then a section is 17 bytes long, for example: a limit of 17
        // writes it, and 16 refuses it whole instead of cutting it off.
        EXPECT_EQ (write (c.table, { exact - 1, 65536 }), "");
    }
}

TEST (Writer, StringLimitIsInclusive)
{
    const Table t = table ({ { "s", str ("\"\"\"\"") } }); // escapes lengthen the text, not the string
    EXPECT_EQ (write (t, { 100, 4 }), "s = \"\\\"\\\"\\\"\\\"\"\n");
    EXPECT_EQ (write (t, { 100, 3 }), "");
}

TEST (Writer, CountsEntriesAsTheParserDoes)
{
    // 65536 entries in all: the root's keys plus the tables of its array of tables.
    Table fits;
    // These 100 tables are empty, yet each one costs an entry, besides the key arr that holds
    // them.
    std::vector<Table> elements (100);
    fits.insert ("arr", tables (elements), {});
    // Runs until the root has 65436 keys, arr among them, which makes 65536 together with the 100
    // tables.
    for (int i = 0; fits.entries.size() + elements.size() < 65536; ++i)
        fits.insert ("k" + std::to_string (i), integer (i), {});
    EXPECT_NE (write (fits, kPresetLimits), "");

    // The text so far is under a million bytes: 65435 lines of at most 15 bytes, and 100 headings
    // of 9 bytes with their blank lines. The 13 bytes added here still fit the document limit, so
    // the refusal comes from the entry count.
    fits.insert ("one-more", integer (0), {});
    EXPECT_EQ (write (fits, kPresetLimits), "");
}

TEST (KeyText, QuotesEveryKeyThatIsNotBare)
{
    // Digits alone are a bare key, so 123 stays unquoted. Inside quotes a tab is kept as it is
    // while 0x7F is escaped, and the two bytes of \xC3\xA9 force quotes but are copied unchanged.
    const std::pair<const char*, const char*> cases[] = {
        { "a-b_9", "a-b_9" }, { "123", "123" },       { "", "\"\"" },
        { "a.b", "\"a.b\"" }, { "a b", "\"a b\"" },   { "\xC3\xA9", "\"\xC3\xA9\"" },
        { "t\t", "\"t\t\"" }, { "q\"", "\"q\\\"\"" }, { "\x7F", "\"\\u007F\"" },
    };
    for (const auto& [key, written] : cases)
    {
        // Starting from a text that is not empty shows that keyText() appends and leaves what is
        // already there alone.
        std::string out = "p.";
        detail::keyText (out, key);
        EXPECT_EQ (out, std::string ("p.") + written);
    }
}
} // namespace vendrel::toml
