/*
 * Builds, lays out and draws a badge's about panel, from the version table down to the donation
 * line. The constructor does the one-time work: it turns version stamps into table cells, creates
 * the child components, measures the table and then calls setSize, which runs resized(). resized()
 * stores the areas that paint() and the mouse handlers use later, so layout comes before both. A
 * check runs from runCheck() through the badge's checker to onResult(), which offers a download
 * through showUpdate() or sets the status text. Callbacks that may outlive the panel or the badge
 * hold weak pointers and test them.
 */
#include "appkit/AboutPanel.h"

#include "appkit/Brand.h"
#include "appkit/Fonts.h"
#include "appkit/I18n.h"
#include "appkit/Opener.h"

#include <algorithm>
#include <cmath>

namespace vendrel::appkit
{
namespace
{
const juce::Colour kDim{ 0xff9a9aa4 };      // dim text
const juce::Colour kCell{ 0xff6f6f79 };     // table cells and the extra note
const juce::Colour kSource{ 0xff60606a };   // source note
const juce::Colour kUpToDate{ 0xff7be29a }; // "Up to date"
const juce::Colour kFailed{ 0xffb0b0b8 };   // "Could not check (offline?)"
const juce::String kGitHubWeb ("https://github.com/");

constexpr int kRowPx = 18;
constexpr float kSmallPx = 13.0f;
constexpr float kDonationPx = 18.0f;
constexpr int kCopiedTicks = 27; // 1.125 s at 24 Hz
constexpr int kTimerHz = 24;
constexpr float kPhaseStep = 0.14f; // one pulse in about 45 ticks
constexpr float kTwoPi = 6.2831855f;
// The constructor adds 48 px of margin to the table width, so a narrow table still gives a panel
// 560 px wide.
constexpr int kMinTableWidth = 512;
constexpr int kEmblemPx = 66;
constexpr int kCloseSquarePx = 26;
constexpr int kPawPx = 34;
// The click slot is three times the width of the 34 px paw centred in it, which leaves room for
// the glow on both sides.
constexpr int kPawSlotPx = 102;
// Fits the outer glow that paint() draws: 34 px expanded by 0.55 * 34 = 18.7 px on each side is
// 71.4 px high.
constexpr int kDonationBandPx = 72;
constexpr float kTitleMinPx = 15.84f;
constexpr float kTitleMaxPx = 44.64f;
// Names are measured once at this height and the result is scaled in proportion, so resized() need
// not try several sizes.
constexpr float kTitleProbePx = 36.0f;

// Takes the typeface from JUCE's default monospaced font and passes it to makeFont, so the table's
// text goes through the same factory as the sans text.
juce::Font tableFont()
{
    const juce::Font mono (juce::Font::getDefaultMonospacedFontName(), kSmallPx, juce::Font::plain);
    return makeFont ({ mono.getTypefacePtr(), kSmallPx });
}

juce::Font sansFont (float height, bool bold = false)
{
    return makeFont ({ nullptr, height, bold });
}

// Drops the fraction of a pixel; callers add 10 or 16 px before they use the result as a component
// width.
int widthOf (const juce::Font& font, const juce::String& text)
{
    return (int) VersionBadge::textWidth (font, text);
}

// Takes the array by value because the empty pieces are removed in place. Pieces "A", "" and "B"
// give A and B with one separator between them, not two.
juce::String joinNonEmpty (juce::StringArray pieces, const juce::String& separator)
{
    pieces.removeEmptyStrings();
    return pieces.joinIntoString (separator);
}

// The empty border makes the text start exactly at the column's x. Mouse clicks pass through the
// label to the panel, whose mouseDown() copies the stamp; a label that took clicks would leave
// dead spots in the table.
void styleTableLabel (juce::Label& label, const juce::String& text, juce::Colour colour)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (tableFont());
    label.setJustificationType (juce::Justification::centredLeft);
    label.setBorderSize ({});
    label.setInterceptsMouseClicks (false, false);
    label.setColour (juce::Label::textColourId, colour);
}

// Unlike styleTableLabel, this keeps the label's default border and its mouse handling, which the
// source label needs to show its tooltip.
void styleLabel (juce::Label& label, const juce::String& text, const juce::Font& font, juce::Colour colour)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (font);
    label.setJustificationType (juce::Justification::centredLeft);
    label.setColour (juce::Label::textColourId, colour);
}

// The false passed to setFont stops JUCE from scaling the font to the button's height, so the size
// chosen here is the size drawn.
void styleLink (juce::HyperlinkButton& link, const juce::String& text, const juce::URL& url, const juce::Font& font,
                juce::Colour colour)
{
    link.setButtonText (text);
    link.setURL (url);
    link.setFont (font, false, juce::Justification::centredLeft);
    link.setColour (juce::HyperlinkButton::textColourId, colour);
}
} // namespace

//==============================================================================
VersionBadge::Panel::Link::Link (Panel& owner) : panel (owner) {}

void VersionBadge::Panel::Link::clicked()
{
    // Reads `launch` at the time of the click. With an empty `launch` the link does nothing.
    if (panel.launch)
        panel.launch (getURL());
}

VersionBadge::Panel::TitleHit::TitleHit (Panel& owner) : panel (owner)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void VersionBadge::Panel::TitleHit::mouseEnter (const juce::MouseEvent&)
{
    // paintTitle() draws the product name brighter while the mouse is over this area, and this
    // component draws nothing itself, so the panel has to repaint.
    panel.repaint();
}

void VersionBadge::Panel::TitleHit::mouseExit (const juce::MouseEvent&)
{
    panel.repaint();
}

void VersionBadge::Panel::TitleHit::mouseUp (const juce::MouseEvent& e)
{
    // A release outside the area cancels the click, as with a normal button. An empty product page
    // gives a URL that is not well formed, and the click is then ignored.
    if (getLocalBounds().contains (e.getPosition()) && url.isWellFormed() && panel.launch)
        panel.launch (url);
}

//==============================================================================
VersionBadge::Panel::Panel (VersionBadge& owner, VersionBadge::Config configToUse, juce::String formatName,
                            juce::Typeface::Ptr titleTypeface)
    : badge (&owner), config (std::move (configToUse)), titleFace (std::move (titleTypeface)), launch (openLink)
{
    const UpdateChecker& updates = owner.checker;
    const auto& checks = updates.config;
    const bool siteMode = checks.siteProduct.isNotEmpty();

    // The page to open when a result brings no URL of its own. GitHub's "latest" address covers
    // the whole repository, so a product with a tag prefix gets the full release list instead.
    if (siteMode)
        releasesPage = checks.sitePage.isNotEmpty() ? checks.sitePage : checks.siteRoot;
    else
        releasesPage = kGitHubWeb + checks.repo + (checks.tagPrefix.isNotEmpty() ? "/releases" : "/releases/latest");
    showDonation = config.donationUrl.isNotEmpty();

    // The rows: the product, the core library, then the configured dependencies.
    std::vector<Config::Dependency> specs;
    // The product must stay first: cells.front() and the i == 0 test below rely on it. In site
    // mode its repository is empty, so its version and commit become plain labels, not links.
    specs.push_back ({ config.productName, checks.currentVersion, siteMode ? juce::String() : checks.repo, {}, {} });
    if (config.coreStamp.isNotEmpty())
        specs.push_back ({ config.coreName.trimEnd(), config.coreStamp, config.coreRepo, {}, {} });
    for (const auto& dependency : config.dependencies)
        specs.push_back (dependency);

    std::vector<Cells> cells;
    for (const auto& spec : specs)
    {
        // The stamp supplies the defaults; a commit or state given explicitly in the dependency
        // replaces the parsed one.
        auto c = splitStamp (spec.stamp);
        if (spec.commit.isNotEmpty())
            c.commit = spec.commit;
        if (spec.state.isNotEmpty())
            c.state = spec.state;
        cells.push_back (c);
    }
    // The product row takes its values from the checker and the build configuration, over what its
    // stamp yielded. `cells` does not grow after this point, so the reference stays valid.
    auto& product = cells.front();
    product.version = releaseTagForCurrentVersion (checks.currentVersion);
    // True when the release tag and the displayed version agree. showUpdate() picks its wording by
    // this.
    releaseBuild = product.version == displayVersionTag (checks.currentVersion);
    if (config.dirty)
        product.state = "dirty";
    // The "g" matches the form splitStamp() returns; the commit link drops the first character
    // again.
    if (config.commit.isNotEmpty())
        product.commit = "g" + config.commit;
    product.build = prettyBuildStamp (config.buildStamp);

    // Copy widths in characters; a column empty in every row takes none.
    int nameChars = 0, versionChars = 0, stateChars = 0, commitChars = 0;
    // Each used column is two characters wider than its longest text, so a longest commit of 8
    // characters gives 10. State and commit stay at 0 when no row has them, and padding to 0 adds
    // nothing.
    for (size_t i = 0; i < specs.size(); ++i)
    {
        nameChars = std::max (nameChars, specs[i].name.length() + 2);
        versionChars = std::max (versionChars, cells[i].version.length() + 2);
        if (cells[i].state.isNotEmpty())
            stateChars = std::max (stateChars, cells[i].state.length() + 2);
        if (cells[i].commit.isNotEmpty())
            commitChars = std::max (commitChars, cells[i].commit.length() + 2);
    }

    const auto font = tableFont();
    juce::StringArray stampLines;
    std::array<int, 5> widest{};
    for (size_t i = 0; i < specs.size(); ++i)
    {
        const auto& spec = specs[i];
        const auto& c = cells[i];
        auto* row = rows.add (new Row (*this));

        // Adds the label even for empty text, so resized() can place all five cells of a row
        // without asking which are filled.
        const auto showLabel = [this] (juce::Label& label, const juce::String& text, juce::Colour ink)
        {
            styleTableLabel (label, text, ink);
            addAndMakeVisible (label);
        };
        // A row that names a repository links its version and commit to their pages there.
        const auto showCell = [&] (juce::Label& label, Link& link, const juce::String& text, juce::Colour labelInk,
                                   const juce::String& pagePath, juce::Colour linkInk)
        {
            // The label or the link is added to the panel, not both. resized() later tells which
            // by looking at the link's parent.
            if (spec.repo.isEmpty() || text.isEmpty())
                return showLabel (label, text, labelInk);
            styleLink (link, text, juce::URL (kGitHubWeb + spec.repo + pagePath), font, linkInk);
            link.changeWidthToFitText();
            addAndMakeVisible (link);
        };
        showLabel (row->name, spec.name, i == 0 ? config.text : kDim);
        showCell (row->version, row->versionLink, c.version, kDim, "/releases/tag/" + c.version, config.link);
        showLabel (row->state, c.state, kCell);
        // A commit cell such as "g1ba3b18" keeps its prefix on screen, but the address needs the
        // bare hash "1ba3b18", hence substring (1).
        showCell (row->commit, row->commitLink, c.commit, kCell, "/commit/" + c.commit.substring (1),
                  kCell.brighter (0.35f));
        showLabel (row->build, c.build, kCell);

        // Pixel widths are measured apart from the character widths above: these lay out the table
        // on screen, those align the copied text.
        const juce::String texts[] = { spec.name, c.version, c.state, c.commit, c.build };
        for (size_t column = 0; column < widest.size(); ++column)
            widest[column] = std::max (widest[column], widthOf (font, texts[column]));

        // trimEnd() removes the padding that would trail on rows without a build text; just the
        // product row has one.
        stampLines.add ((spec.name.paddedRight (' ', nameChars) + c.version.paddedRight (' ', versionChars)
                         + c.state.paddedRight (' ', stateChars) + c.commit.paddedRight (' ', commitChars) + c.build)
                            .trimEnd());
    }

    for (size_t column = 0; column < widest.size(); ++column)
    {
        // A widest text of 60 px gives a 70 px cell and puts the next column 84 px further on, a
        // gap of 14. An empty column has no width and the next one starts at the same x.
        const int w = widest[column];
        columnWidth[column] = w > 0 ? w + 10 : 0;
        columnX[column + 1] = columnX[column] + (w > 0 ? w + 24 : 0);
    }
    // Takes off the 14 px gap after the last used column. The max keeps the result at 0 when all
    // columns are empty.
    tableWidth = std::max (columnX[5], 14) - 14;

    styleTableLabel (editionLabel, config.edition, kDim);
    addAndMakeVisible (editionLabel);
    if (config.productPage.isNotEmpty())
    {
        // The shown text leaves out the query and one trailing slash, while the link itself keeps
        // the full address: "a/b/?x=1" is shown as "a/b".
        auto pageText = config.productPage.upToFirstOccurrenceOf ("?", false, false);
        if (pageText.endsWithChar ('/'))
            pageText = pageText.dropLastCharacters (1);
        styleLink (pageLink, pageText, juce::URL (config.productPage), font, config.link);
        addAndMakeVisible (pageLink);
    }

    // Only the pieces there are: empty info texts leave no dangling separator.
    const auto info = joinNonEmpty ({ formatName, joinNonEmpty ({ config.info1, config.info2 }, " "), config.info3 },
                                    juce::CharPointer_UTF8 (" \xc2\xb7 "));
    styleTableLabel (infoLabel, info, kDim);
    addAndMakeVisible (infoLabel);

    stampLines.add (config.edition);
    stampLines.add (info);
    // The link gets a parent only if a product page is configured, so this tests for that without
    // a separate flag. resized() uses the same test.
    if (pageLink.getParentComponent() != nullptr)
        stampLines.add (pageLink.getButtonText());
    stampText = stampLines.joinIntoString ("\n");

    if (config.card.has_value())
    {
        // The lambda captures this local copy by value, so the brand mark can draw long after the
        // constructor has returned.
        auto emblem = config.productEmblem;
        brandMark = std::make_unique<chrome::BrandMark> (*config.card,
                                                         [emblem] (juce::Graphics& g, juce::Rectangle<float> box, bool)
                                                         {
                                                             const auto centre = box.getCentre();
                                                             if (emblem)
                                                                 emblem (g, centre.x, centre.y, box.getWidth());
                                                             else
                                                                 brand::drawVessor (g, centre.x, centre.y,
                                                                                    box.getWidth(), false);
                                                         });
        brandMark->makerInk = config.makerInk;
        brandMark->makerHover = config.makerInk;
        brandMark->productInk = config.productInk;
        brandMark->productHover = config.productHover.value_or (brand::orange);
        brandMark->mode = 0;
        brandMark->openPage = [this] (const juce::URL& page)
        {
            if (launch)
                launch (page);
        };
        addAndMakeVisible (*brandMark);
    }
    else
    {
        // titleSize still holds its initial value here; the setSize call further down runs
        // resized(), which computes the fitting size and sets the font again.
        styleLink (titleLink, config.makerLine,
                   juce::URL (config.makerSite.isNotEmpty() ? config.makerSite : config.productPage),
                   wordmarkFontAt (titleSize), config.link);
        addAndMakeVisible (titleLink);
        titleHit.url = juce::URL (config.productPage);
        addAndMakeVisible (titleHit);
    }

    checkButton.setButtonText (i18n::tr ("Check for updates"));
    checkButton.onClick = [this] { runCheck(); };
    addAndMakeVisible (checkButton);

    // Without a settings file the box shows unticked; with a file that lacks the key it shows
    // ticked.
    auto* settings = checks.settingsFile ? checks.settingsFile() : nullptr;
    autoCheck.setButtonText (i18n::tr ("Automatically, once a day"));
    autoCheck.setToggleState (settings != nullptr && settings->getBoolValue (checks.autoCheckKey, true),
                              juce::dontSendNotification);
    autoCheck.setColour (juce::ToggleButton::textColourId, kDim);
    autoCheck.setColour (juce::ToggleButton::tickColourId, config.link);
    autoCheck.setColour (juce::ToggleButton::tickDisabledColourId, kDim.withAlpha (0.5f));
    // Goes through checker() rather than the constructor's `owner` reference, because the badge
    // may be gone when the box is clicked.
    autoCheck.onClick = [this]
    {
        if (auto* c = checker())
            c->setAutoCheckEnabled (autoCheck.getToggleState());
    };
    addAndMakeVisible (autoCheck);

    styleLabel (statusLabel, {}, sansFont (kSmallPx), kDim);
    addAndMakeVisible (statusLabel);

    // Starts with no URL and hidden. showUpdate() gives it both its text and its target before it
    // appears.
    styleLink (downloadLink, i18n::tr ("Download"), {}, sansFont (kSmallPx).withStyle (juce::Font::underlined),
               config.highlight);
    addChildComponent (downloadLink);

    if (showDonation)
    {
        if (config.donationAsk.isNotEmpty())
        {
            // Text equal to the default counts as not configured and is translated; custom text is
            // shown as given.
            const bool standard = config.donationAsk == Config().donationAsk;
            styleLabel (askLabel, standard ? i18n::tr ("Like the app?") : config.donationAsk, sansFont (kDonationPx),
                        kDim);
            addAndMakeVisible (askLabel);
        }
        donationTarget =
            brand::brimjarLink (config.card.has_value() ? textOf (config.card->productToken) : config.productName,
                                config.donationUrl, formatName);
        styleLink (donationLink, config.donationLabel, donationTarget, sansFont (kDonationPx, true), config.highlight);
        donationLink.changeWidthToFitText();
        addAndMakeVisible (donationLink);
        pawButton.onClick = [this]
        {
            if (launch)
                launch (donationTarget);
        };
        pawButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible (pawButton);
    }

    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    closeButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    closeButton.setTooltip (i18n::tr ("Close"));
    // Added without being shown. paint() draws the cross only while this button is visible, so
    // making the button visible is what turns the cross on.
    addChildComponent (closeButton);

    if (config.note.isNotEmpty())
    {
        noteLabel.setText (config.note, juce::dontSendNotification);
        noteLabel.setFont (sansFont (kSmallPx));
        noteLabel.setJustificationType (juce::Justification::topLeft);
        noteLabel.setColour (juce::Label::textColourId, kCell);
        // Keeps the label from squeezing long lines horizontally, so the text wraps at full width
        // as in the height measurement below.
        noteLabel.setMinimumHorizontalScale (1.0f);
        noteLabel.setBorderSize ({});
        addAndMakeVisible (noteLabel);
    }

    // A default Config supplies the wording that sourceNote() compares against to find out whether
    // the text was customised.
    const Config defaults;
    styleLabel (sourceLabel,
                sourceNote (config.sourceNote, defaults.sourceNote, "Asks {site} for the latest release.", updates),
                sansFont (kSmallPx), kSource);
    const auto detail = sourceNote (config.sourceDetail, defaults.sourceDetail,
                                    "The request goes to {site}, the maker's site, which sees your IP address and "
                                    "this product's name and version. Nothing else is sent, and the versions are "
                                    "compared here on your machine.",
                                    updates);
    sourceLabel.setTooltip (detail);
    autoCheck.setTooltip (detail);
    addAndMakeVisible (sourceLabel);

    // If the checker already knows of an update, it is offered as soon as the panel opens. Just
    // the version is read from the settings, so the link leads to the general releases page.
    if (updates.updateAvailable())
        showUpdate (settings != nullptr ? settings->getValue (checks.lastSeenKey) : juce::String(),
                    juce::URL (releasesPage));

    startTimerHz (kTimerHz);

    const int w = std::max (tableWidth, kMinTableWidth);
    // Must come before setSize, whose resized() reads noteHeight. The width w + 20 is the inner
    // width resized() will compute: (w + 48) - 28. One extra line guards against a different wrap,
    // and the 18 px are the gap above the note.
    if (config.note.isNotEmpty())
    {
        juce::AttributedString text;
        text.setJustification (juce::Justification::topLeft);
        text.append (config.note, sansFont (kSmallPx));
        juce::TextLayout laidOut;
        laidOut.createLayout (text, (float) (w + 20));
        noteHeight = (int) std::ceil (laidOut.getHeight() + sansFont (kSmallPx).getHeight()) + 18;
    }
    // Three rows without donation or note give 3 * 18 + 274 = 328 px. The donation variant is 72
    // px higher, exactly kDonationBandPx. A change to the vertical steps in resized() needs a
    // matching change here.
    setSize (w + 48, kRowPx * rows.size() + (showDonation ? 346 : 274) + noteHeight);

    // Runs after the links have been added, since it reaches just the children present now; the
    // row links are direct children too. As listener, the panel gets their enter and exit events
    // for the address line. The tooltips are cleared so the address is not shown twice.
    for (auto* child : getChildren())
        if (auto* link = dynamic_cast<juce::HyperlinkButton*> (child))
        {
            link->setTooltip ({});
            link->addMouseListener (this, false);
        }
    if (brandMark != nullptr)
        brandMark->addMouseListener (this, false);
    else
        titleHit.addMouseListener (this, false);
    if (showDonation)
        pawButton.addMouseListener (this, false);
}

VersionBadge::Panel::~Panel()
{
    // timerCallback() works on members such as donationLink, so the ticks stop before anything is
    // torn down.
    stopTimer();
    rows.clear();
}

//==============================================================================
VersionBadge::Panel::Cells VersionBadge::Panel::splitStamp (juce::String stamp)
{
    // Traced with "v0.1.4-3-g1ba3b18-dirty (local)": head is the part before the space, version
    // becomes "v0.1.4", state "local+dirty" and commit "g1ba3b18". The build cell is left empty. A
    // plain "v1.2" gives a version and nothing else.
    stamp = stamp.trim();
    const auto head = stamp.upToFirstOccurrenceOf (" ", false, false);
    Cells cells;
    cells.version = head.upToFirstOccurrenceOf ("-", false, false);
    if (stamp.containsIgnoreCase ("(local)"))
        cells.state = "local";
    if (head.endsWithIgnoreCase ("-dirty"))
        cells.state = cells.state.isNotEmpty() ? "local+dirty" : "dirty";
    // Searches from the end, so the last "-g" counts. Starting at g + 1 skips the hyphen but keeps
    // the "g", and the cut at the next hyphen drops "-dirty".
    const int g = head.lastIndexOf ("-g");
    if (g > 0)
        cells.commit = head.substring (g + 1).upToFirstOccurrenceOf ("-", false, false);
    return cells;
}

juce::String VersionBadge::Panel::sourceNote (const juce::String& configured, const juce::String& gitHubWording,
                                              const juce::String& siteWording, const UpdateChecker& checker)
{
    // The comparison with the default wording detects custom text, which is neither translated nor
    // filled in. In site mode the {site} placeholder is filled after translation, so translations
    // must keep it.
    if (configured != gitHubWording)
        return configured;
    if (checker.config.siteProduct.isNotEmpty())
        return i18n::fill (i18n::tr (siteWording.toRawUTF8()), { { "site", checker.sourceHost() } });
    return i18n::tr (gitHubWording.toRawUTF8());
}

UpdateChecker* VersionBadge::Panel::checker() const
{
    // The weak reference becomes null when the badge is deleted, and the cast of null is null, so
    // callers have to test the result.
    auto* owner = dynamic_cast<VersionBadge*> (badge.get());
    return owner != nullptr ? &owner->checker : nullptr;
}

//==============================================================================
void VersionBadge::Panel::runCheck()
{
    auto* updates = checker();
    checkButton.setEnabled (false);
    if (updates == nullptr)
        return;

    // An earlier outcome may have left the label green or grey, so the colour is reset along with
    // the text.
    statusLabel.setColour (juce::Label::textColourId, kDim);
    statusLabel.setText (i18n::tr ("Checking for updates"), juce::dontSendNotification);
    // The download link and the status label share the same bounds, so one is hidden whenever the
    // other is shown.
    downloadLink.setVisible (false);
    statusLabel.setVisible (true);
    resized();

    // The result can arrive after the panel has been closed. The SafePointer is null by then and
    // the result is dropped.
    updates->checkNow (
        [panel = juce::Component::SafePointer<Panel> (this)] (UpdateChecker::Result result)
        {
            if (panel != nullptr)
                panel->onResult (result);
        });
}

void VersionBadge::Panel::onResult (const UpdateChecker::Result& result)
{
    checkButton.setEnabled (true);
    if (badge != nullptr)
        badge->repaint();

    // There are four outcomes: a newer version is offered, an up-to-date one is confirmed, a
    // failure after an earlier offer brings that offer back, and a failure without one shows the
    // error text.
    if (result.ok && result.newer)
    {
        showUpdate (result.latest, juce::URL (result.url.isNotEmpty() ? result.url : releasesPage));
        return;
    }
    if (result.ok)
    {
        // Forgets the earlier offer; otherwise a later failed check would bring back a version
        // that this check has ruled out.
        shownVersion.clear();
        statusLabel.setColour (juce::Label::textColourId, kUpToDate);
        statusLabel.setText (i18n::tr ("Up to date"), juce::dontSendNotification);
    }
    else if (shownVersion.isNotEmpty())
    {
        // runCheck() hid the link, so a failed check restores it. The members are passed by
        // reference to a method that assigns them, which amounts to self-assignment.
        showUpdate (shownVersion, shownUrl);
        return;
    }
    else
    {
        statusLabel.setColour (juce::Label::textColourId, kFailed);
        statusLabel.setText (i18n::tr ("Could not check (offline?)"), juce::dontSendNotification);
    }
    statusLabel.setVisible (true);
    resized();
}

void VersionBadge::Panel::showUpdate (const juce::String& version, const juce::URL& link)
{
    // Stores version and link as well as showing them, so that onResult() can repeat the offer
    // after a failed check.
    statusLabel.setVisible (false);
    const auto* wording =
        releaseBuild ? "Update available: v{version}, download" : "Latest release: v{version}, download";
    downloadLink.setButtonText (i18n::fill (i18n::tr (wording), { { "version", version } }));
    shownVersion = version;
    shownUrl = link;
    downloadLink.setURL (link);
    downloadLink.setTooltip ({});
    downloadLink.setVisible (true);
    resized();
}

juce::String VersionBadge::Panel::urlUnder (juce::Component* child) const
{
    if (auto* link = dynamic_cast<juce::HyperlinkButton*> (child))
        return link->getURL().toString (true);
    if (child == &titleHit)
        return titleHit.url.toString (true);
    if (child != nullptr && child == brandMark.get())
        return brandMark->pageUrl;
    if (child == &pawButton)
        return donationTarget.toString (true);
    return {};
}

//==============================================================================
void VersionBadge::Panel::mouseEnter (const juce::MouseEvent& e)
{
    // Also receives the enter events of the links, through the listeners added in the constructor;
    // eventComponent tells which child it was. For the panel itself the address is empty, which
    // clears the line.
    hoverComponent = e.eventComponent;
    const auto url = urlUnder (hoverComponent);
    if (url != hoverUrl)
    {
        hoverUrl = url;
        repaint (hoverArea);
    }
}

void VersionBadge::Panel::mouseExit (const juce::MouseEvent& e)
{
    // If another component has been entered since, this exit is out of date, and clearing now
    // would wipe the new component's address.
    if (e.eventComponent != hoverComponent)
        return;
    hoverUrl.clear();
    hoverComponent = nullptr;
    repaint (hoverArea);
}

void VersionBadge::Panel::mouseDown (const juce::MouseEvent& e)
{
    // The panel listens to its links too, so a press on a version or commit link also arrives
    // here. The first test rejects it, so following a link does not copy the stamp as well.
    if (e.eventComponent != this || ! tableArea.contains (e.getPosition()))
        return;
    // Ctrl-click counts as a right click, as is usual on macOS, and opens the menu instead of
    // copying.
    if (! e.mods.isRightButtonDown() && ! e.mods.isCtrlDown())
    {
        copyStamp();
        return;
    }
    juce::PopupMenu menu;
    menu.addItem (1, i18n::tr ("Copy build stamp"));
    // The menu returns at once and reports later, possibly after the panel is gone. Dismissing it
    // without a choice yields 0, which is why the item's id is 1.
    menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition(),
                        [panel = juce::Component::SafePointer<Panel> (this)] (int chosen)
                        {
                            if (chosen == 1 && panel != nullptr)
                                panel->copyStamp();
                        });
}

void VersionBadge::Panel::copyStamp()
{
    juce::SystemClipboard::copyTextToClipboard (stampText);
    // A second click while the mark is showing restarts the full count rather than letting the
    // first one run out.
    copied = true;
    copiedTicks = kCopiedTicks;
    repaint();
}

void VersionBadge::Panel::timerCallback()
{
    // The counter stops at 0, so the mark is cleared and the panel repainted once per copy, not on
    // each tick.
    if (copiedTicks > 0 && --copiedTicks == 0)
    {
        copied = false;
        repaint();
    }
    phase += kPhaseStep;
    // Subtracting a full turn, rather than resetting to 0, keeps the sine continuous across the
    // wrap.
    if (phase > kTwoPi)
        phase -= kTwoPi;
    if (donationLink.isVisible())
    {
        // Maps the sine from -1..1 to 0..1, so the brightness factor runs from 0.86 to 1. paint()
        // derives the paw's glow from the same phase, and the repaint of donationArea covers both,
        // so they pulse together.
        const float pulse = std::sin (phase) * 0.5f + 0.5f;
        donationLink.setColour (juce::HyperlinkButton::textColourId,
                                config.highlight.withMultipliedBrightness (0.86f + 0.14f * pulse));
        repaint (donationArea);
    }
}

//==============================================================================
void VersionBadge::Panel::resized()
{
    // Works from the top down to the status slot, then from the bottom edge up for the note and
    // the donation band. The max and min calls keep sizes from going negative when the panel is
    // smaller than its own chosen size.
    const int W = getWidth();
    const int H = getHeight();
    const int inner = std::max (W - 28, 0);

    hoverArea = { 14, H - 24, inner, 18 };
    closeArea = { W - 34, 8, kCloseSquarePx, kCloseSquarePx };
    closeButton.setBounds (closeArea);
    titleArea = { 14, 12, inner, std::max (std::min (H - 48, 72), 0) };
    const int titleHeight = titleArea.getHeight();

    // The title has two halves, product on the left and maker on the right. At a width of 560,
    // inner is 532 and half is 266; the emblem takes 66 and the gap 10, which leaves 190 px for
    // the product name.
    const int half = inner / 2;
    const int a = std::min (half, kEmblemPx);
    const int squareY = 12 + (titleHeight - kEmblemPx) / 2;
    emblemArea = { 14 - (kEmblemPx - a) / 2, squareY, kEmblemPx, kEmblemPx };
    const int leftGap = std::min (half - a, 10);
    const int rightPart = inner - half;
    const int b = std::min (rightPart, kEmblemPx);
    makerArea = { 14 + half - (kEmblemPx - b) / 2, squareY, kEmblemPx, kEmblemPx };
    const int rightGap = std::min (rightPart - b, 10);

    const auto probe = wordmarkFontAt (kTitleProbePx);
    // With 190 px of room and a name 210 px wide at the probe size, the fit is 36 * 189 / 210 =
    // 32.4. The inner max assumes at least 10 px of room, and the outer one avoids dividing by
    // zero for an empty name.
    const float productFit = kTitleProbePx * (float) (std::max (half - a - leftGap, 11) - 1)
                             / std::max (VersionBadge::textWidth (probe, config.productName), 1.0f);
    const float makerFit = kTitleProbePx * (float) (std::max (rightPart - b - rightGap, 11) - 1)
                           / std::max (VersionBadge::textWidth (probe, config.makerLine), 1.0f);
    // Both names get the smaller of the two sizes, so they match, held between the minimum and
    // maximum title size.
    titleSize = juce::jlimit (kTitleMinPx, kTitleMaxPx, std::min (productFit, makerFit));
    titleX = 14 + a + leftGap;

    const int linkHeight = (int) titleSize + 10;
    titleLink.setFont (wordmarkFontAt (titleSize), false, juce::Justification::centredLeft);
    titleLink.setBounds (14 + half + b + rightGap, 12 + (titleHeight - linkHeight) / 2,
                         std::max (rightPart - b - rightGap, 0), linkHeight);
    titleHit.setBounds (14, 12, half, titleHeight);

    if (brandMark != nullptr)
    {
        // Tries heights from 77 down to 25 and takes the first whose content fits beside the close
        // button; if none does, 24 stays.
        const int room = titleArea.getWidth() - kCloseSquarePx;
        int n = 24;
        for (int height = 77; height >= 25; --height)
            if (brandMark->preferredContentWidth (height) <= room)
            {
                n = height;
                break;
            }
        const int p = brandMark->preferredContentWidth (n);
        const int left = (int) brandMark->contentLeft();
        // Centres the mark unless that would run under the close button. With 532 px of title
        // width and 500 px of content, the centred x is 30 but the limit is 20, so 20 is used; x
        // never goes below 14.
        const int x = std::max (
            14, std::min (14 + titleArea.getWidth() / 2 - p / 2, 14 + titleArea.getWidth() - kCloseSquarePx - p));
        // Shifted left by contentLeft() and widened by the same amount, so that the content, not
        // the component's edge, starts at x.
        brandMark->setBounds (x - left, 12 + titleHeight / 2 - n / 2, p + left, n);
    }

    const int top = 12 + titleHeight + 8;
    rowsTop = top + 5;
    for (int i = 0; i < rows.size(); ++i)
    {
        auto& row = *rows.getUnchecked (i);
        juce::Component* cells[] = { &row.name, &row.version, &row.state, &row.commit, &row.build };
        // A link that was added to the panel takes the place of its label, as showCell() decided.
        if (row.versionLink.getParentComponent() != nullptr)
            cells[1] = &row.versionLink;
        if (row.commitLink.getParentComponent() != nullptr)
            cells[3] = &row.commitLink;
        for (size_t c = 0; c < columnWidth.size(); ++c)
            cells[c]->setBounds (24 + columnX[c], rowsTop + kRowPx * i, columnWidth[c], kRowPx);
    }
    // The 10 px beyond the rows are the 5 px above the first row, already in rowsTop, and 5 px
    // below the last.
    tableArea = { 8, top, std::max (W - 16, 0), kRowPx * rows.size() + 10 };

    int y = tableArea.getBottom() + 6;
    int pageWidth = 0;
    if (pageLink.getParentComponent() != nullptr)
    {
        // The page link sits at the right end of the edition line; the edition label gets what is
        // left.
        pageWidth = std::min (inner, widthOf (tableFont(), pageLink.getButtonText()) + 10);
        pageLink.setBounds (W - 14 - pageWidth, y, pageWidth, kRowPx);
    }
    editionLabel.setBounds (14, y, std::max (inner - pageWidth, 0), kRowPx);
    y += kRowPx;
    infoLabel.setBounds (14, y, inner, kRowPx);
    y += kRowPx + 8;

    const int checkWidth = std::min (inner, 220);
    checkButton.setBounds (14, y, checkWidth, 26);
    autoCheck.setBounds (14 + checkWidth + 14, y, std::max (inner - checkWidth - 14, 0), 26);
    y += 26 + 2;
    sourceLabel.setBounds (14, y, inner, kRowPx);
    y += kRowPx + 2;
    statusLabel.setBounds (14, y, inner, 20);
    downloadLink.setBounds (statusLabel.getBounds());
    y += 20;

    // The 36 px kept free hold the address line, which lies in hoverArea near the bottom edge.
    int bottom = H - 36;
    if (noteLabel.isVisible())
    {
        // At the panel's own size the slice equals noteHeight; in a lower panel the note shrinks
        // first to what is free. Its first 18 px stay blank as a gap.
        const int slice = std::min (std::max (bottom - y, 0), noteHeight);
        bottom -= slice;
        noteLabel.setBounds (14, bottom + kRowPx, inner, std::max (slice - kRowPx, 0));
    }
    // Cleared first because paint() takes an empty pawArea to mean that there is no paw to draw.
    donationArea = {};
    pawArea = {};
    if (donationLink.isVisible())
    {
        // Example with three rows, donation and no note: the height is 400, bottom is 364 and y
        // has reached 274. Of the 90 px free the band takes 72 and starts at 292.
        const int band = std::min (std::max (bottom - y, 0), kDonationBandPx);
        const int bandTop = bottom - band;
        donationArea = { 14, bandTop, inner, band };
        int x = 14;
        if (askLabel.isVisible())
        {
            const int askWidth = std::min (inner, widthOf (sansFont (kDonationPx), askLabel.getText()) + 16);
            askLabel.setBounds (x, bandTop, askWidth, band);
            x += askWidth;
        }
        // What is left after the question goes to the paw's slot first, then a 16 px gap, and the
        // link gets the rest, up to the width of its text.
        const int remaining = 14 + inner - x;
        const int slot = std::min (remaining, kPawSlotPx);
        pawButton.setBounds (x, bandTop, slot, band);
        pawArea = pawButton.getBounds().withSizeKeepingCentre (kPawPx, kPawPx);
        const int linkWidth = std::min (std::max (remaining - slot - 16, 0),
                                        widthOf (sansFont (kDonationPx, true), donationLink.getButtonText()) + 10);
        donationLink.setBounds (x + slot + 16, bandTop, linkWidth, band);
    }
}

juce::Font VersionBadge::Panel::wordmarkFontAt (float height) const
{
    return titleFace != nullptr ? makeFont ({ titleFace, height }) : brand::wordmarkFont (height);
}

void VersionBadge::Panel::paint (juce::Graphics& g)
{
    if (framed)
    {
        // Moved in by 1 px so that the outline is not clipped at the component's edge.
        const auto frame = getLocalBounds().reduced (1).toFloat();
        g.setColour (config.background);
        g.fillRoundedRectangle (frame, 8.0f);
        g.setColour (config.accent.withAlpha (0.35f));
        g.drawRoundedRectangle (frame, 8.0f, 1.0f);
    }
    if (brandMark == nullptr)
        paintTitle (g);

    if (closeButton.isVisible())
    {
        const auto box = closeArea.toFloat();
        // The cross is inset by 0.3 * 26 = 7.8 px on each side, so its strokes span the middle
        // 10.4 px of a larger click area.
        const float i = 0.3f * box.getWidth();
        g.setColour (config.text.withAlpha (closeButton.isMouseOver() ? 1.0f : 0.55f));
        g.drawLine (box.getX() + i, box.getY() + i, box.getRight() - i, box.getBottom() - i, 1.6f);
        g.drawLine (box.getX() + i, box.getBottom() - i, box.getRight() - i, box.getY() + i, 1.6f);
    }

    const auto table = tableArea.toFloat();
    g.setColour (juce::Colours::black.withAlpha (0.22f));
    g.fillRoundedRectangle (table, 5.0f);
    g.setColour (config.accent.withAlpha (0.16f));
    // Starts at 1 because the lines lie between rows; the table's outline closes the top and
    // bottom.
    for (int i = 1; i < rows.size(); ++i)
    {
        const auto y = (float) (rowsTop + kRowPx * i);
        g.drawLine (table.getX() + 6.0f, y, table.getRight() - 6.0f, y);
    }
    g.setColour (config.accent.withAlpha (0.28f));
    g.drawRoundedRectangle (table, 5.0f, 1.0f);

    if (! pawArea.isEmpty())
    {
        const float pulse = std::sin (phase) * 0.5f + 0.5f;
        // Hovering lifts the glow by 0.45, capped at 1: a pulse of 0.2 becomes 0.65 and one of 0.7
        // becomes 1. The two ellipses are drawn before the paw so that they lie behind it.
        const float b = std::min (pawButton.isMouseOver() ? pulse + 0.45f : pulse, 1.0f);
        const auto paw = pawArea.toFloat();
        const float h = paw.getHeight();
        g.setColour (config.highlight.withAlpha (0.06f + 0.1f * b));
        g.fillEllipse (paw.expanded (0.55f * h));
        g.setColour (config.highlight.withAlpha (0.1f + 0.14f * b));
        g.fillEllipse (paw.expanded (0.22f * h));
        brand::drawPaw (g, paw.getCentreX(), paw.getCentreY(), h,
                        config.highlight.withMultipliedBrightness (0.86f + 0.14f * b));
    }

    if (copied)
    {
        g.setColour (config.highlight);
        g.setFont (sansFont (kSmallPx));
        g.drawText (i18n::tr ("copied"), tableArea.reduced (10, 4), juce::Justification::bottomRight, false);
    }

    if (hoverUrl.isNotEmpty())
    {
        g.setColour (config.text.withAlpha (0.62f));
        g.setFont (tableFont());
        // The last argument shortens an address too long for the line with an ellipsis.
        g.drawText (hoverUrl, hoverArea, juce::Justification::centredLeft, true);
    }
}

void VersionBadge::Panel::paintTitle (juce::Graphics& g)
{
    const int cy = titleArea.getY() + titleArea.getHeight() / 2;
    const auto size = (float) emblemArea.getHeight();
    const auto emblemX = (float) emblemArea.getX() + (float) emblemArea.getWidth() * 0.5f;
    if (config.productEmblem)
        config.productEmblem (g, emblemX, (float) cy, size);
    else
        brand::drawVessor (g, emblemX, (float) cy, size, false);

    const auto font = wordmarkFontAt (titleSize);
    g.setColour (titleHit.isMouseOver() ? config.text.brighter (0.35f) : config.text);
    g.setFont (font);
    // Puts the baseline so that the text is centred on cy: with an ascent of 30 and a descent of
    // 10 it lies 10 px below cy, and the text spans cy - 20 to cy + 20.
    g.drawSingleLineText (config.productName, titleX,
                          juce::roundToInt ((float) cy + (font.getAscent() - font.getDescent()) / 2.0f));

    if (makerArea.isEmpty())
        return;
    // Just the maker's emblem is drawn here; the maker's name is the titleLink child, which paints
    // itself. With neither an emblem nor a logo the space stays blank.
    const auto makerX = (float) makerArea.getX() + (float) makerArea.getWidth() * 0.5f;
    if (config.makerEmblem)
        config.makerEmblem (g, makerX, (float) cy, size);
    else if (const auto* logo = brand::pellowayMarkIn (juce::Colours::white))
        logo->drawWithin (g, juce::Rectangle<float> (0.94f * size, 0.94f * size).withCentre ({ makerX, (float) cy }),
                          juce::RectanglePlacement::centred, 1.0f);
}
} // namespace vendrel::appkit
