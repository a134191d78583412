#pragma once

#include "appkit/UpdateChecker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vendrel::appkit
{
/** The version in the header: "v0.1.4 · Standalone" where it fits, "v0.1.4" where not, with an orange dot while
    a newer release is known. It polls the checker's remembered answer twice a second, which asks no server.
    Message thread. */
class VersionStamp : public juce::Component, public juce::SettableTooltipClient, public juce::Timer
{
public:
    VersionStamp (UpdateChecker& checkerToPoll, juce::String formatName);
    ~VersionStamp() override;

    /** The label's typeface (null: the default face) and letter spacing as a fraction of the height; the
        parent lays out again. */
    void setFace (juce::Typeface::Ptr newFace, float newTracking);
    void setInks (juce::Colour dim, juce::Colour text, juce::Colour dot);
    /** The width of a text in the label's font with its letter spacing. */
    float textWidth (const juce::String& text) const;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    /** Shows or hides the dot when the checker's answer changed. */
    void timerCallback() override;

    std::function<void()> onClick;
    juce::Typeface::Ptr face;
    float tracking = 0.0f;
    UpdateChecker& checker;
    juce::String shortText; // "v" + version, "+" behind when it is not a clean X.Y.Z
    juce::String longText;  // shortText + " · " + the format's name
    bool updateShown = false;
    juce::Colour dimInk{ 0x6bffffff };
    juce::Colour textInk{ 0xffd8d8d8 };
    juce::Colour dotInk{ 0xffff8a3d };

private:
    juce::Font font() const;
};
} // namespace vendrel::appkit
