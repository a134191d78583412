#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vendrel::appkit
{
/** What a font is made of. JUCE 7 has no juce::FontOptions: every font of kit and editor is built from one
    of these by makeFont, so that the move to FontOptions touches one place. */
struct FontSpec
{
    juce::Typeface::Ptr typeface; // null: the default sans
    float height = 14.0f;         // pixels
    bool bold = false;            // the default sans only: an embedded typeface has one weight
    float tracking = 0.0f;        // extra space after each letter, as a fraction of the height
};

/** A new font from a spec. Message thread. */
juce::Font makeFont (const FontSpec& spec);

/** The font for drawing a text: the font itself, or the default sans of its height and tracking when its typeface
    lacks a letter of the text, which JUCE 7 would draw as the typeface's empty box. Message thread. */
juce::Font fontFor (const juce::Font& font, const juce::String& text);
} // namespace vendrel::appkit
