#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vendrel::appkit::brand
{
// The maker's brand colours.
inline const juce::Colour violet{ 0xff9778ff }; // the product emblem's outer ring
inline const juce::Colour lilac{ 0xffb9a6ff };  // the product emblem's inner ring and chevrons
inline const juce::Colour orange{ 0xffff8a3d }; // the product emblem's centre dot

/** The text typeface (Science Gothic Regular), made on first use and kept; null when it failed to load. */
juce::Typeface::Ptr textTypeface();
/** The wordmark typeface (Michroma Regular), made on first use and kept; null when it failed to load. */
juce::Typeface::Ptr wordmarkTypeface();

/** The text typeface at a height in pixels; the plain default font without it. Message thread. */
juce::Font textFont (float height);
/** The wordmark typeface at a height in pixels; the bold default font without it. Message thread. */
juce::Font wordmarkFont (float height);
} // namespace vendrel::appkit::brand
