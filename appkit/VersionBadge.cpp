/*
 * Shows the version and format name as a clickable badge and opens an about panel from it: a click
 * launches a call-out, while showAbout lays a dimming overlay over a host component. Both get a
 * new panel from makePanel. The overlay and its panel share one close callback, which deletes the
 * overlay later from the message loop. Painting asks the checker only for what the settings
 * remember, so it starts no check. The static helpers turn versions and build stamps into display
 * text.
 */
#include "appkit/VersionBadge.h"

#include "appkit/AboutPanel.h"
#include "appkit/CallOut.h"
#include "appkit/Fonts.h"
#include "appkit/I18n.h"
#include "appkit/PresetSlot.h"
#include "appkit/Update.h"

namespace vendrel::appkit
{
namespace
{
// 2000 and 2024 are leap years, 1900 is not.
bool isLeap (int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month must be 1 to 12, as it indexes the table; prettyBuildStamp tests that first in the same
// condition.
int daysIn (int month, int year)
{
    static constexpr int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return month == 2 && isLeap (year) ? 29 : days[month - 1];
}

juce::String twoDigits (int value)
{
    return juce::String (value).paddedLeft ('0', 2);
}
} // namespace

VersionBadge::VersionBadge (UpdateChecker& checkerToAsk, Config configToUse, juce::String formatNameToShow)
    : checker (checkerToAsk), config (std::move (configToUse)), formatName (std::move (formatNameToShow))
{
    // A product name set in the config wins over the card's. This comes before the tooltip, which
    // uses the name.
    if (config.card && config.productName.isEmpty())
        config.productName = typographic (config.card->product);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTooltip (i18n::fill (i18n::tr ("{product} {version} ({format}). Click for updates"),
                            { { "product", config.productName },
                              { "version", displayVersionTag (checker.config.currentVersion) },
                              { "format", formatName } }));
}

// The overlay goes first: it leaves its host before anything it might reach is released.
VersionBadge::~VersionBadge()
{
    overlay.reset();
}

void VersionBadge::mouseUp (const juce::MouseEvent& e)
{
    // Letting go outside the badge cancels the click.
    if (getLocalBounds().contains (e.getPosition()))
        showPopup (0);
}

void VersionBadge::showAbout (juce::Component* host, Page page)
{
    if (host == nullptr)
        host = getTopLevelComponent();
    // A badge without a parent is its own top-level component. An overlay inside it would cover
    // just the badge, so the call-out is used instead.
    if (host == nullptr || host == this)
    {
        showPopup (page);
        return;
    }

    // The old overlay goes before the new one is built, so the host never carries two of them.
    overlay.reset();
    overlay = std::make_unique<AboutOverlay> (makePanel(), *host);
    // The overlay is deleted on a later turn of the message loop, never inside one of its own handlers, and
    // only while it is still the open one: a close queued before a newer overlay opened leaves that one alone.
    const auto close = [badge = SafePointer<VersionBadge> (this), open = SafePointer<AboutOverlay> (overlay.get())]
    {
        juce::MessageManager::callAsync (
            [badge, open]
            {
                if (badge != nullptr && open != nullptr && badge->overlay.get() == open.getComponent())
                    badge->overlay.reset();
            });
    };
    overlay->onClose = close;
    overlay->panel->onClose = close;
    overlay->panel->framed = true;
    overlay->panel->closeButton.setVisible (true);

    // The overlay is a child of the host, not of the badge, so it would otherwise take the host's
    // look.
    overlay->setLookAndFeel (&getLookAndFeel());
    host->addAndMakeVisible (*overlay);
    overlay->toFront (true);
    // Focus can only be taken by a component that is showing, so this follows adding it to the
    // host. Escape reaches keyPressed through it.
    overlay->grabKeyboardFocus();
}

void VersionBadge::showPopup (Page)
{
    launchCallOut (*this, makePanel()).setLookAndFeel (&getLookAndFeel());
}

std::unique_ptr<VersionBadge::Panel> VersionBadge::makePanel()
{
    return std::make_unique<Panel> (*this, config, formatName, titleFace);
}

VersionBadge::AboutOverlay::AboutOverlay (std::unique_ptr<Panel> panelToShow, juce::Component& hostToCover)
    : panel (std::move (panelToShow)), host (&hostToCover)
{
    addAndMakeVisible (*panel);
    setWantsKeyboardFocus (true);
    // The panel is already a child here, as setBounds leads to resized, which centres it.
    setBounds (host->getLocalBounds());
    host->addComponentListener (this);
}

VersionBadge::AboutOverlay::~AboutOverlay()
{
    // Listening ends first, so a resize of the host cannot reach an overlay being taken down.
    host->removeComponentListener (this);
    onClose = nullptr;
    panel.reset();
}

void VersionBadge::AboutOverlay::mouseDown (const juce::MouseEvent&)
{
    if (onClose)
        onClose();
}

void VersionBadge::AboutOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (0.22f));
}

// Only plain Escape is used up; Shift+Escape and all other keys return false and travel on.
bool VersionBadge::AboutOverlay::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey || key.getModifiers().isAnyModifierKeyDown())
        return false;
    if (onClose)
        onClose();
    return true;
}

// An overlay 800 wide puts a panel 300 wide at x 250.
void VersionBadge::AboutOverlay::resized()
{
    panel->setTopLeftPosition ((getWidth() - panel->getWidth()) / 2, (getHeight() - panel->getHeight()) / 2);
}

// A panel that changes its own size is centred again. The move calls this once more, but the
// position is then the same and the chain ends.
void VersionBadge::AboutOverlay::childBoundsChanged (juce::Component*)
{
    resized();
}

// A child disabled or hidden while it has the focus hands it to nobody: JUCE offers it to the panel, which
// takes none, and keys would then go past the overlay to the window behind. A change the user made (a click
// elsewhere, another window) is left alone.
void VersionBadge::AboutOverlay::focusOfChildComponentChanged (FocusChangeType cause)
{
    // The focus test includes children, so focus moving from one control of the panel to another
    // is left alone.
    if (cause == focusChangedDirectly && ! hasKeyboardFocus (true) && isShowing())
        grabKeyboardFocus();
}

void VersionBadge::AboutOverlay::componentMovedOrResized (juce::Component&, bool, bool)
{
    // Local bounds ignore the host's position, so a host that only moves changes nothing here.
    setBounds (host->getLocalBounds());
}

void VersionBadge::paint (juce::Graphics& g)
{
    // Asked once per paint, so the text colour and the dot agree.
    const bool update = checker.updateAvailable();
    const auto area = getLocalBounds().toFloat();
    // The version gets the upper 56 percent and the format name the rest. At a height of 50 the
    // band is 28 high, and the dot below sits at 0.28 of the height, 14, its middle.
    const auto versionBand = area.withHeight (area.getHeight() * 0.56f);
    const auto version = displayVersionTag (checker.config.currentVersion);
    const auto versionFont = makeFont ({ nullptr, 14.0f, true });

    g.setFont (versionFont);
    g.setColour (update ? config.link : juce::Colour (0xff8a8a92));
    g.drawText (version, versionBand, juce::Justification::centredLeft, false);

    g.setFont (makeFont ({ nullptr, 10.0f, true }));
    g.setColour (config.accent.withAlpha (0.9f));
    g.drawText (formatName, area.withTrimmedTop (versionBand.getHeight()), juce::Justification::centredLeft, false);

    if (update)
    {
        g.setColour (config.highlight);
        // The dot's radius is 3 and its centre lies 7 past the text, which leaves a gap of 4.
        g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f)
                           .withCentre ({ area.getX() + textWidth (versionFont, version) + 7.0f,
                                          area.getY() + area.getHeight() * 0.28f }));
    }
}

float VersionBadge::textWidth (const juce::Font& font, const juce::String& text)
{
    return chrome::trackedWidth (font, text, 0.0f);
}

// "1.2.0" and "V1.2.0" both become "v1.2.0"; text starting with another letter, such as "dev",
// stays as it is, and empty stays empty.
juce::String VersionBadge::displayVersionTag (juce::String version)
{
    version = version.trim();
    if (version.isEmpty())
        return version;
    const auto first = version[0];
    if (first == 'v' || first == 'V')
        return "v" + version.substring (1);
    if (! juce::CharacterFunctions::isDigit (first))
        return version;
    return "v" + version;
}

// "0.1.4-beta+7" gives "v0.1.4". When the cut text is no strict version, as with "dev-3", the
// whole tag is returned.
juce::String VersionBadge::releaseTagForCurrentVersion (juce::String version)
{
    const auto tag = displayVersionTag (std::move (version));
    const auto candidate = tag.upToFirstOccurrenceOf ("-", false, false).upToFirstOccurrenceOf ("+", false, false);
    return update::isStrictVersion (candidate.toStdString()) ? candidate : tag;
}

// Reads a stamp of 14 digits, year to second in UTC, and prints it in local time without the
// seconds. Anything that is not a real date and time comes back as the plain number.
juce::String VersionBadge::prettyBuildStamp (long long stamp)
{
    if (stamp < 10000000000000LL || stamp > 99999999999999LL)
        return juce::String (stamp);
    const int year = (int) (stamp / 10000000000LL);
    // Division drops the lower digits and the remainder the higher ones: 20240229143005 gives
    // 202402, then month 2.
    const int month = (int) (stamp / 100000000LL % 100);
    const int day = (int) (stamp / 1000000LL % 100);
    const int hour = (int) (stamp / 10000 % 100);
    const int minute = (int) (stamp / 100 % 100);
    const int second = (int) (stamp % 100);
    if (month < 1 || month > 12 || day < 1 || day > daysIn (month, year) || hour > 23 || minute > 59 || second > 59)
        return juce::String (stamp);

    // juce::Time counts months from 0, and the last argument false means the fields are UTC.
    const juce::Time instant (year, month - 1, day, hour, minute, second, 0, false);
    // The local clock fields are read back as if they were UTC, so the difference is the zone's
    // offset at that instant, daylight saving included: 14:30 UTC shown as 20:00 gives 330
    // minutes.
    const juce::Time localAsUtc (instant.getYear(), instant.getMonth(), instant.getDayOfMonth(), instant.getHours(),
                                 instant.getMinutes(), instant.getSeconds(), 0, false);
    const auto offsetMinutes = (localAsUtc.toMilliseconds() - instant.toMilliseconds()) / 60000;

    juce::String zone ("UTC");
    if (offsetMinutes != 0)
    {
        // The sign is taken off before splitting, so -210 prints as "-3:30" with a single minus;
        // 330 prints as "+5:30" and 120 as "+2".
        const auto size = std::abs (offsetMinutes);
        zone << (offsetMinutes > 0 ? "+" : "-") << juce::String (size / 60);
        if (size % 60 != 0)
            zone << ":" << twoDigits ((int) (size % 60));
    }
    return juce::String (instant.getYear()) + "-" + twoDigits (instant.getMonth() + 1) + "-"
           + twoDigits (instant.getDayOfMonth()) + " " + twoDigits (instant.getHours()) + ":"
           + twoDigits (instant.getMinutes()) + " (" + zone + ")";
}
} // namespace vendrel::appkit
