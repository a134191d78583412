#pragma once

#include "appkit/Brand.h"

#include <juce_graphics/juce_graphics.h>

namespace reverb::theme
{
// The editor's fixed palette. Its accents are the maker's brand colours, defined (and so set) before these.
inline const juce::Colour bg{ 0xff0b0b11 };                        // editor and graph background, type-in fields
inline const juce::Colour panel{ 0xff111119 };                     // header and footer bars
inline const juce::Colour panelHi{ 0xff191926 };                   // raised surfaces: tooltips, menus, trims, boxes
inline const juce::Colour well{ 0xff08080d };                      // recessed tracks and wells
inline const juce::Colour violet = vendrel::appkit::brand::violet; // main accent
inline const juce::Colour lilac = vendrel::appkit::brand::lilac;   // secondary accent
inline const juce::Colour orange = vendrel::appkit::brand::orange; // warm accent
inline const juce::Colour line = violet.withAlpha (0.12f);         // hairlines, dividers and frames
inline const juce::Colour lineHi = violet.withAlpha (0.24f);       // stronger outlines
inline const juce::Colour text{ 0xffdedde8 };                      // primary text and values
inline const juce::Colour textDim{ 0x99ffffff };                   // secondary text and captions
inline const juce::Colour textFaint{ 0x5cffffff };                 // faint captions and hints
inline const juce::Colour dryInk{ 0xffb8b4c8 };                    // the dry signal
inline const juce::Colour monoInk{ 0xff4dd0e1 };                   // bass mono and width
inline const juce::Colour deessInk{ 0xfff06292 };                  // the de-esser
inline const juce::Colour duckInk{ 0xff62d2a2 };                   // the ducker
inline const juce::Colour input = orange;                          // the input filters

/** One line of text in the wordmark font of a size in pixels, baseline at y = 0 from x = 0, each glyph
    after the first moved right by its index × size × tracking. For measuring and drawing caps labels. */
juce::GlyphArrangement capsLine (const juce::String& label, float size, float tracking);

/** Draws a caps line in the graphics context's colour: placed left, right or centred in the area by the
    justification's horizontal flags, its baseline always centred on the font's metrics. Message thread. */
void drawCaps (juce::Graphics& g, const juce::String& label, juce::Rectangle<float> area, float size, float tracking,
               juce::Justification justification);

/** What a user would type for a displayed value: "x2.00" gives "2.00", "-3.5 dB" gives "-3.5". */
juce::String bareValue (const juce::String& displayed);
} // namespace reverb::theme

namespace reverb::ui::avs
{
inline const juce::Colour clipInk{ 0xffff6b6b }; // clip indication of the mix column's meters
} // namespace reverb::ui::avs
