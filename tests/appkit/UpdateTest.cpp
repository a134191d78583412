/*
 * Pins the text rules behind an update check with tables of inputs and expected results. Versions
 * have a lenient reading and a strict one; the site's JSON answer, download links, host roots,
 * release notes and release lists each have rules of their own. Rows share one assertion, so a
 * trace or a streamed value names the row that failed.
 */
#include "appkit/Update.h"

#include "appkit/ProductCard.h"

#include <gtest/gtest.h>

#include <string>

namespace vendrel::appkit::update
{
TEST (Update, ParsesVersionsLeniently)
{
    // A part that can't be read counts as 0: the gap in 1..3 gives 1.0.3, and a fourth part or a
    // suffix is ignored. Six digits fit in a part; 1234567 has seven and turns the whole version
    // into 0.0.0.
    const std::pair<const char*, Version> cases[] = {
        { "", { 0, 0, 0 } },
        { "v", { 0, 0, 0 } },
        { "V2", { 2, 0, 0 } },
        { "1.2.3.4", { 1, 2, 3 } },
        { "1234567.1.1", { 0, 0, 0 } },
        { "1..3", { 1, 0, 3 } },
        { "1.2", { 1, 2, 0 } },
        { "1.2.3-rc1", { 1, 2, 3 } },
        { "v0.1.4", { 0, 1, 4 } },
        { "999999.0.1", { 999999, 0, 1 } },
    };
    for (const auto& [text, version] : cases)
    {
        SCOPED_TRACE (text);
        EXPECT_EQ (parseSemver (text), version);
    }
}

TEST (Update, ARemoteVersionIsNewerOnlyWhenStrictAndHigher)
{
    struct Case
    {
        const char* local;
        const char* remote;
        bool newer;
    };
    // The local side is read leniently, so dev counts as 0.0.0 and a release beats it. The remote
    // side needs three parts and nothing after them, not even a space, though a leading v is
    // allowed. Parts compare as numbers: 0.1.10 is above 0.1.9, which text order would reverse.
    const Case cases[] = {
        { "0.1.4", "0.1.5", true },  { "0.1.4", "v0.2.0", true },  { "0.1.4", "0.1.4", false },
        { "0.1.4", "0.0.0", false }, { "0.1.4", "1.0", false },    { "1.0.0", "1.0.0-beta", false },
        { "", "1.0.0", true },       { "dev", "1.0.0", true },     { "0.1.10", "0.1.9", false },
        { "v0.1.4", "0.1.5", true }, { "0.1.4", "1.0.0 ", false }, { "0.9.9", "1.0.0", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.local) + " -> " + c.remote);
        EXPECT_EQ (remoteIsNewer (c.local, c.remote), c.newer);
    }
}

TEST (Update, SiteVersionsAreStrictWithoutLeadingZeros)
{
    for (const auto* good : { "1.0.0", "1.0.10", "0.0.1", "999999.0.0" })
        EXPECT_TRUE (isSiteVersion (good)) << good;
    // Stricter than the remote side above: a leading v is refused, and so is 0.0.0, which is also
    // what the lenient reading makes of text without a version.
    for (const auto* bad : { "01.0.0", "1.00.0", "v1.0.0", "0.0.0", "1.2.3 ", "1.2.3456789", "1.2", "1.2.3.4", "" })
        EXPECT_FALSE (isSiteVersion (bad)) << bad;

    // The lenient reading is written back in three parts, so 1.2 gains its missing zero.
    EXPECT_EQ (siteVersion ("v0.1.4"), "0.1.4");
    EXPECT_EQ (siteVersion ("1.2"), "1.2.0");
    EXPECT_EQ (siteVersion ("dev"), "0.0.0");
}

TEST (Update, ReadsTheSiteAnswer)
{
    const auto read =
        readSiteAnswer (R"({"schema":1,"latest":"0.2.0","outdated":true,"url":"https://x/d","notes":"n","extra":[1]})");
    EXPECT_FALSE (read.ok); // a nested value refuses the whole answer

    const auto full =
        readSiteAnswer (R"({"schema":1,"latest":"0.2.0","outdated":true,"url":"https://x/d","notes":"n"})");
    ASSERT_TRUE (full.ok);
    EXPECT_EQ (full.latest, "0.2.0");
    EXPECT_TRUE (full.outdated);
    EXPECT_EQ (full.url, "https://x/d");
    EXPECT_EQ (full.notes, "n");

    // A url of the wrong type is dropped and the answer still counts. Notes may be null, but a
    // number there refuses the answer, as the last row below shows.
    const auto bare = readSiteAnswer (R"({"schema":1,"latest":"0.2.0","outdated":false,"url":7,"notes":null})");
    ASSERT_TRUE (bare.ok);
    EXPECT_TRUE (bare.url.empty());
    EXPECT_TRUE (bare.notes.empty());

    for (const auto* refused : {
             R"({"schema":2,"latest":"0.2.0","outdated":false})",
             R"({"schema":"1","latest":"0.2.0","outdated":false})",
             R"({"schema":1,"latest":"v0.2.0","outdated":false})",
             R"({"schema":1,"latest":"0.2","outdated":false})",
             R"({"schema":1,"latest":"0.2.0"})",
             R"({"schema":1,"latest":"0.2.0","outdated":false,"notes":3})",
         })
        EXPECT_FALSE (readSiteAnswer (refused).ok) << refused;

    const std::string withZero ("{\"schema\":1,\"latest\":\"0.2.0\",\"outdated\":false}\0", 45);
    EXPECT_FALSE (readSiteAnswer (withZero).ok);
}

TEST (Update, TellsADownloadLinkOnTheSiteFromOneElsewhere)
{
    const std::string root (kMakerSite);
    struct Case
    {
        std::string link;
        bool onHost;
    };
    // A matching prefix is not enough: with .evil or @evil.example after the root, the link leads
    // to another host. The link's host compares without case. The root has 24 characters, so a
    // slash and 2023 letters make 2048, the longest link accepted; one letter more is refused.
    const Case cases[] = {
        { root + "/download?x=1", true },
        { root, true },
        { root + "#notes", true },
        { "https://PELLOWAY.EXAMPLE/download", true },
        { root + ".evil/download", false },
        { root + "@evil.example/", false },
        { "http://pelloway.example/download", false },
        { root + "/a b", false },
        { root + "/a\"b", false },
        { root + "/" + std::string (2048 - root.size() - 1, 'a'), true },
        { root + "/" + std::string (2048 - root.size(), 'a'), false },
        { "https://pell", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.link.substr (0, 80));
        EXPECT_EQ (isLinkOnHost (root, c.link), c.onHost);
    }
    EXPECT_FALSE (isLinkOnHost ("https://Pelloway.example", "https://pelloway.example/"));
}

TEST (Update, HostOfARootAcceptsOnlyAPlainLowerCaseHost)
{
    EXPECT_EQ (hostOfRoot (kMakerSite), "pelloway.example");
    for (const auto* bad : { "https://", "http://pelloway.example", "https://Pelloway.example", "https://-a.example",
                             "https://.a.example", "https://a.example.", "https://a.example:443", "https://a.example/x",
                             "https://a_b.example", "" })
        EXPECT_TRUE (hostOfRoot (bad).empty()) << bad;
    // The limit applies to the host without its scheme: 253 characters pass, 254 give the empty
    // string that means refusal.
    EXPECT_FALSE (hostOfRoot ("https://" + std::string (253, 'a')).empty());
    EXPECT_TRUE (hostOfRoot ("https://" + std::string (254, 'a')).empty());
}

TEST (Update, CleansReleaseNotes)
{
    // A carriage return turns into a space, while controls such as the bell vanish. A byte that is
    // not UTF-8 ends the text there, and the space before it is trimmed, which leaves "kept".
    const std::pair<std::string, std::string> cases[] = {
        { "  hello\r\nworld\t ", "hello \nworld" },
        { "left\xe2\x80\xaeright", "leftright" }, // right-to-left override
        { "a\xe2\x80\x8b\xe2\x80\x8c\xe2\x80\x8d\xef\xbb\xbf",
          "a\xe2\x80\x8c\xe2\x80\x8d" }, // ZWSP and BOM go, joiners stay
        { "bell\x07\x7f\xc2\x85!", "bell!" },
        { "kept \xff lost", "kept" },
        { "tag\xf3\xa0\x80\x81s", "tags" },
        { "\n\n", "" },
    };
    for (const auto& [notes, cleaned] : cases)
    {
        SCOPED_TRACE (notes);
        EXPECT_EQ (siteNotes (notes), cleaned);
    }
    EXPECT_EQ (siteNotes (std::string (1200, 'x')), std::string (1000, 'x'));
    // Each letter takes two bytes, so 1001 of them are 2002 bytes; the cut after 1000 code points
    // leaves 2000.
    std::string cyrillic;
    for (int i = 0; i < 1001; ++i)
        cyrillic += "\xd0\x96";
    EXPECT_EQ (siteNotes (cyrillic).size(), 2000u); // code points, not bytes
}

TEST (Update, PicksTheHighestUsableReleaseOfAPrefix)
{
    // Index 2 wins: 1.10.0 is higher but its flag is false, other-9.0.0 has another prefix, and
    // the equal entry at the end does not displace the first. An empty version and 0.0.0 don't
    // count, so a list of only those gives -1, as an empty list does.
    const std::vector<Listed> list = {
        { "app-v1.2.0", true }, { "app-1.10.0", false }, { "app-1.3.0", true }, { "app-", true },
        { "app-0.0.0", true },  { "other-9.0.0", true }, { "app-1.3.0", true },
    };
    EXPECT_EQ (highestOf (list, "app-"), 2);
    EXPECT_EQ (highestOf ({}, "app-"), -1);
    EXPECT_EQ (highestOf ({ { "app-", true }, { "app-0.0.0", true } }, "app-"), -1);
    EXPECT_EQ (highestOf ({ { "v1.0.0", true }, { "v1.0.1", true } }, ""), 1);
}

TEST (Update, PageCharactersAreTheOnesALinkNeeds)
{
    for (const char c : std::string ("azAZ09#%&+,-./:=?@_~"))
        EXPECT_TRUE (isPageChar (c)) << c;
    // The zero is appended separately, because inside the literal it would end the string. 0x80
    // and 0xff are negative where char is signed and are refused all the same.
    for (const char c : std::string (" \"'`$()*;<>\\|!{}[]^\t\n\x7f\x80\xff") + '\0')
        EXPECT_FALSE (isPageChar (c)) << (int) c;
}

} // namespace vendrel::appkit::update
