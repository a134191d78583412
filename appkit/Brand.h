#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vendrel::appkit::brand
{
// The maker's brand colours.
inline const juce::Colour violet{ 0xff9778ff }; // the product emblem's outer ring
inline const juce::Colour lilac{ 0xffb9a6ff };  // the product emblem's inner ring and chevrons
inline const juce::Colour orange{ 0xffff8a3d }; // the product emblem's centre dot

/** The maker logo (850 x 865 units, white, #999999 and #444444 over black), parsed once; null when that failed. */
const juce::Drawable* pellowayMark();
/** The logo with its white, mid grey and dark grey in the ink (at 100 %, 80 % and 45 % of its colour, its alpha
    kept); white gives the logo itself. Made once per ink and kept for the process. Message thread. */
const juce::Drawable* pellowayMarkIn (juce::Colour ink);

/** The default product emblem, size pixels across, centred on (centreX, centreY). */
void drawVessor (juce::Graphics& g, float centreX, float centreY, float size, bool hovered);
/** The paw emblem, size pixels across, centred on (centreX, centreY), filled with the colour. */
void drawPaw (juce::Graphics& g, float centreX, float centreY, float size, juce::Colour colour);

/** The donation link: the link with "from" (the name as a slug), "platform" and "format" added. */
juce::URL brimjarLink (const juce::String& name, const juce::String& link, const juce::String& format);

/** The text typeface (Science Gothic Regular), made on first use and kept; null when it failed to load. */
juce::Typeface::Ptr textTypeface();
/** The wordmark typeface (Michroma Regular), made on first use and kept; null when it failed to load. */
juce::Typeface::Ptr wordmarkTypeface();

/** The text typeface at a height in pixels; the plain default font without it. Message thread. */
juce::Font textFont (float height);
/** The wordmark typeface at a height in pixels; the bold default font without it. Message thread. */
juce::Font wordmarkFont (float height);
} // namespace vendrel::appkit::brand

namespace vendrel::appkit::chrome
{
inline const juce::Colour kMakerInk{ 0xffac93ff }; // the maker line of the brand mark
} // namespace vendrel::appkit::chrome
