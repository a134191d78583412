/*
 * Checks the texts a version badge makes from a version, a numeric build stamp and a product card,
 * without putting a badge on screen. Build stamps are shown in the process's time zone, so those
 * tests hold a TimeZone for their scope, which makes the results independent of the machine they
 * run on.
 */
#include "appkit/VersionBadge.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace vendrel::appkit
{
namespace
{
// Sets the process's time zone for one scope, and puts the previous one back.
class TimeZone
{
public:
    explicit TimeZone (const char* zone)
    {
        // Copied before setenv, which may invalidate the pointer from getenv. An empty optional
        // means TZ was unset, which is not the same as set to an empty text and is restored with
        // unsetenv.
        if (const char* before = std::getenv ("TZ"))
            previous = before;
        setenv ("TZ", zone, 1);
        tzset();
    }
    ~TimeZone()
    {
        if (previous)
            setenv ("TZ", previous->c_str(), 1);
        else
            unsetenv ("TZ");
        tzset();
    }

private:
    std::optional<std::string> previous;
};
} // namespace

TEST (VersionBadge, DisplayTagAndReleaseTag)
{
    for (const auto& [version, shown] :
         { std::pair{ " 0.1.4 ", "v0.1.4" }, { "V0.1.4", "v0.1.4" }, { "dev", "dev" }, { "", "" } })
        EXPECT_EQ (VersionBadge::displayVersionTag (version), shown) << version;

    // A suffix after - or + is cut, but missing parts are not filled in: 1.2 stays v1.2.
    for (const auto& [version, tag] :
         { std::pair{ "0.1.4-dirty", "v0.1.4" }, { "v0.1.4+local", "v0.1.4" }, { "dev", "dev" }, { "1.2", "v1.2" } })
        EXPECT_EQ (VersionBadge::releaseTagForCurrentVersion (version), tag) << version;
}

TEST (VersionBadge, BuildStampReadsInTheLocalZone)
{
    // POSIX zones count west of Greenwich as positive, so XXX-5:30 is UTC+5:30 and 13:54 becomes
    // 19:24. The stamp's 41 seconds are dropped, not rounded.
    for (const auto& [zone, shown] : { std::pair{ "UTC0", "2026-12-06 13:54 (UTC)" },
                                       { "XXX-1", "2026-12-06 14:54 (UTC+1)" },
                                       { "XXX-5:30", "2026-12-06 19:24 (UTC+5:30)" },
                                       { "XXX3:30", "2026-12-06 10:24 (UTC-3:30)" } })
    {
        const TimeZone local (zone);
        EXPECT_EQ (VersionBadge::prettyBuildStamp (20261206135441LL), shown) << zone;
    }
}

TEST (VersionBadge, AStampThatIsNoTimeStaysItsDigits)
{
    const TimeZone utc ("UTC0");
    EXPECT_EQ (VersionBadge::prettyBuildStamp (20280229120000LL), "2028-02-29 12:00 (UTC)");
    // In turn: no leap day in 2027 or in 2100, month 13, hour 24, minute 60, second 60, too few
    // digits, and one digit too many.
    for (const long long stamp : { 20270229120000LL, 21000229120000LL, 20261306135441LL, 20261206245441LL,
                                   20261206136041LL, 20261206135460LL, 123LL, 100000000000000LL })
        EXPECT_EQ (VersionBadge::prettyBuildStamp (stamp), juce::String (stamp));
}

TEST (VersionBadge, TheCardNamesTheProductWithTypographicApostrophes)
{
    UpdateChecker::Config checkerConfig;
    checkerConfig.currentVersion = "0.1.4";
    UpdateChecker checker (checkerConfig);
    VersionBadge::Config config;
    config.card = ProductCard{ "Maker", "Tom's Room", "room", "", "", "", "", juce::Colours::white };

    VersionBadge badge (checker, config, "Standalone");

    // The config gives no product name, so the card's is used, with its straight apostrophe turned
    // into U+2019. A name set in the config, as below, wins over the card.
    EXPECT_EQ (badge.config.productName, juce::String::fromUTF8 ("Tom\u2019s Room"));
    const auto tip = badge.getTooltip();
    for (const char* part : { "Tom\u2019s Room", "v0.1.4", "(Standalone)" })
        EXPECT_TRUE (tip.contains (juce::String::fromUTF8 (part))) << tip;

    config.productName = "Named";
    EXPECT_EQ (VersionBadge (checker, config, "VST3").config.productName, "Named");
}
} // namespace vendrel::appkit
