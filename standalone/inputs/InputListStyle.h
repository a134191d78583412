#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vendrel::appkit
{
/** The look of an input list: its colours, meter scale and the one font it writes with. The three text
    callbacks let an owner bring its own typeface and text drawing; each defaults to plain JUCE text and
    must stay set. */
struct InputListStyle
{
    juce::Colour background{ 0xff111119 }; // fill of the whole list
    juce::Colour title{ 0xff6f6b86 };      // the interface's name
    juce::Colour text{ 0xffa6a2bd };       // labels and tags of cells not picked
    juce::Colour accent{ 0xffff8a3d };     // labels, tags and outline of picked cells
    juce::Colour cell{ 0xff15151f };       // fill of picked cells
    juce::Colour track{ 0xff050509 };      // meter track
    juce::Colour meter{ 0xff9778ff };      // meter bar below hotDb
    juce::Colour hot{ 0xffff8a3d };        // meter bar at or above hotDb
    float floorDb = -60.0f;                // shown as an empty meter
    float hotDb = -3.0f;
    float fontSize = 13.0f;

    std::function<juce::Font (float height)> font = plainFont;
    std::function<void (juce::Graphics&, const juce::String&, juce::Rectangle<float>, const juce::Font&,
                        juce::Justification)>
        drawText = plainText;
    std::function<float (const juce::String&, const juce::Font&)> textWidth = plainTextWidth;

    /** JUCE's default typeface at the height. */
    static juce::Font plainFont (float height);
    /** Sets the font and draws the text in the area, without an ellipsis. */
    static void plainText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                           const juce::Font& font, juce::Justification justification);
    /** Width of the bounding box of the text laid out as one line. */
    static float plainTextWidth (const juce::String& text, const juce::Font& font);
};
} // namespace vendrel::appkit
