#include "appkit/VersionBadge.h"

#include "appkit/Fonts.h"
#include "appkit/I18n.h"
#include "appkit/PresetSlot.h"
#include "appkit/Update.h"

namespace vendrel::appkit
{
namespace
{
bool isLeap (int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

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

void VersionBadge::paint (juce::Graphics& g)
{
    const bool update = checker.updateAvailable();
    const auto area = getLocalBounds().toFloat();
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
        g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f)
                           .withCentre ({ area.getX() + textWidth (versionFont, version) + 7.0f,
                                          area.getY() + area.getHeight() * 0.28f }));
    }
}

float VersionBadge::textWidth (const juce::Font& font, const juce::String& text)
{
    return chrome::trackedWidth (font, text, 0.0f);
}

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

juce::String VersionBadge::releaseTagForCurrentVersion (juce::String version)
{
    const auto tag = displayVersionTag (std::move (version));
    const auto candidate = tag.upToFirstOccurrenceOf ("-", false, false).upToFirstOccurrenceOf ("+", false, false);
    return update::isStrictVersion (candidate.toStdString()) ? candidate : tag;
}

juce::String VersionBadge::prettyBuildStamp (long long stamp)
{
    if (stamp < 10000000000000LL || stamp > 99999999999999LL)
        return juce::String (stamp);
    const int year = (int) (stamp / 10000000000LL);
    const int month = (int) (stamp / 100000000LL % 100);
    const int day = (int) (stamp / 1000000LL % 100);
    const int hour = (int) (stamp / 10000 % 100);
    const int minute = (int) (stamp / 100 % 100);
    const int second = (int) (stamp % 100);
    if (month < 1 || month > 12 || day < 1 || day > daysIn (month, year) || hour > 23 || minute > 59 || second > 59)
        return juce::String (stamp);

    const juce::Time instant (year, month - 1, day, hour, minute, second, 0, false);
    const juce::Time localAsUtc (instant.getYear(), instant.getMonth(), instant.getDayOfMonth(), instant.getHours(),
                                 instant.getMinutes(), instant.getSeconds(), 0, false);
    const auto offsetMinutes = (localAsUtc.toMilliseconds() - instant.toMilliseconds()) / 60000;

    juce::String zone ("UTC");
    if (offsetMinutes != 0)
    {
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
