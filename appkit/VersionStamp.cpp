/*
 * Shows a version label whose two texts are built once, in the constructor, from the checker's
 * configured version. A timer compares the checker's answer with the state last shown and, on a
 * change, renews the tooltip, has the parent lay out again and repaints. Painting takes the longer
 * text when it fits, so the width the parent gives decides which one appears.
 */
#include "appkit/VersionStamp.h"

#include "appkit/Fonts.h"
#include "appkit/PresetSlot.h"
#include "appkit/Update.h"

namespace vendrel::appkit
{
namespace
{
constexpr float kHeight = 11.0f;
constexpr int kDotRoom = 13;

juce::String tipFor (bool updateKnown)
{
    return updateKnown ? "A newer release is available. Click for version and updates"
                       : "Version, build stamp and updates";
}

void layOutParent (juce::Component& child)
{
    if (auto* parent = child.getParentComponent())
        parent->resized();
}
} // namespace

VersionStamp::VersionStamp (UpdateChecker& checkerToPoll, juce::String formatName) : checker (checkerToPoll)
{
    // The strict check sees the whole trimmed version, not the shortened base: "0.1.4-dirty" gives
    // the base "0.1.4" but fails the check, so the label reads "v0.1.4+".
    const auto version = checker.config.currentVersion.trim();
    auto base = version;
    if (base.startsWithChar ('v') || base.startsWithChar ('V'))
        base = base.substring (1);
    base = base.upToFirstOccurrenceOf ("-", false, false);
    if (base.isEmpty())
        base = "0.0.0";
    shortText = "v" + base + (update::isStrictVersion (version.toStdString()) ? "" : "+");
    longText = shortText + juce::String::fromUTF8 (" \xc2\xb7 ") + formatName;

    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Read before the timer starts, so the first paint and tooltip are already right.
    updateShown = checker.updateAvailable();
    setTooltip (tipFor (updateShown));
    startTimerHz (2);
}

VersionStamp::~VersionStamp()
{
    stopTimer();
}

void VersionStamp::setFace (juce::Typeface::Ptr newFace, float newTracking)
{
    face = std::move (newFace);
    tracking = newTracking;
    layOutParent (*this);
    repaint();
}

void VersionStamp::setInks (juce::Colour dim, juce::Colour text, juce::Colour dot)
{
    dimInk = dim;
    textInk = text;
    dotInk = dot;
    repaint();
}

juce::Font VersionStamp::font() const
{
    return makeFont ({ face, kHeight });
}

float VersionStamp::textWidth (const juce::String& text) const
{
    return chrome::trackedWidth (font(), text, tracking);
}

void VersionStamp::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void VersionStamp::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void VersionStamp::mouseUp (const juce::MouseEvent& e)
{
    // A press released outside the label does not count as a click.
    if (onClick && getLocalBounds().contains (e.getPosition()))
        onClick();
}

void VersionStamp::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    // The dot spans 9 to 3 pixels left of the text. Text that just fits starts at 13, which puts
    // the dot at 4 to 10, inside the bounds.
    const auto room = static_cast<float> (updateShown ? w - kDotRoom : w);
    const auto& text = textWidth (longText) <= room ? longText : shortText;

    auto area = getLocalBounds().toFloat();
    if (updateShown)
    {
        const int left = juce::jlimit (0, w, w - juce::roundToInt (textWidth (text)));
        g.setColour (dotInk);
        g.fillEllipse (static_cast<float> (left - 9), static_cast<float> (h / 2 - 3), 6.0f, 6.0f);
        area = area.withLeft (static_cast<float> (left));
    }
    g.setColour (isMouseOver() ? textInk : dimInk);
    chrome::drawTracked (g, text, area, font(), tracking, juce::Justification::right);
}

void VersionStamp::timerCallback()
{
    const bool known = checker.updateAvailable();
    if (known == updateShown)
        return;
    updateShown = known;
    setTooltip (tipFor (known));
    layOutParent (*this);
    repaint();
}
} // namespace vendrel::appkit
