/*
 * Compares the about panel's texts, geometry, links and update status with exact values, on panels
 * that PanelRig opens over scripted network answers and a settings file. A test alters the config
 * where it needs to, opens the panel and reads its members directly. Clicks made with triggerClick
 * are posted messages, so their effects show only once the message loop has been pumped. Where
 * timing must not matter, a test calls onClick, onResult or timerCallback itself. An empty list of
 * requested addresses proves that nothing was asked of the network.
 */
#include "appkit/AboutPanel.h"
#include "appkit/I18n.h"
#include "tests/appkit/AboutPanelRig.h"
#include "tests/appkit/RecordedLaunches.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <vector>

namespace vendrel::appkit
{
namespace
{
using test::answer;
using test::kRoot;
using test::PanelRig;
using test::status;
using test::unreachable;

// This answer carries its own download address, so a link to it can be told apart from the
// fallback to the product page.
const std::string kNewer =
    R"({"schema":1,"latest":"0.2.0","outdated":true,"url":")" + kRoot.toStdString() + R"(/get/0.2.0"})";
// The version equals the rig's default v0.1.4 and there is no address, which makes this the plain
// up-to-date answer.
const std::string kSame = R"({"schema":1,"latest":"0.1.4","outdated":false})";

// The order is that of the table's columns, so index 2 of columnX and columnWidth is the state and
// index 3 the commit.
juce::StringArray rowTexts (const VersionBadge::Panel::Row& row)
{
    return { row.name.getText(), row.version.getText(), row.state.getText(), row.commit.getText(),
             row.build.getText() };
}
} // namespace

TEST (AboutPanel, ThisProductHasTwoPlainRowsAndIs560Wide)
{
    PanelRig r;
    auto& panel = r.open();

    // An assertion rather than an expectation, because the rows are indexed right after it.
    ASSERT_EQ (panel.rows.size(), 2);
    // The expected text comes from the same function the badge offers, so this test does not fix
    // the date format itself.
    const auto build = VersionBadge::prettyBuildStamp (20261206135441);
    EXPECT_EQ (rowTexts (*panel.rows[0]), (juce::StringArray{ "Reverb", "v0.1.4", "", "g1ba3b18", build }));
    EXPECT_EQ (rowTexts (*panel.rows[1]), (juce::StringArray{ "vendrel-core", "f224b04", "local", "", "" }));
    for (auto* row : panel.rows) // site mode names no repository: no links in the table
        EXPECT_TRUE (row->versionLink.getParentComponent() == nullptr
                     && row->commitLink.getParentComponent() == nullptr);
    // v0.1.4 is a bare version and counts as a release; the status test uses v0.1.4-3-gabc1234 for
    // a build that does not.
    EXPECT_TRUE (panel.releaseBuild);

    // Cells start at x = 24, 16 px inside the table area that begins at 8 and is 544 wide. The
    // same margin on the right leaves 544 - 2 * 16 = 512 px for the columns.
    EXPECT_LE (panel.tableWidth, 512);
    EXPECT_EQ (panel.getWidth(), 560);
    EXPECT_EQ (panel.getHeight(), 18 * 2 + 346);
}

// Each row adds 18 px and moves everything below the table by as much. With two rows the table
// area ends at 92 + 46 = 138, the edition line starts at 144 and the check button at 188.
TEST (AboutPanel, LaysOutTheLinesBelowATableOfAnyLength)
{
    struct Case
    {
        const char* name;
        int extraRows;
        bool donation;
    };
    constexpr Case cases[] = { { "this product", 0, true }, { "one more row", 1, true }, { "no donation", 0, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto config = test::reverbConfig();
        for (int i = 0; i < c.extraRows; ++i)
            config.dependencies.push_back ({ "lib", "v1.0.0", "", "", "" });
        // reverbConfig sets no donation address, so it is the default of the Config that gets
        // cleared here.
        if (! c.donation)
            config.donationUrl.clear();
        PanelRig r (config);
        auto& panel = r.open();
        const int n = panel.rows.size();
        const int H = panel.getHeight();

        // The donation block runs from 238 + 18n to 310 + 18n. Its 72 px are the difference
        // between 346 and 274, and either way 36 px remain below the last block for the bottom
        // line.
        EXPECT_EQ (H, 18 * n + (c.donation ? 346 : 274));
        EXPECT_EQ (panel.titleArea, juce::Rectangle<int> (14, 12, 532, 72));
        EXPECT_EQ (panel.tableArea, juce::Rectangle<int> (8, 92, 544, 18 * n + 10));
        EXPECT_EQ (panel.rows.getLast()->name.getY(), 97 + 18 * (n - 1));
        EXPECT_EQ (panel.editionLabel.getY(), 108 + 18 * n);
        EXPECT_EQ (panel.pageLink.getY(), 108 + 18 * n);
        EXPECT_EQ (panel.pageLink.getRight(), 546);
        EXPECT_EQ (panel.infoLabel.getY(), 126 + 18 * n);
        // The button ends at 234 and the toggle starts 14 px later at 248, ending at 546 like the
        // page link above.
        EXPECT_EQ (panel.checkButton.getBounds(), juce::Rectangle<int> (14, 152 + 18 * n, 220, 26));
        EXPECT_EQ (panel.autoCheck.getBounds(), juce::Rectangle<int> (248, 152 + 18 * n, 298, 26));
        EXPECT_EQ (panel.sourceLabel.getY(), 180 + 18 * n);
        EXPECT_EQ (panel.statusLabel.getY(), 200 + 18 * n);
        EXPECT_EQ (panel.hoverArea, juce::Rectangle<int> (14, H - 24, 532, 18));
        EXPECT_EQ (panel.donationLink.isVisible(), c.donation);
        EXPECT_EQ (panel.pawButton.isVisible(), c.donation);
        EXPECT_EQ (panel.askLabel.isVisible(), c.donation);
        if (c.donation)
        {
            EXPECT_EQ (panel.donationArea.getY(), 238 + 18 * n);
            EXPECT_EQ (panel.donationArea.getBottom(), 310 + 18 * n);
            EXPECT_EQ (panel.pawArea.getWidth(), 34);
            EXPECT_EQ (panel.pawArea.getCentreY(), panel.donationArea.getCentreY());
            EXPECT_GT (panel.donationLink.getX(), panel.pawArea.getRight());
        }
        else
        {
            EXPECT_TRUE (panel.pawArea.isEmpty());
        }
        // The lockup is centred but never runs under the close square.
        ASSERT_NE (panel.brandMark, nullptr);
        // The title area ends at 546, and its last 26 px belong to the close square, so the mark
        // must stop at 520. On the left, the drawn content counts rather than the component's
        // edge, hence contentLeft.
        EXPECT_LE (panel.brandMark->getRight(), 14 + 532 - 26);
        EXPECT_GE (panel.brandMark->getX() + (int) panel.brandMark->contentLeft(), 14);
    }
}

// Columns are padded to their longest cell plus two spaces. vendrel-core has 12 characters, so
// Reverb gets 8 spaces to reach 14. The first row's empty state still takes 5 + 2 characters,
// while the second row ends at its last filled cell without padding.
TEST (AboutPanel, CopyTextAlignsTheColumnsAndEndsWithTheBarePageAddress)
{
    PanelRig r;
    auto& panel = r.open();
    const auto build = VersionBadge::prettyBuildStamp (20261206135441);
    EXPECT_EQ (panel.stampText, "Reverb        v0.1.4          g1ba3b18  " + build
                                    + "\n"
                                      "vendrel-core  f224b04  local\n"
                                      "Freeware\n"
                                      "Standalone\n"
                                      "https://pelloway.example/vendrel/reverb");
    // The visible text drops the query, but the link itself keeps it.
    EXPECT_EQ (panel.pageLink.getButtonText(), "https://pelloway.example/vendrel/reverb");
    EXPECT_EQ (panel.pageLink.getURL().toString (true), test::kProductPage);
}

// The only state text of the default config is the library's "local". Without it the column
// collapses on screen and in the copied text, where the gap after v0.1.4 shrinks from 10 spaces to
// 3, the 7 characters of "local" and its padding.
TEST (AboutPanel, AStateColumnEmptyInEveryRowTakesNoSpace)
{
    auto config = test::reverbConfig();
    config.dependencies = { { "vendrel-core", "f224b04", "", "", "" } };
    PanelRig r (config);
    auto& panel = r.open();

    EXPECT_EQ (panel.columnWidth[2], 0);
    EXPECT_EQ (panel.columnX[3], panel.columnX[2]);
    EXPECT_EQ (panel.rows[0]->commit.getX(), panel.rows[0]->state.getX());
    EXPECT_TRUE (panel.stampText.startsWith ("Reverb        v0.1.4   g1ba3b18  "));
    EXPECT_TRUE (panel.stampText.contains ("\nvendrel-core  f224b04\n"));
}

// info1 and info2 share one piece, joined by a space, while info3 is a piece of its own. An empty
// one must leave neither a stray dot nor a double space.
TEST (AboutPanel, InfoLineJoinsOnlyThePiecesThereAre)
{
    struct Case
    {
        const char* info1;
        const char* info2;
        const char* info3;
        const char* line;
    };
    const Case cases[] = {
        { "", "", "", "Standalone" },
        { "x64", "", "", "Standalone \xc2\xb7 x64" },
        { "", "Linux", "", "Standalone \xc2\xb7 Linux" },
        { "x64", "Linux", "", "Standalone \xc2\xb7 x64 Linux" },
        { "", "", "JUCE 7", "Standalone \xc2\xb7 JUCE 7" },
        { "x64", "Linux", "JUCE 7", "Standalone \xc2\xb7 x64 Linux \xc2\xb7 JUCE 7" },
    };
    for (const auto& c : cases)
    {
        // The middle dot is two bytes of UTF-8, which the plain juce::String constructor would not
        // read as one character.
        const auto line = juce::String::fromUTF8 (c.line);
        SCOPED_TRACE (line);
        auto config = test::reverbConfig();
        config.info1 = c.info1;
        config.info2 = c.info2;
        config.info3 = c.info3;
        PanelRig r (config);
        auto& panel = r.open();
        EXPECT_EQ (panel.infoLabel.getText(), line);
        EXPECT_TRUE (panel.stampText.contains ("\nFreeware\n" + line + "\nhttps://"));
    }
}

// The stamp is trimmed, the count of commits after the tag is dropped, and dirty and local are
// recognised in any case. When both apply, local comes first whatever their order in the stamp. A
// bare hash stays in the version column, and a stamp with nothing before its first dash gives no
// cells at all.
TEST (AboutPanel, StampsOfLibrariesSplitIntoVersionStateAndCommit)
{
    struct Case
    {
        const char* stamp;
        VersionBadge::Panel::Cells cells;
    };
    const Case cases[] = {
        { " v0.1.4-3-g1ba3b18-dirty (local) ", { "v0.1.4", "local+dirty", "g1ba3b18", "" } },
        { "v2.0.0-12-gabc1234", { "v2.0.0", "", "gabc1234", "" } },
        { "v1.0.0-DIRTY", { "v1.0.0", "dirty", "", "" } },
        { "f224b04 (LOCAL)", { "f224b04", "local", "", "" } },
        { "f224b04", { "f224b04", "", "", "" } },
        { "-g123", { "", "", "", "" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stamp);
        const auto cells = VersionBadge::Panel::splitStamp (c.stamp);
        EXPECT_EQ (cells.version, c.cells.version);
        EXPECT_EQ (cells.state, c.cells.state);
        EXPECT_EQ (cells.commit, c.cells.commit);
        // A library's stamp carries no build time, so this cell is empty in every case.
        EXPECT_TRUE (cells.build.isEmpty());
    }
}

TEST (AboutPanel, RowsWithARepositoryLinkTheirReleaseAndCommit)
{
    auto config = test::reverbConfig();
    // The fields are name, stamp, repository, commit and state. The second library gives its own
    // commit and state, which must win over the g0000000 found in its stamp.
    config.dependencies = { { "dsp", "v2.0.0-12-gabc1234", "maker/dsp", "", "" },
                            { "ui", "v1.0.0-1-g0000000", "maker/ui", "gfeed123", "pinned" } };
    PanelRig r (config);
    auto& panel = r.open();
    ASSERT_EQ (panel.rows.size(), 3);

    const auto& dsp = *panel.rows[1];
    EXPECT_EQ (dsp.versionLink.getURL().toString (true), "https://github.com/maker/dsp/releases/tag/v2.0.0");
    // The leading g belongs to the stamp's notation and not to the hash, so the address leaves it
    // out.
    EXPECT_EQ (dsp.commitLink.getURL().toString (true), "https://github.com/maker/dsp/commit/abc1234");
    EXPECT_EQ (dsp.commitLink.getX(), 24 + panel.columnX[3]);
    const auto& ui = *panel.rows[2];
    EXPECT_EQ (ui.commitLink.getButtonText(), "gfeed123");
    EXPECT_EQ (ui.state.getText(), "pinned");
}

// The status label and the download link share one place, and exactly one of them shows. A failed
// check leaves an earlier offer standing but replaces "Up to date", and an up-to-date answer
// withdraws an offer remembered from before.
TEST (AboutPanel, StatusSlotFollowsTheOutcomesOfChecks)
{
    enum class Shows
    {
        status,
        download
    };
    struct Case
    {
        const char* name;
        const char* version;  // the running build
        const char* lastSeen; // remembered before the panel opens
        std::vector<test::Hop> checks;
        Shows shows;
        const char* text;
        juce::uint32 ink;
        const char* url; // of the download link
    };
    const juce::uint32 highlight = test::reverbConfig().highlight.getARGB();
    // These strings must stay named locals: the cases keep raw pointers into them, which would
    // dangle if they came from temporaries.
    const auto get = kRoot + "/get/0.2.0";
    const auto page = kRoot + "/vendrel/reverb";
    const Case cases[] = {
        { "just opened", "v0.1.4", "", {}, Shows::status, "", 0xff9a9aa4, "" },
        { "a newer release remembered",
          "v0.1.4",
          "0.1.5",
          {},
          Shows::download,
          "Update available: v0.1.5, download",
          highlight,
          page.toRawUTF8() },
        { "newer",
          "v0.1.4",
          "",
          { answer (kNewer) },
          Shows::download,
          "Update available: v0.2.0, download",
          highlight,
          get.toRawUTF8() },
        { "newer on a build that is no release",
          "v0.1.4-3-gabc1234",
          "",
          { answer (kNewer) },
          Shows::download,
          "Latest release: v0.2.0, download",
          highlight,
          get.toRawUTF8() },
        { "up to date", "v0.1.4", "", { answer (kSame) }, Shows::status, "Up to date", 0xff7be29a, "" },
        { "offline", "v0.1.4", "", { unreachable() }, Shows::status, "Could not check (offline?)", 0xffb0b0b8, "" },
        { "failed after an offer",
          "v0.1.4",
          "",
          { answer (kNewer), status (500) },
          Shows::download,
          "Update available: v0.2.0, download",
          highlight,
          get.toRawUTF8() },
        { "failed after up to date",
          "v0.1.4",
          "",
          { answer (kSame), unreachable() },
          Shows::status,
          "Could not check (offline?)",
          0xffb0b0b8,
          "" },
        { "up to date after an offer",
          "v0.1.4",
          "0.1.5",
          { answer (kSame) },
          Shows::status,
          "Up to date",
          0xff7be29a,
          "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PanelRig r (test::reverbConfig(), c.version, c.lastSeen);
        auto& panel = r.open();
        // The answers are put in place after opening, since opening the panel asks nothing. Each
        // click then uses up the next one.
        r.exchange.hops = c.checks;
        for (size_t i = 0; i < c.checks.size(); ++i)
        {
            // The click's own action, at once: a posted click could meet its outcome within one pump.
            panel.checkButton.onClick();
            EXPECT_FALSE (panel.checkButton.isEnabled());
            EXPECT_EQ (panel.statusLabel.getText(), "Checking for updates");
            EXPECT_TRUE (panel.statusLabel.isVisible() && ! panel.downloadLink.isVisible());
            // The button is enabled again only once the outcome has arrived, so the next click
            // cannot overlap this check.
            ASSERT_TRUE (testing_support::pumpUntil ([&] { return panel.checkButton.isEnabled(); }));
        }
        // One request per click: neither a failure nor an offer makes the checker ask again by
        // itself.
        EXPECT_EQ (r.exchange.urls.size(), c.checks.size());

        const bool download = c.shows == Shows::download;
        EXPECT_EQ (panel.downloadLink.isVisible(), download);
        EXPECT_EQ (panel.statusLabel.isVisible(), ! download);
        if (download)
        {
            EXPECT_EQ (panel.downloadLink.getButtonText(), c.text);
            EXPECT_EQ (panel.downloadLink.findColour (juce::HyperlinkButton::textColourId).getARGB(), c.ink);
            EXPECT_EQ (panel.downloadLink.getURL().toString (true), c.url);
            EXPECT_EQ (panel.downloadLink.getBounds(), panel.statusLabel.getBounds());
        }
        else
        {
            EXPECT_EQ (panel.statusLabel.getText(), c.text);
            EXPECT_EQ (panel.statusLabel.findColour (juce::Label::textColourId).getARGB(), c.ink);
        }
    }
}

// The result goes straight to onResult with its address left empty, as a checker would deliver it
// without any exchange taking place.
TEST (AboutPanel, AnOfferWithoutALinkGoesToTheReleasesPage)
{
    PanelRig r;
    auto& panel = r.open();
    UpdateChecker::Result newer;
    newer.ok = newer.newer = true;
    newer.latest = "0.3.0";
    panel.onResult (newer);
    EXPECT_EQ (panel.downloadLink.getURL().toString (true), kRoot + "/vendrel/reverb");
    EXPECT_EQ (panel.shownVersion, "0.3.0");
}

// The outcome arrives after its panel is gone. It must still reach the checker, whose
// updateAvailable turns true, without touching the deleted panel.
TEST (AboutPanel, OnlyTheButtonStartsACheckAndAClosedPanelDropsItsOutcome)
{
    PanelRig r;
    r.exchange.hops = { answer (kNewer) };
    {
        auto& panel = r.open();
        testing_support::pumpMessages();
        EXPECT_TRUE (r.exchange.urls.empty());
        panel.checkButton.triggerClick();
        // The request has to be under way before the panel closes, or the click itself would be
        // lost with it.
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return r.exchange.urls.size() == 1; }));
        // Closing inside the block also ends the scope of the reference, which dangles from here
        // on.
        r.panel.reset();
    }
    testing_support::pumpUntil ([&] { return r.checker.updateAvailable(); }); // delivered, to nobody
    EXPECT_TRUE (r.checker.updateAvailable());
}

// In site mode the default note is replaced by one naming the host, and the tooltip says what is
// sent.
TEST (AboutPanel, SourceNoteNamesWhereTheCheckGoes)
{
    PanelRig r;
    auto& panel = r.open();
    const auto site = juce::String ("pelloway.example");
    EXPECT_EQ (panel.sourceLabel.getText(),
               i18n::fill (i18n::tr ("Asks {site} for the latest release."), { { "site", site } }));
    EXPECT_TRUE (panel.sourceLabel.getTooltip().startsWith (
        i18n::fill (i18n::tr ("The request goes to {site}, the maker's site, which sees your IP address and this "
                              "product's name and version. Nothing else is sent, and the versions are compared here "
                              "on your machine."),
                    { { "site", site } })));
    EXPECT_EQ (panel.autoCheck.getTooltip(), panel.sourceLabel.getTooltip());

    const VersionBadge::Config defaults;
    UpdateChecker::Config gitHub;
    gitHub.repo = "maker/thing";
    const UpdateChecker onGitHub (gitHub);
    // Equal first and second arguments mean that the note was left at its default. A checker with
    // a repository then shows that default, translated, while a text of one's own is shown word
    // for word even in site mode.
    EXPECT_EQ (VersionBadge::Panel::sourceNote (defaults.sourceNote, defaults.sourceNote, "site", onGitHub),
               i18n::tr (defaults.sourceNote.toRawUTF8()));
    EXPECT_EQ (VersionBadge::Panel::sourceNote ("Our own words", defaults.sourceNote, "site", r.checker),
               "Our own words");
}

// A missing key counts as on, but without a settings file the toggle starts off, since nothing
// could be remembered.
TEST (AboutPanel, TheToggleShowsAndStoresThePreferenceAndChecksNothing)
{
    struct Case
    {
        const char* name;
        const char* stored; // empty: no key
        bool settingsFile;
        bool ticked;
    };
    constexpr Case cases[] = {
        { "missing key", "", true, true },
        { "stored off", "0", true, false },
        { "stored on", "1", true, true },
        { "no settings file", "", false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PanelRig r (test::reverbConfig(), "v0.1.4", "", c.settingsFile);
        if (juce::String (c.stored).isNotEmpty())
            r.settings.file->setValue ("updateAutoCheck", c.stored);
        auto& panel = r.open();
        EXPECT_EQ (panel.autoCheck.getToggleState(), c.ticked);

        panel.autoCheck.triggerClick();
        testing_support::pumpMessages();
        // One click stores the opposite of what was shown, so a missing key becomes "0". Without a
        // file there is nothing to read back.
        EXPECT_EQ (r.settings.saved ("updateAutoCheck"), c.settingsFile ? (c.ticked ? "0" : "1") : "");
        // Even switching the preference on, as in "stored off", sends no request.
        EXPECT_TRUE (r.exchange.urls.empty());
    }
}

// The panel can outlive the badge that opened it. The button still disables itself but no check
// begins, so no outcome comes to enable it again.
TEST (AboutPanel, WithoutItsBadgeTheButtonOnlyDisablesItselfAndTheToggleStoresNothing)
{
    PanelRig r;
    auto& panel = r.open();
    r.badge.reset();

    panel.checkButton.triggerClick();
    panel.autoCheck.triggerClick();
    testing_support::pumpMessages();
    EXPECT_FALSE (panel.checkButton.isEnabled());
    EXPECT_TRUE (r.exchange.urls.empty());
    EXPECT_EQ (r.settings.saved ("updateAutoCheck"), "");
}

// The remembered 0.1.5 makes the download link available from the start, with no check needed
// first.
TEST (AboutPanel, LinksOpenTheirExactAddressesThroughTheOpener)
{
    PanelRig r (test::reverbConfig(), "v0.1.4", "0.1.5");
    auto& panel = r.open();
    const test::RecordedLaunches launches;

    for (juce::Button* link : { (juce::Button*) &panel.pageLink, (juce::Button*) &panel.donationLink,
                                (juce::Button*) &panel.pawButton, (juce::Button*) &panel.downloadLink })
        link->triggerClick();
    testing_support::pumpMessages();
    // The mark's page is opened by a direct call after the pump, so it comes last in the recorded
    // order.
    panel.brandMark->openPage (juce::URL (panel.brandMark->pageUrl));

    const auto donation = kRoot + "/brimjar?from=reverb&platform=linux&format=standalone";
    // The donation address appears twice because the text link and the paw button both lead to it.
    // Its platform value and the xdg-open command below tie this test to Linux.
    EXPECT_EQ (launches.opened(), (juce::StringArray{ test::kProductPage, donation, donation, kRoot + "/vendrel/reverb",
                                                      kRoot + "/vendrel/reverb" }));
    for (const auto& command : launches.commands)
        EXPECT_EQ (command[0], "xdg-open");
}

// Components that are not links, the panel itself and a null pointer all give an empty address, so
// the bottom line can ask about whatever lies under the mouse.
TEST (AboutPanel, HoveredLinksNameTheirAddresses)
{
    PanelRig r;
    auto& panel = r.open();
    const auto donation = kRoot + "/brimjar?from=reverb&platform=linux&format=standalone";
    EXPECT_EQ (panel.urlUnder (&panel.pageLink), test::kProductPage);
    EXPECT_EQ (panel.urlUnder (&panel.donationLink), donation);
    EXPECT_EQ (panel.urlUnder (&panel.pawButton), donation);
    EXPECT_EQ (panel.urlUnder (panel.brandMark.get()), kRoot + "/vendrel/reverb");
    EXPECT_EQ (panel.urlUnder (&panel.infoLabel), "");
    EXPECT_EQ (panel.urlUnder (&panel), "");
    EXPECT_EQ (panel.urlUnder (nullptr), "");
    for (auto* child : panel.getChildren()) // links show their address in the bottom line, not as a tooltip
        if (auto* link = dynamic_cast<juce::HyperlinkButton*> (child))
        {
            EXPECT_TRUE (link->getTooltip().isEmpty()) << link->getButtonText();
        }
}

// The limits equal 62 % and 22 % of the title's 72 px: 44.64 and 15.84. One letter reaches the
// upper limit and the long name the lower; "Reverb" is only bounded, as its size depends on the
// font's widths.
TEST (AboutPanel, WithoutACardTheTitleIsNameAndMakerLineSizedToFit)
{
    struct Case
    {
        const char* name;
        float least;
        float most;
    };
    constexpr Case cases[] = {
        { "R", 44.64f, 44.64f },
        { "Reverb", 15.84f, 44.64f },
        { "A product with a name far too long for the title", 15.84f, 15.84f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto config = test::reverbConfig();
        config.card.reset();
        config.productName = c.name;
        config.makerLine = "M";
        PanelRig r (config);
        auto& panel = r.open();

        EXPECT_EQ (panel.brandMark, nullptr);
        EXPECT_GE (panel.titleSize, c.least);
        EXPECT_LE (panel.titleSize, c.most);
        EXPECT_EQ (panel.titleLink.getButtonText(), "M");
        EXPECT_EQ (panel.titleLink.getURL().toString (true), kRoot);
        EXPECT_EQ (panel.urlUnder (&panel.titleHit), test::kProductPage);
        // The clickable name covers the left half of the title area: (560 - 28) / 2 = 266 px.
        EXPECT_EQ (panel.titleHit.getBounds(), juce::Rectangle<int> (14, 12, (panel.getWidth() - 28) / 2, 72));
    }
}

// Driving the timer callback by hand keeps the test independent of real time. The 46 ticks must
// pass through both ends of the pulse, and the phase has to wrap before it reaches a full turn of
// 2 pi.
TEST (AboutPanel, TheDonationLinkPulsesBetween86And100PercentOfTheHighlight)
{
    PanelRig r;
    auto& panel = r.open();
    const float full = panel.config.highlight.getBrightness();
    // Both start values lie beyond the expected range, so the first tick replaces them.
    float least = 2.0f, most = 0.0f;
    for (int tick = 0; tick < 46; ++tick)
    {
        panel.timerCallback();
        const float b = panel.donationLink.findColour (juce::HyperlinkButton::textColourId).getBrightness() / full;
        least = std::min (least, b);
        most = std::max (most, b);
        EXPECT_LT (panel.phase, 6.2831855f);
    }
    EXPECT_NEAR (least, 0.86f, 0.01f);
    EXPECT_NEAR (most, 1.0f, 0.01f);

    // With no donation address the ticks must leave the hidden link's colour alone.
    auto config = test::reverbConfig();
    config.donationUrl.clear();
    PanelRig without (config);
    auto& hidden = without.open();
    const auto before = hidden.donationLink.findColour (juce::HyperlinkButton::textColourId);
    for (int tick = 0; tick < 10; ++tick)
        hidden.timerCallback();
    EXPECT_EQ (hidden.donationLink.findColour (juce::HyperlinkButton::textColourId), before);
}

TEST (AboutPanel, AnExtraNoteTakesItsHeightAboveTheBottomLine)
{
    auto config = test::reverbConfig();
    config.note = "Built from a local checkout. The maker's builds are signed and come from the product page; this one "
                  "is yours to share as the licence allows.";
    PanelRig r (config);
    auto& panel = r.open();

    // The first 18 px are the gap above the label, so the text itself must be taller than 26 px,
    // which shows that the long note was wrapped.
    EXPECT_GT (panel.noteHeight, 18 + 2 * 13);
    EXPECT_EQ (panel.getHeight(), 18 * 2 + 346 + panel.noteHeight);
    EXPECT_TRUE (panel.noteLabel.isVisible());
    EXPECT_EQ (panel.noteLabel.getBottom(), panel.getHeight() - 36);
    EXPECT_EQ (panel.noteLabel.getY(), panel.getHeight() - 36 - panel.noteHeight + 18);
    // The note grows the panel instead of squeezing it: with two rows the donation block stays at
    // 274 to 346, as without a note, and the note fits between it and the bottom 36 px.
    EXPECT_EQ (panel.donationArea.getBottom(), panel.getHeight() - 36 - panel.noteHeight);
    EXPECT_EQ (panel.donationArea.getY(), 238 + 18 * 2);
}
} // namespace vendrel::appkit
