/*
 * Drives the version badge and its about panel with simulated clicks and keys, and checks both
 * their state and the painted pixels. Given a parent, showAbout covers it with an overlay that
 * holds the panel; without one, or after a click on the badge, the panel opens in a call-out.
 * BadgeRig puts a badge on a plain window, while Editor adds scripted answers and a key log.
 * Closing goes through the message queue, so the tests pump messages before they look at what is
 * left.
 */
#include "appkit/AboutPanel.h"
#include "appkit/Fonts.h"
#include "appkit/I18n.h"
#include "appkit/VersionBadge.h"
#include "appkit/VersionStamp.h"
#include "tests/appkit/RecordedLaunches.h"
#include "tests/appkit/UpdateRig.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SettingsOnDisk.h"
#include "tests/support/Window.h"

#include <gtest/gtest.h>

namespace
{
using namespace vendrel::appkit;
using testing_support::OnScreen;
using testing_support::PeerInput;
using testing_support::SettingsOnDisk;

/** A badge of version v0.1.4 on a black window, over a checker whose settings remember lastSeen. */
struct BadgeRig
{
    // Members are built in declaration order: the settings before the checker whose config they
    // wire, and the badge last because it takes the checker. They are destroyed in reverse, so the
    // badge goes while its host and checker still exist.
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
    // The remembered 0.2.0 is above the running 0.1.4, so the badge knows of an update without a
    // request.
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
            // The dot is placed by the end of the text, so this font has to measure like the
            // badge's own. The centre lies 7 px after the text and at 28 percent of the 40 px
            // height, which is 11.2.
            const auto versionWidth = VersionBadge::textWidth (makeFont ({ nullptr, 14.0f, true }), "v0.1.4");
            EXPECT_NEAR (dot.getCentreX(), versionWidth + 7.0f, 1.5);
            EXPECT_NEAR (dot.getCentreY(), 40 * 0.28f, 1.5);
        }
    }
}
/** An editor-sized window that logs the keys reaching it, holding a hidden badge as the editor does; its checks
    get the scripted answers of `exchange`. */
struct Editor : juce::Component
{
    // The exchange wires last, so its transport and clock are the ones in force. It is declared
    // before the checker because the config points back to it.
    Editor() : checker (exchange.wire (settings.wire (BadgeRig::configOf())))
    {
        setOpaque (true);
        setSize (900, 640);
        addChildComponent (badge);
        badge.setBounds (10, 10, 120, 40);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff3050a0)); }
    // Keys that the focused component and its parents below don't take climb up to this window. It
    // accepts each one, so a true result from the input doesn't tell who handled a key; the log
    // does.
    bool keyPressed (const juce::KeyPress& key) override
    {
        keys.add (key.getTextDescription());
        return true;
    }

    /** The overlays on this window. */
    int overlays() const
    {
        int n = 0;
        // The badge is a child as well, so the cast picks out the overlays. A count above 1 means
        // a replaced overlay was left behind.
        for (auto* child : getChildren())
            n += dynamic_cast<VersionBadge::AboutOverlay*> (child) != nullptr ? 1 : 0;
        return n;
    }

    /** The panel lies centred on the overlay, which covers the window. */
    void expectCovered() const
    {
        // A failed ASSERT leaves only this helper; the calling test carries on after it.
        ASSERT_NE (badge.overlay, nullptr);
        const auto& overlay = *badge.overlay;
        EXPECT_EQ (overlay.getBounds(), getLocalBounds());
        const auto& panel = *overlay.panel;
        EXPECT_EQ (panel.getX(), (getWidth() - panel.getWidth()) / 2);
        EXPECT_EQ (panel.getY(), (getHeight() - panel.getHeight()) / 2);
    }

    SettingsOnDisk settings;
    test::ScriptedExchange exchange;
    UpdateChecker checker;
    VersionBadge badge{ checker, {}, "Standalone" };
    juce::StringArray keys;
};

TEST (VersionBadgeWindow, ASecondShowAboutReplacesTheOverlay)
{
    Editor editor;
    const OnScreen shown (editor);

    editor.badge.showAbout (&editor, 0);
    // Safe pointers turn null when their component is deleted, so they can still be compared after
    // the replacement, where plain pointers would dangle.
    const juce::Component::SafePointer<VersionBadge::AboutOverlay> first (editor.badge.overlay.get());
    const juce::Component::SafePointer<juce::Component> firstPanel (first->panel.get());
    editor.badge.showAbout (&editor, 0);
    testing_support::pumpMessages();

    EXPECT_EQ (first, nullptr);
    EXPECT_EQ (firstPanel, nullptr);
    EXPECT_EQ (editor.overlays(), 1);
    editor.expectCovered();
    const auto& panel = *editor.badge.overlay->panel;
    EXPECT_TRUE (panel.framed);
    EXPECT_TRUE (panel.closeButton.isVisible());
    EXPECT_TRUE (editor.badge.overlay->hasKeyboardFocus (true));
    EXPECT_FALSE (editor.badge.isVisible()) << "the badge itself is never shown";

    // The corner lies outside the panel: the window's colour (48, 80, 160) under 22 percent black
    // comes to about (37, 62, 125).
    const auto picture = testing_support::snapshot (editor);
    testing_support::savePicture (picture, "over the editor");
    // The dimmed window around the panel.
    EXPECT_EQ (
        testing_support::shareNear (picture, { 0, 0, 4, 4 },
                                    juce::Colour (0xff3050a0).overlaidWith (juce::Colours::black.withAlpha (0.22f)), 2),
        1.0f);
}

TEST (VersionBadgeWindow, EscapeClosesOnTheNextTurnAndALetterPasses)
{
    Editor editor;
    const OnScreen shown (editor);
    PeerInput input (editor);
    editor.badge.showAbout (&editor, 0);
    testing_support::pumpMessages();

    // Only Escape without modifiers closes. These two keys end up in the window's log, which still
    // has two entries after the plain Escape below, so that one was consumed on the way.
    EXPECT_TRUE (input.key (juce::KeyPress ('a')));
    EXPECT_TRUE (input.key (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (editor.keys.joinIntoString (", "), "A, shift + escape") << "passed on to the window";
    EXPECT_NE (editor.badge.overlay, nullptr);

    EXPECT_TRUE (input.key (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_NE (editor.badge.overlay, nullptr) << "never deleted inside its own handler";
    testing_support::pumpMessages();
    EXPECT_EQ (editor.badge.overlay, nullptr);
    EXPECT_EQ (editor.overlays(), 0);
    EXPECT_EQ (editor.keys.size(), 2);

    // A press on the dimmed area closes it too; one inside the panel does not.
    editor.badge.showAbout (&editor, 0);
    testing_support::pumpMessages();
    const auto panelArea = editor.badge.overlay->panel->getBounds();
    input.click (panelArea.getCentre().toFloat());
    testing_support::pumpMessages();
    ASSERT_NE (editor.badge.overlay, nullptr);
    input.click ({ 4.0f, 4.0f });
    testing_support::pumpMessages();
    EXPECT_EQ (editor.badge.overlay, nullptr);

    // A close still queued when the panel is opened again leaves the new overlay open.
    editor.badge.showAbout (&editor, 0);
    testing_support::pumpMessages();
    EXPECT_TRUE (input.key (juce::KeyPress (juce::KeyPress::escapeKey)));
    editor.badge.showAbout (&editor, 0);
    // Comparing the pointer shows that this very overlay survives the pump. The queued close was
    // meant for the one it replaced.
    const auto* reopened = editor.badge.overlay.get();
    testing_support::pumpMessages();
    EXPECT_EQ (editor.badge.overlay.get(), reopened);
    EXPECT_EQ (editor.overlays(), 1);
}

TEST (VersionBadgeWindow, EscapeClosesWhateverThePanelsButtonsDidWithTheFocus)
{
    struct Case
    {
        const char* what;
        // A function picks the button because each round has its own panel, which exists only
        // after showAbout.
        juce::Component& (*button) (VersionBadge::Panel&);
        bool checks;
    };
    const Case cases[] = {
        // Disabled while its check runs, it gives the focus away.
        { "check for updates", [] (VersionBadge::Panel& p) -> juce::Component& { return p.checkButton; }, true },
        { "automatic checks", [] (VersionBadge::Panel& p) -> juce::Component& { return p.autoCheck; }, false },
        { "product page", [] (VersionBadge::Panel& p) -> juce::Component& { return p.pageLink; }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Editor editor;
        editor.badge.config.productPage = VENDREL_MAKER_SITE "/vendrel/thing";
        // The transport looks at hops when a request comes in, so they can be filled after the
        // checker is built. One is enough: only the check button sends a request, and its failed
        // connection leads to the offline text.
        editor.exchange.hops = { test::unreachable() };
        const OnScreen shown (editor);
        PeerInput input (editor);
        const test::RecordedLaunches launches;
        editor.badge.showAbout (&editor, 0);
        testing_support::pumpMessages();

        auto& panel = *editor.badge.overlay->panel;
        auto& button = c.button (panel);
        // The button's area is converted to the editor's coordinates, which the input works in.
        input.click (editor.getLocalArea (&button, button.getLocalBounds()).toFloat().getCentre());
        // Whatever the click started has come back: the check's outcome is on show, the button enabled again.
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return panel.checkButton.isEnabled(); }));
        // For the other two buttons the wait above ends at once, as they don't disable the check
        // button. This pump delivers what their click left in the queue.
        testing_support::pumpMessages();
        EXPECT_EQ (editor.exchange.urls.size(), c.checks ? 1u : 0u);
        EXPECT_EQ (panel.statusLabel.getText(), c.checks ? i18n::tr ("Could not check (offline?)") : "");
        // A key goes to the focused component and then up through its parents, so Escape reaches
        // the overlay only while the focus is somewhere inside it.
        EXPECT_TRUE (editor.badge.overlay->hasKeyboardFocus (true));
        testing_support::savePicture (testing_support::snapshot (editor), c.what);

        EXPECT_TRUE (input.key (juce::KeyPress (juce::KeyPress::escapeKey)));
        testing_support::pumpMessages();
        EXPECT_EQ (editor.badge.overlay, nullptr);
        EXPECT_TRUE (editor.keys.isEmpty()) << editor.keys.joinIntoString (", ");
    }
}

TEST (VersionBadgeWindow, TheOverlayFollowsTheHostAndKeepsThePanelCentred)
{
    Editor editor;
    const OnScreen shown (editor);
    editor.badge.showAbout (&editor, 0);
    // The reference stays good through the whole test because resizing moves the existing overlay
    // and panel; another showAbout would delete them.
    auto& panel = *editor.badge.overlay->panel;

    editor.setSize (1201, 777);
    editor.expectCovered();
    // The panel's own resize must centre it again too. Adding an odd 31 to its width makes the
    // spare width odd in one of the two checks and even in the other, so the rounding of the half
    // is covered.
    panel.setSize (panel.getWidth() + 31, panel.getHeight() + 40);
    editor.expectCovered();
    testing_support::savePicture (testing_support::snapshot (editor), "resized");

    // A host smaller than the panel: it overhangs equally on both sides.
    editor.setSize (panel.getWidth() - 100, panel.getHeight() - 60);
    editor.expectCovered();
    EXPECT_EQ (panel.getX(), -50);
    EXPECT_EQ (panel.getY(), -30);
}

TEST (VersionBadgeWindow, DestroyingTheEditorWithTheOverlayOpenRunsNoQueuedClose)
{
    // The editor sits in an outer window, so it can be destroyed while the window on screen and
    // its message queue live on.
    juce::Component window;
    window.setSize (900, 640);
    auto editor = std::make_unique<Editor>();
    editor->setBounds (window.getLocalBounds());
    window.addAndMakeVisible (*editor);
    const OnScreen shown (window);
    PeerInput input (window);

    editor->badge.showAbout (editor.get(), 0);
    testing_support::pumpMessages();
    EXPECT_TRUE (input.key (juce::KeyPress (juce::KeyPress::escapeKey))); // a close is queued
    editor.reset();
    EXPECT_EQ (window.getNumChildComponents(), 0);
    // The close is delivered only now, when its overlay no longer exists. Nothing is left to
    // compare, so the test passes by getting through this call.
    testing_support::pumpMessages();
}

TEST (VersionBadgeWindow, WithoutAParentThePanelOpensInACallOut)
{
    BadgeRig r;
    // With no parent to cover, showAbout falls back to a call-out. The panel then goes without a
    // frame and close button, as a call-out box draws its own outline and is dismissed by a click
    // outside it.
    r.host.removeChildComponent (&r.badge);
    r.badge.showAbout (nullptr, 0);
    EXPECT_EQ (r.badge.overlay, nullptr);

    auto* box = testing_support::awaitCallOut (r.badge);
    ASSERT_NE (box, nullptr);
    const auto* panel = dynamic_cast<VersionBadge::Panel*> (box->getChildComponent (0));
    ASSERT_NE (panel, nullptr);
    EXPECT_FALSE (panel->framed);
    EXPECT_FALSE (panel->closeButton.isVisible());
    testing_support::savePicture (testing_support::snapshot (*box), "call-out");
    // Dismissing only posts a message; the pump lets the box go before the rig under it is
    // destroyed.
    box->dismiss();
    testing_support::pumpMessages();
}

TEST (VersionBadgeWindow, AClickOnTheBadgeOpensACallOutBesideIt)
{
    BadgeRig r;
    const OnScreen shown (r.host);
    PeerInput input (r.host);
    // The badge has a parent here, yet a click still opens the call-out; the overlay comes from
    // passing a parent to showAbout.
    input.click (r.badge.getBounds().getCentre().toFloat());

    auto* box = testing_support::awaitCallOut (r.host);
    ASSERT_NE (box, nullptr);
    EXPECT_NE (dynamic_cast<VersionBadge::Panel*> (box->getChildComponent (0)), nullptr);
    EXPECT_EQ (r.badge.overlay, nullptr);
    testing_support::savePicture (testing_support::snapshot (r.host), "call-out");
    box->dismiss();
    testing_support::pumpMessages();
}

TEST (VersionBadgeWindow, LabelBadgeAndPanelAskNothingUntilTheUserDoes)
{
    for (const bool automatic : { true, false })
    {
        SCOPED_TRACE (automatic ? "automatic checks on" : "automatic checks off");
        // Counts attempts, not successes, as the transport below returns no request. It is
        // declared before the checker, whose transport holds a reference to it.
        int requests = 0;
        SettingsOnDisk settings;
        auto config = settings.wire (BadgeRig::configOf());
        config.transport = [&requests] (const juce::URL&, const juce::String&, int)
        {
            ++requests;
            return std::unique_ptr<UpdateChecker::Request>();
        };
        UpdateChecker checker (config);
        checker.setAutoCheckEnabled (automatic);
        {
            // This scope ends the window, stamp and badge before the last pump, so a request they
            // queued while closing would be counted too.
            juce::Component editor;
            editor.setSize (900, 640);
            VersionStamp stamp (checker, "Standalone");
            VersionBadge badge (checker, {}, "Standalone");
            editor.addAndMakeVisible (stamp);
            editor.addChildComponent (badge);
            // Called by hand, so a poll is covered without waiting for the timer.
            stamp.timerCallback();
            badge.showAbout (&editor, 0);
            testing_support::pumpMessages();
            // Painting everything asks nothing either.
            testing_support::savePicture (testing_support::snapshot (editor), automatic ? "automatic" : "manual");
        }
        testing_support::pumpMessages();
        EXPECT_EQ (requests, 0);
    }
}
} // namespace
