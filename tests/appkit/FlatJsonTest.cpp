/*
 * Feeds the JSON reader tables of good and bad input and checks both the verdict and the decoded
 * values. One set of tests covers the flat reader, which takes a single object of plain values;
 * another covers the general check, which also allows nesting up to a given depth. Both refuse
 * integers beyond the range a double holds exactly. The UTF-8 writer is tested by itself.
 */
#include "appkit/FlatJson.h"

#include <gtest/gtest.h>

#include <string>

namespace vendrel::appkit::update::detail
{
namespace
{
struct DocumentCase
{
    const char* name;
    std::string json;
    bool reads;
};

// Builds an object with distinct names, so that the member limit is tested and not the ban on
// repeated names: members (2) gives {"m0":0,"m1":1}.
std::string members (int count)
{
    std::string json = "{";
    for (int i = 0; i < count; ++i)
        json += (i > 0 ? ",\"m" : "\"m") + std::to_string (i) + "\":" + std::to_string (i);
    return json + "}";
}

const DocumentCase kDocuments[] = {
    { "empty object", "{}", true },
    { "white space everywhere", " \t\r\n{ \"a\" :\t1 ,\n\"b\":\r\"x\" } \n", true },
    { "every plain kind", R"({"s":"t","i":-12,"r":1.5e-3,"t":true,"f":false,"n":null})", true },
    { "32 members", members (32), true },
    { "33 members", members (33), false },
    { "trailing comma", R"({"a":1,})", false },
    { "text after the object", R"({"a":1} x)", false },
    { "a second object", R"({} {})", false },
    { "nested object", R"({"a":{}})", false },
    { "nested array", R"({"a":[1]})", false },
    { "repeated name", R"({"a":1,"a":2})", false },
    { "names equal once decoded", R"({"a":1,"\u0061":2})", false },
    { "leading zero", R"({"a":01})", false },
    { "fraction without digits", R"({"a":1.})", false },
    { "exponent without digits", R"({"a":1e})", false },
    { "lone minus", R"({"a":-})", false },
    { "cut word", R"({"a":tru})", false },
    { "true followed by a letter", R"({"a":truex})", false },
    { "form feed as white space", "{\f}", false },
    { "no-break space as white space", "{\xc2\xa0}", false },
    { "not an object", R"([1])", false },
    { "unquoted name", R"({a:1})", false },
    { "no colon", R"({"a" 1})", false },
    { "cut", R"({"a":1)", false },
    { "empty input", "", false },
};

struct StringCase
{
    const char* name;
    std::string literal; // between the quotes
    bool reads;
    // Compared only when reads is true; refused cases leave it empty.
    std::string decoded;
};

// Raw literals keep their backslashes for the reader to decode, while the ordinary ones put the
// bytes themselves into the input. A surrogate pair joins into one code point: 0x10000 + (0x3d <<
// 10) + 0x200 = 0x1f600, written as four bytes and not as two three-byte halves.
const StringCase kStrings[] = {
    { "surrogate pair", R"(\ud83d\ude00)", true, "\xf0\x9f\x98\x80" },
    { "escaped slash", R"(a\/b)", true, "a/b" },
    { "short escapes", R"(\"\\\b\f\n\r\t)", true, "\"\\\b\f\n\r\t" },
    { "two-byte escape", R"(\u00e9)", true, "\xc3\xa9" },
    { "raw UTF-8 kept", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", true, "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80" },
    { "lone low surrogate", R"(\ude00)", false, "" },
    { "lone high surrogate", R"(\ud83dx)", false, "" },
    { "high surrogate then a non-low escape", R"(\ud83d\u0041)", false, "" },
    { "escaped zero", R"(\u0000)", false, "" },
    { "three hex digits", R"(\u123)", false, "" },
    { "other escape letter", R"(\x41)", false, "" },
    { "raw tab", "a\tb", false, "" },
    { "overlong zero", "\xc0\x80", false, "" },
    { "overlong three-byte", "\xe0\x80\x80", false, "" },
    { "encoded surrogate", "\xed\xa0\x80", false, "" },
    { "beyond U+10FFFF", "\xf4\x90\x80\x80", false, "" },
    { "stray continuation", "\x80", false, "" },
    { "cut sequence", "\xe2\x82", false, "" },
};
} // namespace

TEST (FlatJson, AcceptsOnlyOneFlatObject)
{
    for (const auto& c : kDocuments)
    {
        SCOPED_TRACE (c.name);
        std::vector<Member> out;
        EXPECT_EQ (readFlatObject (c.json, out), c.reads);
    }
}

TEST (FlatJson, KeepsMembersInOrderWithTheirValues)
{
    std::vector<Member> out;
    // -0 has to come out as the integer 0, not as a real.
    ASSERT_TRUE (readFlatObject (R"({"s":"t","i":-12,"z":-0,"r":2.5,"b":true,"n":null})", out));
    ASSERT_EQ (out.size(), 6u);
    EXPECT_EQ (out[0].name, "s");
    EXPECT_EQ (out[0].value.kind, kString);
    EXPECT_EQ (out[0].value.text, "t");
    EXPECT_EQ (out[1].value.kind, kInteger);
    EXPECT_EQ (out[1].value.integer, -12);
    EXPECT_EQ (out[2].value.kind, kInteger);
    EXPECT_EQ (out[2].value.integer, 0);
    EXPECT_EQ (out[3].value.kind, kReal);
    EXPECT_EQ (out[4].value.kind, kBoolean);
    EXPECT_TRUE (out[4].value.flag);
    EXPECT_EQ (out[5].value.kind, kNull);
}

TEST (FlatJson, IntegersStopAtTwoToThe53)
{
    std::vector<Member> out;
    // 2^53 is 9007199254740992, so the largest accepted size is one less, with either sign.
    ASSERT_TRUE (readFlatObject (R"({"a":9007199254740991,"b":-9007199254740991})", out));
    EXPECT_EQ (out[0].value.integer, 9007199254740991);
    EXPECT_EQ (out[1].value.integer, -9007199254740991);
    EXPECT_FALSE (readFlatObject (R"({"a":9007199254740992})", out));
    // Too long for 64 bits as well: it has to be refused, not wrapped round into the accepted
    // range.
    EXPECT_FALSE (readFlatObject (R"({"a":123456789012345678901234567890})", out));
    // A fraction or an exponent makes a number real, and the integer limit no longer applies, even
    // for 1e999, which exceeds a double. The same vector is used again, so a successful read has
    // to replace the earlier members.
    ASSERT_TRUE (readFlatObject (R"({"a":9007199254740992.0,"b":1e999})", out));
    EXPECT_EQ (out[0].value.kind, kReal);
}

TEST (FlatJson, DecodesStringsStrictly)
{
    for (const auto& c : kStrings)
    {
        SCOPED_TRACE (c.name);
        std::vector<Member> out;
        EXPECT_EQ (readFlatObject ("{\"a\":\"" + c.literal + "\"}", out), c.reads);
        if (c.reads)
        {
            EXPECT_EQ (out[0].value.text, c.decoded);
        }
    }
}

TEST (FlatJson, TellsPlainJsonDocuments)
{
    // Any kind of value may stand at the top. The depth limit of 64 passed below lets 64 nested
    // brackets through and stops 65. Integers keep the 2^53 limit; a real may exceed it, but one
    // more digit before the point, or a fifth exponent digit, gets it refused.
    const std::pair<std::string, bool> cases[] = {
        { R"( {"a":[1,-2.5e-3,"x",true,false,null,{}],"b":{"c":[]}} )", true },
        { "[]", true },
        { "\"text\"", true },
        { std::string (64, '[') + std::string (64, ']'), true },
        { std::string (65, '[') + std::string (65, ']'), false },
        { "[1,]", false },
        { "{\"a\" 1}", false },
        { "[1] 2", false },
        { "[-\"1\"]", false },
        { "['a']", false },
        { "[9007199254740992]", false },
        { "[888888888888888888.5]", true },
        { "[8888888888888888888.5]", false },
        { "[1e9999]", true },
        { "[1e99999]", false },
        { "[\"\xb4\"]", false },
        { "", false },
    };
    for (const auto& [json, plain] : cases)
    {
        // The nesting cases are 128 characters or more, so the trace is cut to 80.
        SCOPED_TRACE (json.substr (0, 80));
        EXPECT_EQ (isPlainJson (json, 64), plain);
    }
}

TEST (FlatJson, AppendsUtf8OfEveryLength)
{
    std::string out;
    // The four code points need 1, 2, 3 and 4 bytes, and out is not cleared between them, so the
    // text also shows that the function appends.
    for (const unsigned codePoint : { 0x41u, 0xe9u, 0x20acu, 0x1f600u })
        appendUtf8 (out, codePoint);
    EXPECT_EQ (out, "A\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
}
} // namespace vendrel::appkit::update::detail
