/*
 * Shows the about panel in a window, drives it with mouse input and checks its fields, its
 * rendered pixels, the clipboard and the links it opens. A `PanelRig` owns the panel, and `Shown`
 * borrows it and places it on a host component, so the rig has to be declared first and outlive
 * it. Input points are in host coordinates, while the rectangles compared with pictures are in the
 * panel's own. The clipboard and open menus outlive a single test, so tests write a known text
 * first and `Shown` closes menus when it goes.
 */
#include "appkit/AboutPanel.h"
#include "appkit/Fonts.h"
#include "appkit/I18n.h"
#include "tests/appkit/AboutPanelRig.h"
#include "tests/appkit/RecordedLaunches.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Window.h"

#include <gtest/gtest.h>

namespace vendrel::appkit
{
namespace
{
using testing_support::OnScreen;
using testing_support::PeerInput;

const juce::Colour kBackdrop{ 0xff050507 };
const juce::ModifierKeys kRight (juce::ModifierKeys::rightButtonModifier);
const juce::ModifierKeys kCtrl (juce::ModifierKeys::ctrlModifier);

/** The panel framed, with its close cross, on a dark window as the overlay shows it. */
struct Shown
{
    explicit Shown (test::PanelRig& rig) : panel (rig.open())
    {
        panel.framed = true;
        panel.closeButton.setVisible (true);
        host.setOpaque (true);
        // Leaves 20 px of backdrop on each side of the panel, matching the position set below. The
        // hover test relies on this margin: its point (2, 2) has to miss the panel.
        host.setSize (panel.getWidth() + 40, panel.getHeight() + 40);
        host.addAndMakeVisible (panel);
        panel.setTopLeftPosition (20, 20);
        shown = std::make_unique<OnScreen> (host);
    }

    // Runs before the members are destroyed, so a menu left open is closed while the host still
    // exists. It also lets the next test wait for a non-empty menu list without finding an old
    // menu there.
    ~Shown() { testing_support::closeMenus(); }

    juce::Image picture (const juce::String& suffix = {})
    {
        // Takes the panel alone, without the host's margin, so `tableArea`, `hoverArea` and the
        // like index the image with no offset.
        const auto image = testing_support::snapshot (panel);
        testing_support::savePicture (image, suffix);
        return image;
    }

    /** A point of the table box that no row covers: its bottom margin. */
    juce::Point<float> inTable() const
    {
        // With the panel at (20, 20) and a table box ending at y = 200 inside it, this gives (60,
        // 217) on the host.
        return panel.getBounds().getTopLeft().toFloat()
               + juce::Point<float> (40.0f, (float) panel.tableArea.getBottom() - 3.0f);
    }

    juce::Point<float> centreOf (juce::Component& c) const
    {
        // Converts through whatever parents lie between `c` and the host, so the result can go
        // straight to a `PeerInput` built on the host.
        return host.getLocalArea (&c, c.getLocalBounds()).toFloat().getCentre();
    }

    struct Host : juce::Component
    {
        // The host is declared opaque, and JUCE then paints nothing behind it, so this fill has to
        // cover its whole area.
        void paint (juce::Graphics& g) override { g.fillAll (kBackdrop); }
    } host;
    VersionBadge::Panel& panel;
    // Declared last so that it is destroyed first, while the `host` it was built on is still
    // alive.
    std::unique_ptr<OnScreen> shown;
};

/** Every text the user reads fits its component in the UI language. */
void expectTextsFit (VersionBadge::Panel& panel)
{
    // Buttons do not hand out their font as labels do, so the sizes are repeated here. 15.6 is 0.6
    // of a 26 px high button; another height for `checkButton` would need another number.
    const auto sans = [] (float height, bool bold = false) { return makeFont ({ nullptr, height, bold }); };
    struct Line
    {
        juce::Component* component;
        juce::String text;
        juce::Font font;
        // A JUCE label keeps 5 px free at either side by default, hence the 10 taken off label
        // widths; a hyperlink button loses 1 px at either side.
        int room; // pixels the component leaves for its text
    };
    const Line lines[] = {
        // JUCE's own look: a button's text 0.6 of its height with 5 px each side, a toggle's 15 px beside its tick
        { &panel.checkButton, panel.checkButton.getButtonText(), sans (15.6f), panel.checkButton.getWidth() - 10 },
        { &panel.autoCheck, panel.autoCheck.getButtonText(), sans (15.0f), panel.autoCheck.getWidth() - 29 },
        { &panel.sourceLabel, panel.sourceLabel.getText(), panel.sourceLabel.getFont(),
          panel.sourceLabel.getWidth() - 10 },
        { &panel.askLabel, panel.askLabel.getText(), panel.askLabel.getFont(), panel.askLabel.getWidth() - 10 },
        { &panel.donationLink, panel.donationLink.getButtonText(), sans (18.0f, true),
          panel.donationLink.getWidth() - 2 },
        { &panel.infoLabel, panel.infoLabel.getText(), panel.infoLabel.getFont(), panel.infoLabel.getWidth() - 10 },
    };
    for (const auto& line : lines)
    {
        SCOPED_TRACE (line.text);
        // A hidden component could still pass the width check, so its visibility flag is checked
        // too.
        EXPECT_TRUE (line.component->isVisible());
        EXPECT_LE (VersionBadge::textWidth (line.font, line.text), (float) line.room);
    }
}
} // namespace

// Run once per UI language (LANGUAGE is set by the test's registration); the picture is named after it.
TEST (AboutPanelWindow, PictureInTheUiLanguage)
{
    test::PanelRig r;
    Shown s (r);
    const auto language = i18n::language();
    // Asks for the translation by explicit language, so a button text built in another language
    // than `i18n::language()` reports fails here.
    EXPECT_EQ (s.panel.checkButton.getButtonText(), i18n::translate ("Check for updates", language.toStdString()));
    expectTextsFit (s.panel);

    const auto image = s.picture (language);
    const auto table = s.panel.tableArea;
    // A strip of panel background to compare the box with: for a table ending at y = 200 it covers
    // pixel rows 202 and 203.
    const auto frame = juce::Rectangle<int> (table.getX(), table.getBottom() + 2, table.getWidth(), 2);
    EXPECT_LT (testing_support::meanColour (image, table.reduced (20, 2)).getBrightness(),
               testing_support::meanColour (image, frame).getBrightness() + 0.001f); // the box is darker
    EXPECT_GT (testing_support::shareNear (image, s.panel.pawArea, s.panel.config.highlight, 60), 0.15f);
    // No pointer has moved over a link yet, so the line that names the hovered link must hold no
    // text-coloured pixels.
    EXPECT_TRUE (testing_support::boundsOf (image, s.panel.hoverArea, s.panel.config.text, 60).isEmpty());
    const auto lockup = s.panel.brandMark->getBounds();
    EXPECT_FALSE (testing_support::boundsOf (image, lockup, juce::Colours::white, 30).isEmpty()); // maker logo
}

TEST (AboutPanelWindow, PicturesOfTheStatusSlot)
{
    struct Case
    {
        const char* name;
        const char* lastSeen;
        std::vector<test::Hop> checks;
        juce::Colour ink;
    };
    const auto newer = R"({"schema":1,"latest":"0.2.0","outdated":true})";
    // The first case needs no replies, because `lastSeen` 0.1.5 against the running 0.1.4 already
    // gives the offer when the panel opens. The others start with nothing seen and get their text
    // from a check.
    const Case cases[] = {
        { "update-offered", "0.1.5", {}, test::reverbConfig().highlight },
        { "update-found", "", { test::answer (newer) }, test::reverbConfig().highlight },
        { "up-to-date",
          "",
          { test::answer (R"({"schema":1,"latest":"0.1.4","outdated":false})") },
          juce::Colour (0xff7be29a) },
        { "could-not-check", "", { test::unreachable() }, juce::Colour (0xffb0b0b8) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        test::PanelRig r (test::reverbConfig(), "v0.1.4", c.lastSeen);
        r.exchange.hops = c.checks;
        Shown s (r);
        PeerInput input (s.host);
        if (! c.checks.empty())
        {
            input.click (s.centreOf (s.panel.checkButton));
            // Both conditions are needed: the button is also enabled before the click takes
            // effect, and a recorded URL alone does not show that the reply was handled. A second
            // request would make the size 2, and the wait would fail.
            ASSERT_TRUE (testing_support::pumpUntil (
                [&] { return r.exchange.urls.size() == 1 && s.panel.checkButton.isEnabled(); }));
        }
        const auto image = s.picture (c.name);
        const auto slot = s.panel.statusLabel.getBounds();
        // More than 40 px of ink rules out a few stray pixels, and an end left of the slot's
        // centre rules out centred or right-aligned text.
        const auto ink = testing_support::boundsOf (image, slot, c.ink, 30);
        EXPECT_GT (ink.getWidth(), 40);
        EXPECT_LT (ink.getRight(), slot.getCentreX()); // one short line from the left
    }
}

TEST (AboutPanelWindow, AClickOnTheTableCopiesTheStampAndSaysSoFor27Ticks)
{
    test::PanelRig r;
    Shown s (r);
    PeerInput input (s.host);
    auto& panel = s.panel;

    juce::SystemClipboard::copyTextToClipboard ("before");
    const test::RecordedLaunches launches;
    input.click (s.centreOf (panel.infoLabel)); // below the table: nothing
    input.click (s.centreOf (panel.pageLink));  // a link opens, it does not copy
    EXPECT_EQ (launches.opened(), juce::StringArray (panel.pageLink.getURL().toString (true)));
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "before");
    EXPECT_FALSE (panel.copied);

    input.click (s.centreOf (panel.rows[0]->version)); // the table's labels let the click through
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), panel.stampText);
    EXPECT_TRUE (panel.copied);
    EXPECT_EQ (panel.copiedTicks, 27);

    // The corner where the copied mark is drawn, 80 by 16 px. For a box ending at x = 400 and y =
    // 200 it spans x 310 to 390 and y 180 to 196.
    const auto mark = panel.tableArea.reduced (10, 4).removeFromBottom (16).removeFromRight (80);
    EXPECT_GT (testing_support::shareNear (s.picture ("copied"), mark, panel.config.highlight, 40), 0.02f);
    // Calling the timer handler by hand keeps the count exact without waiting. The loop makes 26
    // calls, after which the mark still stands, and the 27th clears it.
    for (int tick = 1; tick < 27; ++tick)
        panel.timerCallback();
    EXPECT_TRUE (panel.copied);
    panel.timerCallback();
    EXPECT_FALSE (panel.copied);
    EXPECT_LT (testing_support::shareNear (s.picture(), mark, panel.config.highlight, 40), 0.001f);
}

TEST (AboutPanelWindow, ARightClickOrCtrlClickOffersTheOneItemThatCopies)
{
    // JUCE counts a Ctrl+click as a popup-menu click only on macOS, so elsewhere a panel that
    // asked just `isPopupMenu()` would fail the second round.
    for (const auto& mods : { kRight, kCtrl })
    {
        SCOPED_TRACE (mods.isCtrlDown() ? "ctrl" : "right");
        test::PanelRig r;
        Shown s (r);
        PeerInput input (s.host);
        juce::SystemClipboard::copyTextToClipboard ("before");

        input.click (s.inTable(), mods);
        ASSERT_TRUE (testing_support::pumpUntil ([] { return ! testing_support::menus().empty(); }));
        // Compares the whole list, so an added menu item fails here as well as a changed text.
        EXPECT_EQ (testing_support::rowsOf (*testing_support::menus().back()),
                   juce::StringArray (i18n::tr ("Copy build stamp")));
        EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "before");

        // Opening the menu must not copy by itself; the copy follows the choice, so wait for
        // `copied` before reading the clipboard.
        testing_support::pick (1);
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return s.panel.copied; }));
        EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), s.panel.stampText);
    }
}

TEST (AboutPanelWindow, AMenuAnsweredAfterThePanelClosedDoesNothing)
{
    test::PanelRig r;
    {
        Shown s (r);
        PeerInput input (s.host);
        input.click (s.inTable(), kRight);
        ASSERT_TRUE (testing_support::pumpUntil ([] { return ! testing_support::menus().empty(); }));
        juce::SystemClipboard::copyTextToClipboard ("before");
        // Detaches the panel, then destroys it with its menu still open. From the reset on,
        // `s.panel` refers to a dead object, so neither the rest of the block nor `~Shown` may
        // touch it.
        s.host.removeChildComponent (&s.panel);
        r.panel.reset();
        testing_support::pick (1);
    }
    // Pumps once the window is gone, so a menu result still queued is delivered before the
    // clipboard is read.
    testing_support::pumpMessages();
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "before");
}

TEST (AboutPanelWindow, TheBottomLineNamesTheHoveredLink)
{
    test::PanelRig r;
    Shown s (r);
    PeerInput input (s.host);
    auto& panel = s.panel;
    const auto donation = test::kRoot + "/brimjar?from=reverb&platform=linux&format=standalone";

    input.move (s.centreOf (panel.pawButton));
    EXPECT_EQ (panel.hoverUrl, donation);
    EXPECT_FALSE (testing_support::boundsOf (s.picture ("paw"), panel.hoverArea, panel.config.text, 90).isEmpty());

    // A plain label is no link, so moving onto it has to empty `hoverUrl` and wipe the drawn text.
    // The moves after it go from link to link, where the new address must replace the old one
    // directly.
    input.move (s.centreOf (panel.infoLabel));
    EXPECT_EQ (panel.hoverUrl, "");
    EXPECT_TRUE (testing_support::boundsOf (s.picture(), panel.hoverArea, panel.config.text, 90).isEmpty());

    input.move (s.centreOf (panel.pageLink));
    EXPECT_EQ (panel.hoverUrl, test::kProductPage);
    input.move (s.centreOf (*panel.brandMark));
    EXPECT_EQ (panel.hoverUrl, test::kRoot + "/vendrel/reverb");
    input.move ({ 2.0f, 2.0f }); // off the panel
    EXPECT_EQ (panel.hoverUrl, "");
}

TEST (AboutPanelWindow, ClicksOnTheTitleAndPawOpenThroughTheOpener)
{
    test::PanelRig r;
    Shown s (r);
    PeerInput input (s.host);
    const test::RecordedLaunches launches;

    input.click (s.centreOf (*s.panel.brandMark));
    input.click (s.centreOf (s.panel.pawButton));
    input.click (s.centreOf (s.panel.pageLink));
    testing_support::pumpMessages();

    // Checks order as well as content: one entry per click, in the order of the clicks.
    EXPECT_EQ (launches.opened(),
               (juce::StringArray{ test::kRoot + "/vendrel/reverb",
                                   test::kRoot + "/brimjar?from=reverb&platform=linux&format=standalone",
                                   test::kProductPage }));
}

TEST (AboutPanelWindow, WithoutACardTheTitleIsDrawnAndItsNameOpensTheProductPage)
{
    auto config = test::reverbConfig();
    // With no card the test goes through `titleHit` and `titleLink` instead of `brandMark`: the
    // first opens the product page, the second the root page.
    config.card.reset();
    config.productName = "Reverb";
    test::PanelRig r (config);
    Shown s (r);
    PeerInput input (s.host);
    const test::RecordedLaunches launches;

    const auto image = s.picture();
    EXPECT_FALSE (testing_support::boundsOf (image, s.panel.emblemArea, juce::Colour (0xff9778ff), 40).isEmpty());
    const auto name = testing_support::boundsOf (image, s.panel.titleHit.getBounds(), s.panel.config.text, 20);
    EXPECT_GE (name.getX(), s.panel.titleX - 2);
    EXPECT_GT (name.getWidth(), 60);

    input.move (s.centreOf (s.panel.titleHit).translated (20.0f, 0.0f));
    EXPECT_EQ (s.panel.hoverUrl, test::kProductPage);
    input.click (s.centreOf (s.panel.titleHit).translated (20.0f, 0.0f));
    input.click (s.centreOf (s.panel.titleLink));
    testing_support::pumpMessages();
    EXPECT_EQ (launches.opened(), (juce::StringArray{ test::kProductPage, test::kRoot }));
}

TEST (AboutPanelWindow, TheCloseCrossCallsOnClose)
{
    test::PanelRig r;
    Shown s (r);
    PeerInput input (s.host);
    int closes = 0;
    // The handler only counts and leaves the panel alive, so `s.panel` stays valid after the
    // click.
    s.panel.onClose = [&closes] { ++closes; };
    input.click (s.centreOf (s.panel.closeButton));
    testing_support::pumpMessages();
    EXPECT_EQ (closes, 1);
}
} // namespace vendrel::appkit
