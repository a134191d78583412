/*
 * Runs short TOML texts through the parser and compares the result with a hand-built table, or
 * with a string such as "DuplicateKey at 2:1" for a refusal. Accepting tests go through parsed(),
 * which records a failure and gives an empty table if the text is refused; refusing tests go
 * through outcome(), which turns the error into text. Contents are compared as whole tables, while
 * literal flags, origins and positions get assertions of their own. The tables of cases run under
 * a trace carrying the case's name, so a failure tells which row broke. Each test parses its own
 * texts and depends on no other test.
 */
#include "toml/Parser.h"

#include "tests/toml/Build.h"
#include "tests/toml/ParseHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vendrel::toml
{
namespace
{
using namespace build;
using testing::kPresetLimits;
using testing::outcome;
using testing::parsed;

// Gives a reference into t, so t must be a named table that outlives the use; a temporary from
// parsed() would leave it dangling. A missing key is a non-fatal failure, and the caller goes on
// with a default value.
const Value& at (const Table& t, std::string_view key)
{
    const auto found = t.find (key);
    if (! found)
    {
        ADD_FAILURE() << "no key " << key;
        // Static, because the function returns a reference: a local value would be gone by the
        // time the caller reads it.
        static const Value none;
        return none;
    }
    return found->entry->value;
}

// Steps into a sub-table, and calls can be nested to go deeper, as in tableAt (tableAt (t, "inl"),
// "y"). A missing key is reported by at() first, and the value it falls back to is then examined
// here like any other.
const Table& tableAt (const Table& t, std::string_view key)
{
    static const Table none;
    // get_if gives null when the value is of another kind, where std::get would throw and end the
    // test without naming the key.
    const auto* sub = std::get_if<Table> (&at (t, key).data);
    if (sub == nullptr)
        ADD_FAILURE() << key << " holds no table";
    return sub != nullptr ? *sub : none;
}

// One row of the refusal table, filled by position in braces, so the order of the fields matters.
// The limits come last and have a default, which lets most rows leave them out.
struct Refusal
{
    const char* name;
    // A std::string rather than a C string, since one row holds a NUL byte and would otherwise be
    // cut short there.
    std::string text;
    std::string expected; // error name " at " line ":" column
    // The document limit comes first, then the string limit: { 100, 3 } allows 100 bytes of
    // document and 3 bytes in a string.
    Limits limits = kPresetLimits;
};

// Builds "p1.p2.p3" for 3 parts. The parts differ from each other, so only the depth can be at
// fault. With 16 parts the text is 54 characters long: 18 for p1 to p9, 21 for p10 to p16 and 15
// dots. A 17th part thus starts at column 56, after its dot, or at 57 behind a header's bracket,
// which is the + 2 and + 3 in the refusal rows.
std::string dottedPath (std::size_t parts)
{
    std::string path = "p1";
    for (std::size_t i = 2; i <= parts; ++i)
        path += ".p" + std::to_string (i);
    return path;
}
} // namespace

// The root stands at 1:1 even when blank lines or comments come first, and it counts as Implicit
// because no header, key or brace created it.
TEST (Parser, EmptyAndCommentOnlyTextsGiveAnEmptyRoot)
{
    for (const char* text : { "", "\n\n", "  \t\n# comment\r\n   # another # with hashes\n" })
    {
        // A source number other than the default 0 shows that the parser copies it into the
        // positions.
        const Table t = parsed (text, kPresetLimits, 5);
        EXPECT_TRUE (t.entries.empty());
        EXPECT_EQ (t.position.line, 1u);
        EXPECT_EQ (t.position.column, 1u);
        EXPECT_EQ (t.position.source, 5u);
        EXPECT_EQ (t.origin, Table::Origin::Implicit);
        EXPECT_FALSE (t.isInline);
    }
}

// One text holds all the forms, so it also checks that each ends cleanly where the next begins.
// The whole content is compared first; how the tables came into being is checked after that.
TEST (Parser, ReadsEveryAcceptedForm)
{
    // Line ends mix CRLF and LF on purpose. The key 1.2 is a dotted path, table "1" holding "2",
    // not a decimal. 1_0.0_1 loses its underscores and becomes mantissa 1001 with scale 2. In ml
    // the line end after the opening marks is dropped, the CRLF becomes a line feed, and the
    // backslash swallows its line end and the indentation after it; of the five closing marks two
    // are content and three end the string.
    const std::string text = "# a preset\r\n"
                             "name = \"Plate \\u00E9\\U0001F600\" # trailing comment\r\n"
                             "\"quoted key\" = 1_000\n"
                             "\"\" = -0\n"
                             "123 = +5\n"
                             "1.2 = true\n"
                             "a . b = false\n"
                             "dec = [ 1.50, -0.0, 9007199254740.992, 0.123456789, 1_0.0_1 ]\n"
                             "ints = [\n  9223372036854775807, # max\n  -9223372036854775808,\n]\n"
                             "empty = []\n"
                             "inl = { x = 1, y.z = \"s\", e = {} }\n"
                             "aot = [ {a = 1}, {a = 2}, ]\n"
                             "ml = \"\"\"\nline one\r\nline \\\n    two \"quoted\"\"\"\"\"\n"
                             "lit = '''\nC:\\raw\\path\n'''\n"
                             "\n[section]\nkey = \"in section\"\n"
                             "[[list]]\nn = 1\n[[list]]\nn = 2\n[list.sub]\nm = 3\n";

    // Belongs to the second element of list, because [list.sub] follows the second [[list]] and a
    // header path continues in the last element.
    Table sub = table ({ { "m", integer (3) } });
    // Integers are at both ends of the 64-bit range; the lowest is written as
    // -9223372036854775807LL - 1 because C++ has no negative literals and 9223372036854775808
    // would not fit a long long. The decimal 9007199254740.992 has the mantissa 9007199254740992,
    // which is 2^53, the largest accepted.
    const Table expected = table ({
        { "name", str ("Plate \xC3\xA9\xF0\x9F\x98\x80") },
        { "quoted key", integer (1000) },
        { "", integer (0) },
        { "123", integer (5) },
        { "1", value (table ({ { "2", boolean (true) } })) },
        { "a", value (table ({ { "b", boolean (false) } })) },
        { "dec", array ({ decimal (150, 2), decimal (0, 1, true), decimal (9007199254740992, 3), decimal (123456789, 9),
                          decimal (1001, 2) }) },
        { "ints", array ({ integer (9223372036854775807LL), integer (-9223372036854775807LL - 1) }) },
        { "empty", array ({}) },
        { "inl", value (inlineTable ({ { "x", integer (1) },
                                       { "y", value (table ({ { "z", str ("s") } })) },
                                       { "e", value (inlineTable ({})) } })) },
        { "aot", tables ({ inlineTable ({ { "a", integer (1) } }), inlineTable ({ { "a", integer (2) } }) }) },
        { "ml", str ("line one\nline two \"quoted\"\"") },
        { "lit", str ("C:\\raw\\path\n", true) },
        { "section", value (table ({ { "key", str ("in section") } })) },
        { "list",
          tables ({ table ({ { "n", integer (1) } }), table ({ { "n", integer (2) }, { "sub", value (sub) } }) }) },
    });

    const Table t = parsed (text);
    EXPECT_EQ (t, expected);
    // The text alone can't tell a literal block from an ordinary multi-line string, so the value
    // carries a flag for it.
    EXPECT_TRUE (at (t, "lit").literal);
    EXPECT_FALSE (at (t, "ml").literal);

    // Kinds of tables as they came into being.
    EXPECT_EQ (tableAt (t, "a").origin, Table::Origin::Dotted);
    EXPECT_EQ (tableAt (t, "section").origin, Table::Origin::Header);
    EXPECT_EQ (tableAt (t, "inl").origin, Table::Origin::Inline);
    EXPECT_TRUE (tableAt (t, "inl").isInline);
    // A dotted key makes a Dotted table even between the braces of an inline table; only the table
    // with the braces itself is Inline.
    EXPECT_EQ (tableAt (tableAt (t, "inl"), "y").origin, Table::Origin::Dotted);
    // Has to be fatal: std::get in the loop below would throw if the value held something else.
    ASSERT_TRUE (std::holds_alternative<std::vector<Table>> (at (t, "aot").data));
    for (const auto& element : std::get<std::vector<Table>> (at (t, "aot").data))
        EXPECT_TRUE (element.isInline);
    ASSERT_TRUE (std::holds_alternative<std::vector<Table>> (at (t, "list").data));
    for (const auto& element : std::get<std::vector<Table>> (at (t, "list").data))
    {
        EXPECT_EQ (element.origin, Table::Origin::Header);
        EXPECT_FALSE (element.isInline);
    }
    // Without elements nothing says whether the array would hold values or tables; the parser
    // settles on an array of values.
    EXPECT_TRUE (std::holds_alternative<std::vector<Value>> (at (t, "empty").data));
}

// Lines and columns count from 1, and the column is that of the first character. Indentation
// counts too: in "  b.c" the b stands at column 3 and the c at column 5.
TEST (Parser, RecordsPositionsOfKeysValuesAndTables)
{
    const Table t = parsed ("a = 1\n  b.c = \"x\"\n[h]\n  k = { i = [ 7 ] }\n[[r]]\n", kPresetLimits, 3);

    const auto a = t.find ("a");
    ASSERT_TRUE (a);
    EXPECT_EQ (a->entry->keyPosition.line, 1u);
    EXPECT_EQ (a->entry->keyPosition.column, 1u);
    EXPECT_EQ (a->entry->keyPosition.source, 3u);
    EXPECT_EQ (a->entry->value.position.column, 5u);

    // A table made by a dotted key stands where that key part stands.
    const auto b = t.find ("b");
    ASSERT_TRUE (b);
    EXPECT_EQ (b->entry->value.position.line, 2u);
    EXPECT_EQ (b->entry->value.position.column, 3u);
    // The position is kept twice, in the value and in the table it holds, and the two must agree.
    EXPECT_EQ (tableAt (t, "b").position.column, 3u);
    const auto c = tableAt (t, "b").find ("c");
    ASSERT_TRUE (c);
    EXPECT_EQ (c->entry->keyPosition.column, 5u);
    EXPECT_EQ (c->entry->value.position.column, 9u);

    // A header table stands at its "[", an inline table at its "{", an array at its "[".
    const auto& h = tableAt (t, "h");
    EXPECT_EQ (h.position.line, 3u);
    EXPECT_EQ (h.position.column, 1u);
    EXPECT_EQ (h.position.source, 3u);
    const auto& k = tableAt (h, "k");
    EXPECT_EQ (k.position.line, 4u);
    EXPECT_EQ (k.position.column, 7u);
    const auto& i = at (k, "i");
    EXPECT_EQ (i.position.column, 13u);
    // An element has a position of its own: in "  k = { i = [ 7 ] }" the bracket is at column 13
    // and the 7 at column 15.
    EXPECT_EQ (std::get<std::vector<Value>> (i.data).front().position.column, 15u);

    const auto& r = std::get<std::vector<Table>> (at (t, "r").data);
    ASSERT_EQ (r.size(), 1u);
    EXPECT_EQ (r.front().position.line, 5u);
    // For [[r]] the first of the two brackets counts.
    EXPECT_EQ (r.front().position.column, 1u);
}

// Covers where keys go after a header, and which element of an array of tables a longer header
// path enters.
TEST (Parser, HeaderTablesAndKeysLandWhereTheyBelong)
{
    // [a.b] makes an implicit a, which a later [a] may still define.
    const Table t = parsed ("[a.b]\nx = 1\n[a]\ny = 2\n[c]\nz = 3\n");
    EXPECT_EQ (
        t,
        table ({ { "a", value (table ({ { "b", value (table ({ { "x", integer (1) } })) }, { "y", integer (2) } })) },
                 { "c", value (table ({ { "z", integer (3) } })) } }));
    EXPECT_EQ (tableAt (t, "a").origin, Table::Origin::Header);
    EXPECT_EQ (tableAt (t, "a").position.line, 3u);
    EXPECT_EQ (at (t, "a").position.line, 3u);
    EXPECT_FALSE (t.find ("z")); // never the root after a header

    // A header path may pass through the last table of an array of tables.
    const Table u = parsed ("[[x]]\n[[x]]\n[x.y]\nk = 1\n");
    const auto& xs = std::get<std::vector<Table>> (at (u, "x").data);
    ASSERT_EQ (xs.size(), 2u);
    EXPECT_TRUE (xs[0].entries.empty());
    // [x.y] extends the second [[x]] only, which is why the first element is expected to be empty.
    EXPECT_EQ (xs[1], table ({ { "y", value (table ({ { "k", integer (1) } })) } }));
}

// A decimal is kept as a mantissa and a scale, never as a floating-point number, so the digits as
// written survive: 1.50 is 150 with scale 2 and differs from 1.5, which is 15 with scale 1.
TEST (Parser, NumbersStayExact)
{
    EXPECT_NE (parsed ("x = 1.50"), parsed ("x = 1.5"));
    EXPECT_EQ (parsed ("x = 1.50"), table ({ { "x", decimal (150, 2) } }));
    // A mantissa of 0 can't carry a sign, so a separate flag does. It is set only for a decimal
    // with a minus: +0.0 leaves it clear, and the integer -0 is simply 0.
    EXPECT_EQ (parsed ("x = -0.0"), table ({ { "x", decimal (0, 1, true) } }));
    EXPECT_EQ (parsed ("x = +0.0"), table ({ { "x", decimal (0, 1) } }));
    EXPECT_EQ (parsed ("x = -0"), table ({ { "x", integer (0) } }));
    EXPECT_EQ (parsed ("x = 0.000000001"), table ({ { "x", decimal (1, 9) } }));
    // The limit of 2^53 holds for both signs and includes the bound itself; one more in the last
    // digit is refused as DecimalRange.
    EXPECT_EQ (parsed ("x = -9007199254740.992"), table ({ { "x", decimal (-9007199254740992, 3) } }));
    // A leading zero is refused in decimals as it is in integers, and the error points at the
    // start of the number, not at the offending digit.
    EXPECT_EQ (outcome ("x = 00.5"), "InvalidNumber at 1:5");
}

// Compares the content after unescaping, byte for byte in UTF-8. Line ends inside strings come out
// as a single line feed whichever form the text uses.
TEST (Parser, StringForms)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::string content;
    };
    const Case cases[] = {
        { "escapes", "s = \"\\b\\t\\n\\f\\r\\\"\\\\\"", "\b\t\n\f\r\"\\" },
        { "unicode escapes in either case", "s = \"\\u00e9\\u00E9\\U0010FFFF\"", "\xC3\xA9\xC3\xA9\xF4\x8F\xBF\xBF" },
        { "raw tab and UTF-8", "s = \"a\tb \xE2\x82\xAC\"", "a\tb \xE2\x82\xAC" },
        { "first line end of a multi-line string dropped", "s = \"\"\"\r\nx\r\ny\"\"\"", "x\ny" },
        { "multi-line without a first line end", "s = \"\"\"x\"\"\"", "x" },
        { "one or two quotation marks inside", "s = \"\"\"a\"b\"\"c\"\"\"", "a\"b\"\"c" },
        { "four marks at the end give one of content", "s = \"\"\"a\"\"\"\"", "a\"" },
        { "five give two", "s = \"\"\"a\"\"\"\"\"", "a\"\"" },
        { "line-ending backslash joins lines", "s = \"\"\"a \\  \t\n\n   \t b\"\"\"", "a b" },
        { "empty multi-line", "s = \"\"\"\"\"\"", "" },
        { "literal block keeps backslashes and quotes", "s = '''\n\\n \"x\" \\u0041\n'''", "\\n \"x\" \\u0041\n" },
        { "literal block with apostrophes at the end", "s = '''\nit''s'''''", "it''s''" },
        { "literal block with CRLF", "s = '''\r\na\r\nb'''", "a\nb" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Kept in a variable because at() returns a reference into it.
        const Table t = parsed (c.text);
        const auto* s = std::get_if<std::string> (&at (t, "s").data);
        // Fatal because the pointer is read next; it ends the whole test, so the rows after a
        // string of the wrong kind aren't run.
        ASSERT_NE (s, nullptr);
        EXPECT_EQ (*s, c.content);
    }
}

TEST (Parser, RefusesWithTheRightCodeAndPosition)
{
    // Exactly the longest key allowed. One more k makes 257 and is refused at column 257, the
    // first character too many.
    const std::string key256 (256, 'k');
    // Of two faults the earlier one in the text is reported, even between syntax and encoding; a
    // byte-order mark comes before both. Depth adds up across headers and inline tables: 14 header
    // parts, then x, y and z make 17, refused at z. Columns count code points, so a two-byte
    // character moves the column by one. In new rows, end the literal after a hex escape if a hex
    // digit follows, as the byte-order mark row does: the compiler would otherwise read the digit
    // as part of the escape.
    const std::vector<Refusal> cases = {
        // Encoding, checked over the whole text first.
        { "byte-order mark",
          "\xEF\xBB\xBF"
          "a = 1",
          "Bom at 1:1" },
        { "byte-order mark whatever follows", "\xEF\xBB\xBF\xFF", "Bom at 1:1" },
        { "carriage return at the very end", "a = 1\r", "BareCarriageReturn at 1:6" },
        { "carriage return inside a line", "a = \"x\ry\"", "BareCarriageReturn at 1:7" },
        { "control character in a comment", "# bell \x07\n", "InvalidControl at 1:8" },
        { "control character in a string", "s = \"abc\x01\"", "InvalidControl at 1:9" },
        { "DEL", "a = 1 # \x7F", "InvalidControl at 1:9" },
        { "NUL", std::string ("a = 1\n\0", 7), "InvalidControl at 2:1" },
        { "stray continuation byte", "a = \"\x80\"", "InvalidUtf8 at 1:6" },
        { "overlong form", "a = \"\xC0\xAF\"", "InvalidUtf8 at 1:6" },
        { "surrogate", "a = \"\xED\xA0\x80\"", "InvalidUtf8 at 1:6" },
        { "beyond U+10FFFF", "a = \"\xF4\x90\x80\x80\"", "InvalidUtf8 at 1:6" },
        { "cut sequence at the end", "a = 1 # \xE2\x82", "InvalidUtf8 at 1:9" },
        { "a syntax error before the encoding fault wins", "= 1\nb = 2\nc = \"\xFF\"", "ExpectedKey at 1:1" },
        { "the encoding fault wins over a later syntax error", "a = 1\nb = 2\nc = \"\xFF\"\nd = 4\n= 5",
          "InvalidUtf8 at 3:6" },
        { "a token cut by an encoding fault", "x = tr\xFF", "InvalidUtf8 at 1:7" },
        { "a string left open by the cut", "s = \"abc\x01", "InvalidControl at 1:9" },
        // Keys.
        { "no key", "= 1", "ExpectedKey at 1:1" },
        { "dot then nothing", "a. = 1", "ExpectedKey at 1:4" },
        { "two dots", "a..b = 1", "ExpectedKey at 1:3" },
        { "empty header", "[]", "ExpectedKey at 1:2" },
        { "literal-string key", "'a' = 1", "ExpectedKey at 1:1" },
        { "bare key of 257 characters", key256 + "k = 1", "KeyLimit at 1:257" },
        { "quoted key made too long by an escape", "\"" + key256 + "\\n\" = 1", "KeyLimit at 1:258" },
        { "17th part of a dotted key", dottedPath (17) + " = 1",
          "DepthLimit at 1:" + std::to_string (dottedPath (16).size() + 2) },
        { "17th part of a header", "[" + dottedPath (17) + "]",
          "DepthLimit at 1:" + std::to_string (dottedPath (16).size() + 3) },
        { "a key below a 16-part header", "[" + dottedPath (16) + "]\nk = 1", "DepthLimit at 2:1" },
        { "a key as deep as 17 through inline tables",
          "a = { b = { c = 1 } }\n"
          "[" + dottedPath (14)
              + "]\nx = { y = { z = 1 } }",
          "DepthLimit at 3:13" },
        { "key alone", "a", "ExpectedEquals at 1:2" },
        { "key then line end", "a\n= 1", "ExpectedEquals at 1:2" },
        { "colon for equals", "a : 1", "ExpectedEquals at 1:3" },
        { "space inside a bare key", "a b = 1", "ExpectedEquals at 1:3" },
        // Values.
        { "nothing after equals", "a =", "ExpectedValue at 1:4" },
        { "comment after equals", "a = # c", "ExpectedValue at 1:5" },
        { "line end after equals", "a =\nb = 1", "ExpectedValue at 1:4" },
        { "comma for a value", "a = ,", "ExpectedValue at 1:5" },
        { "single-quoted string", "s = 'x'", "UnsupportedValue at 1:5" },
        { "literal block without a line end", "s = '''x'''", "UnsupportedValue at 1:5" },
        { "inf", "x = inf", "UnsupportedValue at 1:5" },
        { "nan", "x = nan", "UnsupportedValue at 1:5" },
        { "leading dot", "x = .5", "UnsupportedValue at 1:5" },
        { "capital True", "x = True", "UnsupportedValue at 1:5" },
        { "columns count code points", "\"\xC3\xA9\" = x", "UnsupportedValue at 1:7" },
        { "columns count code points after a line feed", "a = 1\n\"\xE2\x82\xAC\xF0\x9F\x98\x80\" = x",
          "UnsupportedValue at 2:8" },
        // Strings.
        { "end inside a string", "s = \"abc", "UnterminatedString at 1:9" },
        { "line end inside a single-line string", "s = \"ab\ncd\"", "UnterminatedString at 1:8" },
        { "end inside a multi-line string", "s = \"\"\"abc\n", "UnterminatedString at 2:1" },
        { "backslash as the last character", "s = \"abc\\", "UnterminatedString at 1:10" },
        { "end inside a literal block", "s = '''\nabc''", "UnterminatedString at 2:6" },
        { "string over the limit", "s = \"abcd\"", "StringLimit at 1:9", { 100, 3 } },
        { "escape over the limit", "s = \"ab\\n\"", "StringLimit at 1:8", { 100, 2 } },
        { "unicode escape over the limit", "s = \"a\\u00E9\"", "StringLimit at 1:7", { 100, 2 } },
        { "literal block over the limit", "s = '''\nabcd'''", "StringLimit at 2:4", { 100, 3 } },
        { "unknown escape", "s = \"\\x41\"", "InvalidEscape at 1:7" },
        { "escaped space in a single-line string", "s = \"a\\ b\"", "InvalidEscape at 1:8" },
        { "line-ending backslash not followed by a line end", "s = \"\"\"a\\  b\"\"\"", "InvalidEscape at 1:10" },
        { "short unicode escape", "s = \"\\u12\"", "InvalidUnicodeEscape at 1:10" },
        { "bad digit in a long unicode escape", "s = \"\\U0001F6G0\"", "InvalidUnicodeEscape at 1:14" },
        { "unicode escape cut by the end", "s = \"\\u00", "InvalidUnicodeEscape at 1:10" },
        { "surrogate escape", "s = \"\\uD800\"", "InvalidUnicodeEscape at 1:6" },
        { "escape beyond U+10FFFF", "s = \"ok\\U00110000\"", "InvalidUnicodeEscape at 1:8" },
        // Numbers.
        { "doubled underscore", "x = 1__0", "InvalidNumber at 1:5" },
        { "trailing underscore", "x = 1_", "InvalidNumber at 1:5" },
        { "underscore before the dot", "x = 1_.5", "InvalidNumber at 1:5" },
        { "leading zero", "x = 01", "InvalidNumber at 1:5" },
        { "leading zero after a sign", "x = -0_1", "InvalidNumber at 1:5" },
        { "trailing dot", "x = 1.", "InvalidNumber at 1:5" },
        { "exponent", "x = 1e3", "InvalidNumber at 1:5" },
        { "hexadecimal", "x = 0x10", "InvalidNumber at 1:5" },
        { "date", "x = 1979-05-27", "InvalidNumber at 1:5" },
        { "signed infinity", "x = +inf", "InvalidNumber at 1:5" },
        { "sign alone", "x = -", "InvalidNumber at 1:5" },
        { "almost true", "x = tru", "InvalidNumber at 1:5" },
        { "true with a tail", "x = truer", "InvalidNumber at 1:5" },
        { "integer one above the maximum", "x = 9223372036854775808", "IntegerRange at 1:5" },
        { "integer one below the minimum", "x = -9223372036854775809", "IntegerRange at 1:5" },
        { "10th fraction digit", "x = 0.1234567890", "DecimalScale at 1:16" },
        { "10th fraction digit after underscores", "x = 0.1_2_3_4_5_6_7_8_9_0", "DecimalScale at 1:25" },
        { "mantissa beyond 2^53", "x = 9007199254740.993", "DecimalRange at 1:5" },
        { "negative mantissa beyond 2^53", "x = -9007199254740993.0", "DecimalRange at 1:5" },
        // Arrays.
        { "no separator", "x = [1 2]", "ExpectedArraySeparator at 1:8" },
        { "end inside an array", "x = [1,\n2", "UnterminatedArray at 2:2" },
        { "end right after the bracket", "x = [", "UnterminatedArray at 1:6" },
        { "integer then decimal", "x = [1, 2.0]", "MixedArray at 1:9" },
        { "string then boolean", "x = [\"a\", true]", "MixedArray at 1:11" },
        { "value then inline table", "x = [1, {a = 1}]", "MixedArray at 1:9" },
        { "inline table then value", "x = [{a = 1}, 1]", "MixedArray at 1:15" },
        { "nested array", "x = [[1], [2]]", "UnsupportedValue at 1:6" },
        // Headers and lines.
        { "header left open", "[a", "ExpectedHeaderEnd at 1:3" },
        { "space inside a header key", "[a b]", "ExpectedHeaderEnd at 1:4" },
        { "array header with one bracket", "[[a]", "ExpectedHeaderEnd at 1:5" },
        { "array header with split brackets", "[[a] ]", "ExpectedHeaderEnd at 1:5" },
        { "text after a header", "[a] x", "TrailingCharacters at 1:5" },
        { "text after a value", "a = 1 b", "TrailingCharacters at 1:7" },
        { "second value", "a = \"x\" \"y\"", "TrailingCharacters at 1:9" },
        // Definitions.
        { "same key twice", "a = 1\na = 2", "DuplicateKey at 2:1" },
        { "same key twice in an inline table", "a = { b = 1, b = 2 }", "DuplicateKey at 1:14" },
        { "inline table named again", "a = { b = 1 }\na = 2", "DuplicateKey at 2:1" },
        { "same header twice", "[a]\n[a]", "RedefinedTable at 2:2" },
        { "header after dotted keys", "a.b = 1\n[a]", "RedefinedTable at 2:2" },
        { "dotted key through a header table", "[a]\nb.c = 1\n[a.b]", "RedefinedTable at 3:4" },
        { "header named again after others", "[x]\n[x.y]\n[z]\n[x]", "RedefinedTable at 4:2" },
        { "array header over inline tables", "x = [{a = 1}]\n[[x]]", "TableValueConflict at 2:3" },
        { "array header over a value", "x = 1\n[[x]]", "TableValueConflict at 2:3" },
        { "array header over a table", "[x]\n[[x]]", "TableValueConflict at 2:3" },
        { "table header over an array of tables", "[[x]]\n[x]", "TableValueConflict at 2:2" },
        { "table header over a value", "a = 1\n[a]", "TableValueConflict at 2:2" },
        { "table header over an inline table", "a = {}\n[a]", "TableValueConflict at 2:2" },
        { "header path through a value", "a = 1\n[a.b]", "TableValueConflict at 2:4" },
        { "header path through inline tables", "a = [{b = 1}]\n[a.c]", "TableValueConflict at 2:4" },
        { "dotted key into an inline table", "a = {x = 1}\na.y = 2", "TableValueConflict at 2:1" },
        { "dotted key through a value", "a = 1\na.b = 2", "TableValueConflict at 2:1" },
        { "dotted key through an array of tables", "x = [{a = 1}]\nx.b = 2", "TableValueConflict at 2:1" },
        { "value over a dotted table", "a.b = 1\na = 2", "TableValueConflict at 2:1" },
        { "value over a header table", "[a.b]\n[a]\nb = 1", "TableValueConflict at 3:1" },
        { "dotted key into an inline sub-table", "a = { b = {c = 1}, b.d = 2 }", "TableValueConflict at 1:20" },
        { "value over a dotted sub-table of an inline table", "a = { b.c = 1, b = 2 }", "TableValueConflict at 1:16" },
        // Inline tables.
        { "trailing comma", "a = { b = 1, }", "ExpectedKey at 1:14" },
        { "leading comma", "a = { , b = 1 }", "ExpectedKey at 1:7" },
        { "line end after a value", "a = { b = 1\n}", "UnterminatedInlineTable at 1:12" },
        { "line end before a key", "a = {\nb = 1 }", "UnterminatedInlineTable at 1:6" },
        { "comment after equals", "a = { b = # c }", "UnterminatedInlineTable at 1:11" },
        { "end after a key", "a = { b", "UnterminatedInlineTable at 1:8" },
        { "comment in place of a separator", "a = { b = 1 # c", "UnterminatedInlineTable at 1:13" },
        { "no separator", "a = { b = 1 c = 2 }", "ExpectedInlineTableSeparator at 1:13" },
        { "colon for equals", "a = { b : 1 }", "ExpectedEquals at 1:9" },
        // Limits.
        { "one byte beyond the document limit", "a = 1\nb = 2", "DocumentLimit at 2:5", { 10, 100 } },
        { "a document limit of 0", "a", "DocumentLimit at 1:1", { 0, 100 } },
        { "canonical text longer than the limit", "a=1", "CanonicalLimit at 1:4", { 3, 100 } },
        { "re-laid arrays longer than the limit", "a=[1,2]\n", "CanonicalLimit at 2:1", { 8, 100 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Non-fatal, so one wrong row doesn't hide the others. The limits come from the row, and
        // are the preset ones unless it sets its own.
        EXPECT_EQ (outcome (c.text, c.limits), c.expected);
    }
}

// The counterpart of the refusals: each limit is met exactly and must still be accepted, which
// pins the bound from the other side.
TEST (Parser, LimitsAreInclusive)
{
    const std::string key256 (256, 'k');
    // The length counts after unescaping: 254 letters, a line feed and a tab make 256 bytes,
    // though 258 characters stand between the quotation marks.
    const std::string quoted256 = "\"" + std::string (254, 'q') + "\\n\\t\"";
    // A table may sit at depth 16 as long as it is empty, since a key in it would be the 17th
    // part. Hence 15 header parts leave room for one key, and 14 leave room for x and y.
    const std::vector<std::pair<const char*, std::string>> accepted = {
        { "a bare key of 256 characters", key256 + " = 1" },
        { "a quoted key of 256 bytes after unescaping", quoted256 + " = 1" },
        { "a dotted key of 16 parts", dottedPath (16) + " = 1" },
        { "a 16-part header naming an empty table", "[" + dottedPath (16) + "]" },
        { "a 15-part header with a key", "[" + dottedPath (15) + "]\nk = 1" },
        { "an inline table 16 parts deep, empty", "[" + dottedPath (14) + "]\nx = { y = {} }" },
    };
    for (const auto& [name, text] : accepted)
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (outcome (text), "accepted");
    }

    const std::string doc = "a = 1\nb = 2\n"; // already canonical, so it also fits when written
    // 12 bytes, and the one limit applies twice: to the text as read and to its canonical form,
    // which here is the same text.
    EXPECT_EQ (outcome (doc, { doc.size(), 100 }), "accepted");
    EXPECT_EQ (outcome ("s = \"abc\"", { 100, 3 }), "accepted");
    // The line end after the opening apostrophes is not content, so the block counts 3 bytes, not
    // 4.
    EXPECT_EQ (outcome ("s = '''\nabc'''", { 100, 3 }), "accepted");
    // A limit beyond what positions can count is reduced, not refused.
    EXPECT_EQ (outcome (doc, { ~std::uint64_t{}, ~std::uint64_t{} }), "accepted");
    // The canonical text of a=1 is "a = 1\n": it fits in 6 bytes, not in 5.
    EXPECT_EQ (outcome ("a=1", { 6, 100 }), "accepted");
    // The text itself is only 3 bytes and passes the document limit; the canonical form is what
    // goes over. No single character is to blame, so the error stands just behind the last one, at
    // column 4.
    EXPECT_EQ (outcome ("a=1", { 5, 100 }), "CanonicalLimit at 1:4");
}

// Samples a few names rather than going through them all. EXPECT_STREQ compares the characters,
// where EXPECT_EQ would compare the addresses of two C strings.
TEST (Parser, NamesEveryCode)
{
    EXPECT_STREQ (nameOf (ErrorCode::DocumentLimit), "DocumentLimit");
    EXPECT_STREQ (nameOf (ErrorCode::ExpectedInlineTableSeparator), "ExpectedInlineTableSeparator");
    // An enum class can hold values that have no enumerator, and nameOf has to answer for those as
    // well. Giving a new code the value 32 and a name makes this line fail, and it then needs the
    // next free value.
    EXPECT_STREQ (nameOf (static_cast<ErrorCode> (32)), "Unknown");
    // The largest 32-bit value, far from the named codes, so the fallback is checked well beyond
    // the first unnamed one.
    EXPECT_STREQ (nameOf (static_cast<ErrorCode> (0xFFFFFFFF)), "Unknown");
}
} // namespace vendrel::toml
