/*
 * Checks how a Reader takes typed values out of a parsed table and records what is wrong in a
 * Report. Each test parses or builds a table, calls getters on one or more readers and compares
 * the report, flattened by lines(), with the expected text. A reader remembers which keys were
 * consulted, so finish() has to come after the getters: it reports the keys that are left. Readers
 * of nested tables are made from the value that field() returns plus a path prefix, and they
 * append to the same report in call order. The last test covers the exact decimal comparison
 * behind the ranges.
 */
#include "toml/Reader.h"

#include "tests/toml/Build.h"
#include "tests/toml/ParseHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vendrel::toml
{
namespace
{
using namespace build;
using testing::parsed;

// Unknown keys count as errors here; the test of the options uses Warning instead.
constexpr ReadOptions kStrict{ Severity::Error };

// One line per problem: name, path, position and detail, so a whole report compares as text.
std::vector<std::string> lines (const Report& report)
{
    // A typical result is "Refused setup.density_pct at 3:15 #1". Errors carry no severity mark
    // and a detail of 0 is left out, so plain problems stay short. Problems keep the order in
    // which they were recorded.
    std::vector<std::string> out;
    for (const auto& p : report.problems)
    {
        std::string line = nameOf (p.fault);
        if (p.severity == Severity::Warning)
            line += " (warning)";
        line += " " + p.path + " at " + std::to_string (p.position.line) + ":" + std::to_string (p.position.column);
        if (p.detail != 0)
            line += " #" + std::to_string (p.detail);
        out.push_back (line);
    }
    return out;
}

using Lines = std::vector<std::string>;
} // namespace

TEST (Reader, DoubleGetterTakesIntegersAndValidDecimals)
{
    const Table t = parsed ("int = 30\n"
                            "dec = 1.50\n"
                            "tenth = 0.1\n"
                            "negzero = -0.0\n"
                            "big = 900719925474099\n"
                            "bigger = 900719925474100\n"
                            "smaller = -900719925474100\n"
                            "exact = 9007199254740.992\n"
                            "low = 0.0\n"
                            "high = 100.0\n");
    // An integer is held to the same bound as a decimal with one fractional digit. 900719925474099
    // times ten is 9007199254740990, just under 2^53 = 9007199254740992, and is taken;
    // 900719925474100 times ten is 9007199254741000 and is refused. The "exact" value has the
    // digits of 2^53 itself, so that bound is inclusive.
    Report report;
    Reader r (t, report, kStrict, "");
    const Range<double> percent{ 0.0, 100.0 };

    struct Case
    {
        const char* key;
        Range<double> range;
        bool ok;
        double value;
    };
    const Case cases[] = {
        { "int", percent, true, 30.0 },
        { "dec", percent, true, 1.5 },
        { "tenth", percent, true, 0.1 },
        { "big", {}, true, 900719925474099.0 },
        { "exact", {}, true, 9007199254740.992 },
        { "low", percent, true, 0.0 }, // bounds are inclusive
        { "high", percent, true, 100.0 },
        { "bigger", {}, false, 0.0 }, // its tenfold would not fit 2^53, whatever the bounds
        { "smaller", {}, false, 0.0 },
        { "int", { 31.0, {} }, false, 0.0 },
        { "dec", { {}, 1.4 }, false, 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        // A value that no case expects, so a getter that wrote its output before failing would
        // show.
        double out = -7.0;
        EXPECT_EQ (r.get (c.key, out, c.range, Need::Required), c.ok);
        EXPECT_EQ (out, c.ok ? c.value : -7.0); // a failed get leaves its output alone
    }

    // Starts away from zero so that the getter is seen to write. Since -0.0 compares equal to 0.0,
    // signbit is needed to prove that the sign survives.
    double negativeZero = 5.0;
    EXPECT_TRUE (r.get ("negzero", negativeZero, { 0.0, {} }, Need::Required)); // -0.0 is not below 0
    EXPECT_EQ (negativeZero, 0.0);
    EXPECT_TRUE (std::signbit (negativeZero));

    // Failures appear in the order of the calls, not of the document. The position is that of the
    // value: "bigger = " is 9 characters long, so its number starts at column 10.
    EXPECT_EQ (lines (report), (Lines{ "OutOfRange bigger at 6:10", "OutOfRange smaller at 7:11",
                                       "OutOfRange int at 1:7", "OutOfRange dec at 2:7" }));
}

TEST (Reader, DoubleGetterRefusesInvalidDecimals)
{
    // Built, not parsed: the parser never produces these, but code that builds documents may.
    const Table t = table ({ { "flagged", decimal (5, 1, true) },
                             { "scale0", decimal (5, 0) },
                             { "scale10", decimal (5, 10) },
                             { "huge", decimal (9007199254740993, 1) },
                             { "fine", decimal (-9007199254740992, 9) } });
    Report report;
    Reader r (t, report, kStrict, "");
    // Each key breaks one rule: the negative-zero flag on a digit value of 5, a scale of 0, a
    // scale of 10, and digits of 2^53 + 1. They are reported as OutOfRange although no range is
    // given.
    for (const char* key : { "flagged", "scale0", "scale10", "huge" })
    {
        double out = 1.0;
        EXPECT_FALSE (r.get (key, out, {}, Need::Required)) << key;
    }
    // The extreme that is still valid: digits of -2^53 at scale 9, which is -9007199.254740992.
    double fine = 0.0;
    EXPECT_TRUE (r.get ("fine", fine, {}, Need::Required));
    EXPECT_EQ (fine, -9007199.254740992);
    // Built values carry no source position, so the report says 0:0.
    EXPECT_EQ (lines (report), (Lines{ "OutOfRange flagged at 0:0", "OutOfRange scale0 at 0:0",
                                       "OutOfRange scale10 at 0:0", "OutOfRange huge at 0:0" }));
}

TEST (Reader, TypedGettersRefuseOtherTypes)
{
    const Table t = parsed ("slope = 8\nwide = 30\nnarrow = 5\ndec = 12.0\nname = \"x\"\non = true\nlist = [1]\n");
    Report report;
    Reader r (t, report, kStrict, "");
    // The allowed slopes run from 6 to 24, so 8 passes while 30 and 5 fall off either end.
    const Range<long long> slopes{ 6, 24 };

    long long slope = 0;
    EXPECT_TRUE (r.get ("slope", slope, slopes, Need::Required));
    EXPECT_EQ (slope, 8);

    // Shared by the failing calls that follow, so a single check at the end shows that none of
    // them wrote to it.
    long long untouched = -1;
    EXPECT_FALSE (r.get ("wide", untouched, slopes, Need::Required));
    EXPECT_FALSE (r.get ("narrow", untouched, slopes, Need::Required));
    EXPECT_FALSE (r.get ("dec", untouched, {}, Need::Required)); // a decimal is no integer, even 12.0
    EXPECT_FALSE (r.get ("name", untouched, {}, Need::Required));
    EXPECT_EQ (untouched, -1);

    std::string name = "preset";
    EXPECT_FALSE (r.get ("on", name, {}, Need::Required));
    EXPECT_EQ (name, "preset");
    EXPECT_TRUE (r.get ("name", name, {}, Need::Required));
    EXPECT_EQ (name, "x");

    bool on = false;
    EXPECT_FALSE (r.get ("slope", on, {}, Need::Required));
    EXPECT_TRUE (r.get ("on", on, {}, Need::Required));
    EXPECT_TRUE (on);

    // The double getter accepts integers and decimals but converts neither strings nor arrays.
    double number = 0.0;
    EXPECT_FALSE (r.get ("name", number, {}, Need::Required));
    EXPECT_FALSE (r.get ("list", number, {}, Need::Required));

    // A value of the right type outside its bounds is OutOfRange, another type is WrongType.
    // "name" appears twice because both failed gets record a problem of their own; being consulted
    // before does not silence the second.
    EXPECT_EQ (lines (report), (Lines{ "OutOfRange wide at 2:8", "OutOfRange narrow at 3:10", "WrongType dec at 4:7",
                                       "WrongType name at 5:8", "WrongType on at 6:6", "WrongType slope at 1:9",
                                       "WrongType name at 5:8", "WrongType list at 7:8" }));
}

TEST (Reader, MissingKeysNameTheirPathAndTable)
{
    const Table t = parsed ("name = \"x\"\n\n[low_cut]\non = true\n");
    Report report;
    Reader root (t, report, kStrict, "");

    const Value* sub = root.field ("low_cut", Need::Required);
    ASSERT_NE (sub, nullptr);
    // The prefix "low_cut" is what turns "hz" into "low_cut.hz" in the report; the root's empty
    // prefix adds no dot.
    Reader lowCut (std::get<Table> (sub->data), report, kStrict, "low_cut");
    double hz = 250.0;
    EXPECT_FALSE (lowCut.get ("hz", hz, {}, Need::Required));
    EXPECT_FALSE (lowCut.get ("slope_db_oct", hz, {}, Need::Optional)); // absent and optional: silent
    EXPECT_EQ (hz, 250.0);
    EXPECT_EQ (lowCut.field ("absent", Need::Optional), nullptr);
    EXPECT_EQ (root.field ("low_pass", Need::Required), nullptr);

    EXPECT_EQ (lines (report), (Lines{ "Missing low_cut.hz at 3:1", "Missing low_pass at 1:1" }));
}

TEST (Reader, FinishReportsUnconsultedKeysOnce)
{
    const Table t = parsed ("level = 1\n\"a b\" = 2\ntyped = \"x\"\nread = 3\n[setup]\nvoice = \"B\"\n[ducking]\n");
    Report report;
    Reader root (t, report, kStrict, "");

    long long n = 0;
    // Fails on the type, yet still marks the key as consulted.
    EXPECT_FALSE (root.get ("typed", n, {}, Need::Required)); // consulted, so never also unknown
    EXPECT_TRUE (root.get ("read", n, {}, Need::Required));
    {
        // Asking for the field marks "setup" as consulted in the root, but its contents are up to
        // the nested reader. That is why voice is reported by setup.finish() and setup itself is
        // not reported.
        Reader setup (std::get<Table> (root.field ("setup", Need::Optional)->data), report, kStrict, "setup");
        setup.finish();
    }
    root.finish();
    // The second call must add nothing, so the expected list holds each unknown key once.
    root.finish();

    // Unknown keys come in document order within one reader. A key that is not bare is quoted in
    // the path, and the empty table ducking is reported like any other key, at its name after the
    // bracket.
    EXPECT_EQ (lines (report),
               (Lines{ "WrongType typed at 3:9", "UnknownKey setup.voice at 6:1", "UnknownKey level at 1:1",
                       "UnknownKey \"a b\" at 2:1", "UnknownKey ducking at 7:2" }));
}

TEST (Reader, UnknownKeysTakeTheSeverityOfTheOptions)
{
    const Table t = parsed ("extra = 1\n");
    Report report;
    Reader r (t, report, { Severity::Warning }, "");
    r.finish();
    EXPECT_EQ (lines (report), (Lines{ "UnknownKey (warning) extra at 1:1" }));
}

TEST (Reader, RefuseAndProblemRecordErrors)
{
    const Table t = parsed ("\n[setup]\ndensity_pct = 90.0\n");
    Report report;
    Reader root (t, report, kStrict, "");
    Reader setup (std::get<Table> (root.field ("setup", Need::Required)->data), report, kStrict, "setup");

    setup.refuse ("density_pct", 1);
    setup.refuse ("mod_pct", 2); // absent: reported at the table
    // problem() takes path and position as given: low_cut is not in this table, and 9:4 lies
    // beyond the end of the text. The detail of 0 leaves no "#" in the line.
    root.problem (Fault::WrongType, "low_cut", { 9, 4, 0 }, 0);
    setup.finish(); // a refused key counts as consulted
    root.finish();

    EXPECT_EQ (lines (report), (Lines{ "Refused setup.density_pct at 3:15 #1", "Refused setup.mod_pct at 2:1 #2",
                                       "WrongType low_cut at 9:4" }));
    // lines() marks nothing but warnings, so the severity is compared directly here.
    for (const auto& p : report.problems)
        EXPECT_EQ (p.severity, Severity::Error);
}

TEST (Reader, SiblingReadersShareOneReport)
{
    const Table t = parsed ("a = { x = 1, y = 2 }\nb = { z = 3 }\ntop = 4\n");
    Report report;
    Reader root (t, report, kStrict, "");
    Reader a (std::get<Table> (root.field ("a", Need::Required)->data), report, kStrict, "a");
    Reader b (std::get<Table> (root.field ("b", Need::Required)->data), report, kStrict, "b");

    // The calls go to b before a, although a comes first in the text, to show that the shared
    // report follows the calls. A reader's own position is the opening brace, hence 2:5 for the
    // key missing from b.
    long long n = 0;
    b.get ("missing", n, {}, Need::Required);
    a.get ("x", n, { 5, {} }, Need::Required);
    b.finish();
    a.finish();
    root.finish();

    EXPECT_EQ (lines (report), (Lines{ "Missing b.missing at 2:5", "OutOfRange a.x at 1:11", "UnknownKey b.z at 2:7",
                                       "UnknownKey a.y at 1:14", "UnknownKey top at 3:1" }));
}

TEST (Reader, NamesEveryFault)
{
    EXPECT_STREQ (nameOf (Fault::Malformed), "Malformed");
    // A number without a name of its own still yields a printable text.
    EXPECT_STREQ (nameOf (static_cast<Fault> (6)), "Unknown");
}

TEST (DecimalRange, ComparesExactly)
{
    struct Case
    {
        const char* name;
        Decimal x;
        Range<Decimal> range;
        bool outside;
    };
    const Decimal one5{ 15, 1, false };
    const Decimal two{ 20, 1, false };
    // Values are digits, scale and negative-zero flag, so { 175, 2, false } is 1.75. The remainder
    // cases catch a comparison that cuts digits off: 2.001 cut to one digit looks equal to 2.0,
    // and -1.25 cut toward zero looks equal to -1.2, yet both are outside. An invalid bound, with
    // a scale of 0 or the flag on nonzero digits, puts even 1.5 outside rather than being ignored.
    const Case cases[] = {
        { "inside", { 175, 2, false }, { one5, two }, false },
        { "equal to the minimum at another scale", { 150, 2, false }, { one5, two }, false },
        { "equal to the maximum at another scale", { 20, 1, false }, { one5, Decimal{ 200, 2, false } }, false },
        { "just above the maximum by a remainder", { 2001, 3, false }, { one5, two }, true },
        { "just below the minimum", { 1499999999, 9, false }, { one5, two }, true },
        { "negative below a negative minimum", { -125, 2, false }, { Decimal{ -12, 1, false }, {} }, true },
        { "negative above a negative minimum", { -115, 2, false }, { Decimal{ -12, 1, false }, {} }, false },
        { "negative below a positive minimum", { -1, 1, false }, { Decimal{ 0, 1, false }, {} }, true },
        { "negative zero is not below zero", { 0, 1, true }, { Decimal{ 0, 3, false }, {} }, false },
        { "positive above a negative maximum", { 1, 1, false }, { {}, Decimal{ -1, 9, false } }, true },
        { "unbounded", { -9007199254740992, 9, false }, {}, false },
        { "far apart scales", { 1, 9, false }, { {}, Decimal{ 1, 1, false } }, false },
        { "invalid minimum puts everything outside", { 15, 1, false }, { Decimal{ 1, 0, false }, {} }, true },
        { "invalid maximum puts everything outside", { 15, 1, false }, { {}, Decimal{ 5, 1, true } }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (detail::outside (c.x, c.range), c.outside);
    }
}
} // namespace vendrel::toml
