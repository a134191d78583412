#pragma once

#include "appkit/BrandMark.h"
#include "appkit/UpdateChecker.h"
#include "appkit/VersionBadge.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

namespace vendrel::appkit
{
/** The about and update panel: title, version table, edition and info lines, the release check with its
    status or download link, the donation line and the address of the hovered link. It sets its own size;
    its owner (the badge's overlay or a call-out box) places it. A click on the table copies the build stamp.
    Links open through `launch`. Message thread. */
class VersionBadge::Panel : public juce::Component, private juce::Timer
{
public:
    /** The cells of one table row after the name. */
    struct Cells
    {
        juce::String version;
        juce::String state;
        juce::String commit;
        juce::String build;
    };

    /** A link that opens through the panel's `launch` rather than JUCE's shell-run browser launch. */
    class Link : public juce::HyperlinkButton
    {
    public:
        explicit Link (Panel& owner);
        void clicked() override;
        void clicked (const juce::ModifierKeys&) override { clicked(); } // declared so that neither hides the other

    private:
        Panel& panel;
    };

    /** The components of one table row; a row with a repository shows the links in place of the labels. */
    struct Row
    {
        explicit Row (Panel& owner) : versionLink (owner), commitLink (owner) {}

        juce::Label name, version, state, commit, build;
        Link versionLink, commitLink;
    };

    /** The click area of the product name in a title without a brand mark. Paints nothing. */
    class TitleHit : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        explicit TitleHit (Panel& owner);
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

        juce::URL url;

    private:
        Panel& panel;
    };

    /** A click area the panel draws itself. */
    class BareButton : public juce::Button
    {
    public:
        BareButton() : juce::Button ({}) {}
        void paintButton (juce::Graphics&, bool, bool) override {}
    };

    Panel (VersionBadge& owner, VersionBadge::Config configToUse, juce::String formatName,
           juce::Typeface::Ptr titleTypeface);
    ~Panel() override;

    /** Version, state and commit of a version stamp such as "v0.1.4-3-g1ba3b18-dirty (local)". */
    static Cells splitStamp (juce::String stamp);
    /** The source note to show: the site wording in site mode, the translated GitHub wording, or the
        configured text as it stands. */
    static juce::String sourceNote (const juce::String& configured, const juce::String& gitHubWording,
                                    const juce::String& siteWording, const UpdateChecker& checker);

    /** Starts a check; the button stays disabled until its outcome arrives. */
    void runCheck();
    /** Shows the outcome of a check in the status slot. */
    void onResult (const UpdateChecker::Result& result);
    /** Offers a version (X.Y.Z) for download. */
    void showUpdate (const juce::String& version, const juce::URL& link);
    /** The address behind a child, as the hovered-address line shows it; empty for anything not a link. */
    juce::String urlUnder (juce::Component* child) const;
    /** One tick of the 24 Hz timer: the "copied" mark's count-down and the donation line's pulse. */
    void timerCallback() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    void paintTitle (juce::Graphics& g);
    juce::Font wordmarkFontAt (float height) const;

    juce::WeakReference<juce::Component> badge;
    VersionBadge::Config config;
    juce::String releasesPage;
    juce::String shownVersion;
    juce::URL shownUrl;
    juce::Typeface::Ptr titleFace;
    juce::String stampText;
    juce::Rectangle<int> tableArea;
    int noteHeight = 0;
    bool copied = false;
    int copiedTicks = 0;
    float phase = 0.0f;
    juce::Rectangle<int> donationArea;
    int rowsTop = 0;
    juce::Rectangle<int> titleArea, emblemArea, makerArea;
    int titleX = 0;
    float titleSize = 34.0f;
    juce::Rectangle<int> pawArea;
    juce::OwnedArray<Row> rows;
    std::array<int, 6> columnX{}; // one past the last column: the table's right edge
    std::array<int, 5> columnWidth{};
    int tableWidth = 0;
    TitleHit titleHit{ *this };
    std::unique_ptr<chrome::BrandMark> brandMark;
    juce::Label statusLabel, sourceLabel, editionLabel, infoLabel, askLabel, noteLabel;
    Link titleLink{ *this }, downloadLink{ *this }, donationLink{ *this }, pageLink{ *this };
    BareButton pawButton, closeButton;
    juce::Rectangle<int> closeArea;
    std::function<void()> onClose;
    bool framed = false;
    bool releaseBuild = true;
    juce::URL donationTarget;
    juce::String hoverUrl;
    juce::Component* hoverComponent = nullptr;
    juce::Rectangle<int> hoverArea;
    juce::ToggleButton autoCheck;
    juce::TextButton checkButton;
    bool showDonation = false;
    std::function<bool (const juce::URL&)> launch;

private:
    UpdateChecker* checker() const;
    void copyStamp();

    JUCE_DECLARE_NON_COPYABLE (Panel)
};
} // namespace vendrel::appkit
