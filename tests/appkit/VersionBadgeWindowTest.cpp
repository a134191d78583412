#include "appkit/Fonts.h"
#include "appkit/VersionBadge.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SettingsOnDisk.h"
#include "tests/support/Window.h"

#include <gtest/gtest.h>

namespace
{
using namespace vendrel::appkit;
using testing_support::SettingsOnDisk;

/** A badge of version v0.1.4 on a black window, over a checker whose settings remember lastSeen. */
struct BadgeRig
{
    explicit BadgeRig (const juce::String& lastSeen = {}) : settings (lastSeen), checker (settings.wire (configOf()))
    {
        host.setOpaque (true);
        host.setSize (640, 480);
        host.addAndMakeVisible (badge);
        badge.setBounds (10, 10, 120, 40);
    }

    static UpdateChecker::Config configOf()
    {
        UpdateChecker::Config config;
        config.currentVersion = "v0.1.4";
        return config;
    }

    struct Host : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    } host;
    SettingsOnDisk settings;
    UpdateChecker checker;
    VersionBadge badge{ checker, {}, "Standalone" };
};

TEST (VersionBadgeWindow, TheVersionIsGreyWithoutAnUpdateAndALinkWithItsDotWithOne)
{
    for (const bool update : { false, true })
    {
        SCOPED_TRACE (update ? "update known" : "no update");
        BadgeRig r (update ? "0.2.0" : "");
        const auto picture = testing_support::snapshot (r.badge);
        testing_support::savePicture (picture, update ? "update" : "plain");
        const auto& config = r.badge.config;
        const juce::Rectangle<int> versionBand (0, 0, 120, 22), formatBand (0, 22, 120, 18);

        const auto versionInk = update ? config.link : juce::Colour (0xff8a8a92);
        const auto version = testing_support::boundsOf (picture, versionBand, versionInk, 30);
        ASSERT_FALSE (version.isEmpty());
        EXPECT_LE (version.getX(), 2) << "left-aligned";
        EXPECT_NEAR (version.getCentreY(), 11, 3);
        EXPECT_FALSE (testing_support::boundsOf (picture, formatBand, config.accent, 60).isEmpty());

        const auto dot = testing_support::boundsOf (picture, picture.getBounds(), config.highlight, 30);
        EXPECT_EQ (dot.isEmpty(), ! update);
        if (update)
        {
            const auto versionWidth = VersionBadge::textWidth (makeFont ({ nullptr, 14.0f, true }), "v0.1.4");
            EXPECT_NEAR (dot.getCentreX(), versionWidth + 7.0f, 1.5);
            EXPECT_NEAR (dot.getCentreY(), 40 * 0.28f, 1.5);
        }
    }
}
} // namespace
