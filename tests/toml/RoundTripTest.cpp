/*
 * Ties the writer and the parser together over generated documents: written text must parse back
 * to an equal table and be written again byte for byte. A second test runs the writer with a
 * counting sink to compare its measured size with the real one, and the last feeds differently
 * laid out texts that must come out in one canonical form.
 */
#include "tests/toml/Build.h"
#include "tests/toml/DocumentCorpus.h"
#include "tests/toml/ParseHelpers.h"
#include "toml/Parser.h"
#include "toml/Writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vendrel::toml
{
namespace
{
constexpr std::uint32_t kCorpusSize = 3000;
} // namespace

TEST (RoundTrip, ParsingTheWrittenTextGivesTheSameTableAndTheSameText)
{
    std::size_t deepDocuments = 0;
    for (std::uint32_t seed = 0; seed < kCorpusSize; ++seed)
    {
        SCOPED_TRACE ("seed " + std::to_string (seed));
        const Table original = corpus::document (seed);
        const std::string text = write (original, corpus::kLimits);
        // write() returns an empty string when it refuses a table, so this catches a corpus
        // document that breaks the limits.
        ASSERT_FALSE (text.empty());

        auto result = parse (text, 0, corpus::kLimits);
        // FAIL leaves the test at the first bad seed, so std::get below is not reached with an
        // error inside.
        if (const auto* error = std::get_if<Error> (&result))
            FAIL() << testing::describe (*error) << " in:\n" << text;
        const auto& back = std::get<Table> (result);

        EXPECT_EQ (back, original) << text;
        EXPECT_EQ (write (back, corpus::kLimits), text);
        deepDocuments += text.find ("d16") != std::string::npos ? 1 : 0;
    }
    EXPECT_GT (deepDocuments, kCorpusSize / 10); // the corpus reaches the deepest paths
}

TEST (RoundTrip, MeasuringCountsExactlyTheWrittenBytes)
{
    for (std::uint32_t seed = 0; seed < kCorpusSize; seed += 3)
    {
        SCOPED_TRACE ("seed " + std::to_string (seed));
        const Table t = corpus::document (seed);
        const std::string text = write (t, corpus::kLimits);

        detail::Writer<detail::CountText> measure (corpus::kLimits.documentBytes, corpus::kLimits.stringBytes);
        measure.table (t, detail::CountText{}, 0);
        EXPECT_FALSE (measure.failed);
        EXPECT_EQ (measure.out, text.size());

        // One byte less than the text needs, so the limit must trip exactly here while the full
        // size above fits.
        detail::Writer<detail::CountText> tight (text.size() - 1, corpus::kLimits.stringBytes);
        tight.table (t, detail::CountText{}, 0);
        EXPECT_TRUE (tight.failed);
    }
}

TEST (RoundTrip, CanonicalTextDoesNotDependOnLayout)
{
    struct Group
    {
        std::vector<std::string> layouts;
        std::string canonical;
    };
    // Spacing, comments, line endings, escapes and dotted keys against headers must not reach the
    // output. A line break inside a string does: it selects the multi-line form, with CRLF read as
    // a plain newline.
    const Group groups[] = {
        { { "[a]\nb = 1_000\nc = \"\\u00e9\"\n", "a.b = 1000 # thousand\r\na.c = \"\xC3\xA9\"\r\n",
            "\n\n  a . b=1000\n\t\ta.\"c\" = \"\\U000000E9\" # same\n" },
          "[a]\nb = 1000\nc = \"\xC3\xA9\"\n" },
        { { "[a]\n[a.x]\nk = 1\n", "a.x.k = 1", "[a.x]\nk=1" }, "[a]\n\n[a.x]\nk = 1\n" },
        { { "x = \"ab\"", "x = \"\"\"ab\"\"\"", "x = \"\"\"\na\\\n    b\"\"\"" }, "x = \"ab\"\n" },
        { { "x = [1,2,3]", "x = [\n  1, # one\n  2,\n  3,\n]", "x=[ 1 , 2 ,3 ]" }, "x = [1, 2, 3]\n" },
        { { "[[t]]\na = 1\n[[t]]\na = 2", "[[t]]\na=1\n\n\n[[ t ]]\n\na=+2 # two" }, "[[t]]\na = 1\n\n[[t]]\na = 2\n" },
        { { "s = \"\"\"\nx\r\ny\"\"\"", "s = \"x\\ny\"" }, "s = \"\"\"\nx\ny\"\"\"\n" },
    };
    for (const auto& group : groups)
        for (const auto& layout : group.layouts)
            EXPECT_EQ (write (testing::parsed (layout), corpus::kLimits), group.canonical) << layout;
}
} // namespace vendrel::toml
