/*
 * Tests the one-line version stamp by reading its texts and state and by searching its picture for
 * known inks. The stamp shows a long or a short version text and, when the settings remember a
 * release newer than the running one, a dot to the left of it. It notices changes by polling,
 * which the tests trigger by calling timerCallback(), and then has its parent lay out again, which
 * StampRig counts. Mouse input goes through a window on screen.
 */
#include "appkit/VersionStamp.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SettingsOnDisk.h"
#include "tests/support/Window.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace vendrel::appkit;
using testing_support::OnScreen;
using testing_support::PeerInput;
using testing_support::SettingsOnDisk;

// Three inks far enough apart that a search for one does not find another: kDim for text at rest,
// kText for text under the mouse, kDot for the dot.
const juce::Colour kDim = juce::Colours::white;
const juce::Colour kText{ 0xff40c0ff };
const juce::Colour kDot{ 0xffff8a3d };

/** A checker of a version with its settings on disk, and the stamp on a black strip that counts its layouts. */
struct StampRig
{
    explicit StampRig (const juce::String& lastSeen = {}, const juce::String& version = "v0.1.4")
        : settings (lastSeen), checker (settings.wire (configOf (version)))
    {
        host.setOpaque (true);
        host.addAndMakeVisible (stamp);
        stamp.setInks (kDim, kText, kDot);
    }

    static UpdateChecker::Config configOf (const juce::String& version)
    {
        UpdateChecker::Config config;
        config.currentVersion = version;
        return config;
    }

    /** The stamp at that width, alone on the strip. */
    juce::Image paintedAt (int width)
    {
        host.setSize (width, 24);
        stamp.setBounds (host.getLocalBounds());
        return testing_support::snapshot (host);
    }

    struct Strip : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
        // The stamp's request for a new layout arrives as a call of its parent's resized(), so it
        // can be counted here. A change of the strip's own size counts as well.
        void resized() override { ++layouts; }
        int layouts = 0;
    } host;
    SettingsOnDisk settings;
    UpdateChecker checker;
    VersionStamp stamp{ checker, "Standalone" };
};

TEST (VersionStamp, ShortTextMarksAnythingButACleanVersion)
{
    // A suffix such as -dirty or -3-g1ba3b18 is cut and replaced by a +. Without a readable
    // version the text becomes v0.0.0+, so the stamp is not blank.
    for (const auto& [version, shown] : { std::pair{ "v0.1.4", "v0.1.4" },
                                          { "0.1.4", "v0.1.4" },
                                          { " V0.1.4 ", "v0.1.4" },
                                          { "v0.1.4-dirty", "v0.1.4+" },
                                          { "0.1.4-3-g1ba3b18", "v0.1.4+" },
                                          { "", "v0.0.0+" },
                                          { "-dirty", "v0.0.0+" } })
    {
        StampRig r ({}, version);
        EXPECT_EQ (r.stamp.shortText, shown) << version;
        EXPECT_EQ (r.stamp.longText, juce::String (shown) + juce::String::fromUTF8 (" \xc2\xb7 Standalone"));
        testing_support::savePicture (r.paintedAt (200), juce::String (version).trim());
    }
}

TEST (VersionStamp, ShowsTheLongTextOnlyWhereItFitsBesideTheDot)
{
    for (const bool update : { false, true })
    {
        SCOPED_TRACE (update ? "with the dot" : "without the dot");
        StampRig r (update ? "0.2.0" : "");
        ASSERT_EQ (r.stamp.updateShown, update);
        // Rounded up so the whole text fits. If it were 100.4 wide, this would give 101; with 13
        // more for the dot, the long text shows at 114 and the short one at 113.
        const int longWidth = (int) std::ceil (r.stamp.textWidth (r.stamp.longText));
        const int dotRoom = update ? 13 : 0;
        for (const auto& [width, text] :
             { std::pair{ longWidth + dotRoom, r.stamp.longText }, { longWidth + dotRoom - 1, r.stamp.shortText } })
        {
            const auto picture = r.paintedAt (width);
            testing_support::savePicture (picture, juce::String (update ? "dot-" : "plain-") + juce::String (width));
            const auto inked = testing_support::boundsOf (picture, picture.getBounds(), kDim, 160);
            ASSERT_FALSE (inked.isEmpty());
            EXPECT_NEAR (inked.getRight(), width, 1.5) << "right-justified";
            EXPECT_NEAR (inked.getWidth(), r.stamp.textWidth (text), 2.0) << text;

            const auto dot = testing_support::boundsOf (picture, picture.getBounds(), kDot, 40);
            EXPECT_EQ (dot.isEmpty(), ! update);
            if (update)
            {
                // The text ends at the right edge, so its left edge is the strip's width less the
                // text's. The dot's centre lies 6 px before that, halfway down the 24 px strip.
                const int left = width - juce::roundToInt (r.stamp.textWidth (text));
                EXPECT_NEAR (dot.getCentreX(), left - 6, 1.5);
                EXPECT_NEAR (dot.getCentreY(), 12, 1.5);
            }
        }
    }
}

TEST (VersionStamp, AKnownUpdateShowsFromTheFirstPaintAndThePollFollowsTheSettings)
{
    StampRig r ("0.1.5");
    EXPECT_TRUE (r.stamp.updateShown);
    EXPECT_EQ (r.stamp.getTooltip(), "A newer release is available. Click for version and updates");
    const auto known = r.paintedAt (160);
    testing_support::savePicture (known, "known");
    EXPECT_FALSE (testing_support::boundsOf (known, known.getBounds(), kDot, 40).isEmpty());
    EXPECT_TRUE (r.stamp.isTimerRunning());
    EXPECT_EQ (r.stamp.getTimerInterval(), 500);

    // The running build caught up: the next poll hides the dot and asks the owner to lay out again.
    const int layouts = r.host.layouts;
    // The remembered release now equals the running one, and an equal version is not newer.
    r.settings.file->setValue ("updateLastSeenLatest", "0.1.4");
    r.stamp.timerCallback();
    EXPECT_FALSE (r.stamp.updateShown);
    EXPECT_EQ (r.stamp.getTooltip(), "Version, build stamp and updates");
    EXPECT_EQ (r.host.layouts, layouts + 1);
    // Painted at 160 again on purpose: JUCE calls resized() only when the size changes, so the
    // count checked below is not disturbed.
    const auto caughtUp = r.paintedAt (160);
    testing_support::savePicture (caughtUp, "caught-up");
    EXPECT_TRUE (testing_support::boundsOf (caughtUp, caughtUp.getBounds(), kDot, 40).isEmpty());

    r.stamp.timerCallback(); // no change: no layout
    EXPECT_EQ (r.host.layouts, layouts + 1);

    // Hiding the dot is not final: a higher release in the settings brings it back at the next
    // poll.
    r.settings.file->setValue ("updateLastSeenLatest", "0.2.0");
    r.stamp.timerCallback();
    EXPECT_TRUE (r.stamp.updateShown);
    EXPECT_EQ (r.stamp.getTooltip(), "A newer release is available. Click for version and updates");
}

TEST (VersionStampWindow, HoverBrightensAndOnlyAReleaseInsideClicks)
{
    StampRig r;
    r.host.setSize (200, 24);
    // Starts at x = 40, which leaves a piece of the strip that is outside the stamp but still in
    // the window.
    r.stamp.setBounds (40, 0, 160, 24);
    int clicks = 0;
    r.stamp.onClick = [&clicks] { ++clicks; };
    const OnScreen shown (r.host);
    PeerInput input (r.host);

    const juce::Point<float> inside (190.0f, 12.0f);
    input.move (inside);
    testing_support::pumpMessages();
    const auto hovered = testing_support::snapshot (r.host);
    testing_support::savePicture (hovered, "hovered");
    // Both inks are checked, because hovering has to recolour the whole text and leave nothing in
    // the resting ink.
    EXPECT_FALSE (testing_support::boundsOf (hovered, hovered.getBounds(), kText, 40).isEmpty());
    EXPECT_TRUE (testing_support::boundsOf (hovered, hovered.getBounds(), kDim, 40).isEmpty());

    input.press (inside);
    // x = 10 is left of the stamp. JUCE sends the drag and the release to the component that was
    // pressed, so the stamp still gets them and has to judge by the position whether it was
    // clicked.
    input.drag ({ 10.0f, 12.0f });
    input.release ({ 10.0f, 12.0f });
    testing_support::pumpMessages();
    EXPECT_EQ (clicks, 0);

    input.click (inside);
    testing_support::pumpMessages();
    EXPECT_EQ (clicks, 1);
}
} // namespace
