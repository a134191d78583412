#pragma once

#include "appkit/Brand.h"
#include "appkit/ProductCard.h"
#include "appkit/UpdateChecker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vendrel::appkit
{
/** The product's version as a small two-line label, and the owner of everything the about panel is built from:
    it opens the panel over a host component in a dimming overlay, or in a call-out box beside itself.
    Message thread. */
class VersionBadge : public juce::Component, public juce::SettableTooltipClient
{
public:
    /** What the about panel shows and how it looks. A plain value: each panel takes its own copy. */
    struct Config
    {
        /** One further row of the version table. */
        struct Dependency
        {
            juce::String name;   // row label
            juce::String stamp;  // version stamp of the component
            juce::String repo;   // GitHub owner/name, for links
            juce::String commit; // replaces the commit found in the stamp when not empty
            juce::String state;  // replaces the state found in the stamp when not empty
        };

        /** Paints an emblem of the given size centred on (cx, cy). */
        using Emblem = std::function<void (juce::Graphics&, float cx, float cy, float size)>;

        juce::String productName; // filled from card when empty
        juce::String makerLine = "by Pelloway";
        juce::String productPage;
        juce::String makerSite = VENDREL_MAKER_SITE;
        juce::String commit;        // short commit id of this build
        juce::int64 buildStamp = 0; // UTC build time as the digits YYYYMMDDhhmmss
        bool dirty = false;         // this build had uncommitted changes
        juce::String info1, info2, info3;
        juce::String edition;
        std::vector<Dependency> dependencies;
        juce::String coreName = "core ";
        juce::String coreStamp; // the core row is shown only when not empty
        juce::String coreRepo;
        Emblem productEmblem;
        Emblem makerEmblem;
        std::optional<ProductCard> card; // with it the title is a brand mark
        juce::Colour makerInk = chrome::kMakerInk;
        juce::Colour productInk = juce::Colours::white;
        std::optional<juce::Colour> productHover;
        juce::Colour accent{ 0xff7c4dff };
        juce::Colour link{ 0xff9778ff };
        juce::Colour highlight{ 0xffff8822 };
        juce::Colour text{ 0xffd8d8d8 };
        juce::Colour background{ 0xff111119 };
        juce::String sourceNote = "Asks GitHub for the latest release. Nothing is sent to us.";
        juce::String sourceDetail = "The request goes to github.com, which sees your IP address and this product's "
                                    "name and version. Nothing reaches the maker, and the versions are compared "
                                    "here on your machine.";
        juce::String note;
        juce::String donationAsk = "Like the app?";
        juce::String donationLabel = "Brimjar";
        juce::String donationUrl = VENDREL_MAKER_SITE "/brimjar";
    };

    /** The page of the panel to show; 0 is the main page. */
    using Page = int;

    /** The about and update panel. */
    class Panel;

    /** Dims the host it covers and holds a panel centred on it. */
    class AboutOverlay : public juce::Component, private juce::ComponentListener
    {
    public:
        AboutOverlay (std::unique_ptr<Panel> panelToShow, juce::Component& hostToCover);
        ~AboutOverlay() override;

        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        bool keyPressed (const juce::KeyPress&) override;
        void resized() override;
        void childBoundsChanged (juce::Component*) override;
        /** Takes the keyboard focus back when a child gives it away to nobody, so Escape still reaches it. */
        void focusOfChildComponentChanged (FocusChangeType cause) override;

        std::unique_ptr<Panel> panel;
        juce::Component* host = nullptr; // covered and listened to, not owned
        std::function<void()> onClose;

    private:
        void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    };

    VersionBadge (UpdateChecker& checkerToAsk, Config configToUse, juce::String formatNameToShow);
    ~VersionBadge() override;

    /** A click opens the panel in a call-out box. */
    void mouseUp (const juce::MouseEvent&) override;
    /** The version over the format's name, with a dot while a newer release is known. */
    void paint (juce::Graphics&) override;

    /** Shows the panel over host (null: the badge's top-level component) in an overlay; a call-out box when
        there is no host but the badge itself. */
    void showAbout (juce::Component* host, Page page);
    /** Shows the panel in a call-out box anchored on the badge. */
    void showPopup (Page page);

    /** The width of the text's glyphs laid out in one line. */
    static float textWidth (const juce::Font& font, const juce::String& text);

    /** The version with one leading "v" (lower case) when it starts with a letter v or a digit; other texts
        unchanged; trimmed. */
    static juce::String displayVersionTag (juce::String version);
    /** The release tag a build descends from ("v0.1.4" of "0.1.4-dirty"), or the display tag when it names
        none. */
    static juce::String releaseTagForCurrentVersion (juce::String version);
    /** A UTC stamp YYYYMMDDhhmmss as local date and minute with the zone ("2026-12-06 14:54 (UTC+1)"); any
        stamp that is not such a time as its digits. */
    static juce::String prettyBuildStamp (long long stamp);

    UpdateChecker& checker;
    /** The owner may change it while the badge lives: the next panel opened shows the change. */
    Config config;
    juce::String formatName;
    /** The panel title's typeface; set before the panel is first shown. */
    juce::Typeface::Ptr titleFace;
    std::unique_ptr<AboutOverlay> overlay; // the open overlay, or null

private:
    std::unique_ptr<Panel> makePanel();
};
} // namespace vendrel::appkit
