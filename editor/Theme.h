#pragma once

#include <juce_graphics/juce_graphics.h>

namespace reverb::theme
{
// The editor's fixed palette.
inline const juce::Colour panel{ 0xff111119 };   // header and footer bars
inline const juce::Colour panelHi{ 0xff191926 }; // raised surfaces: tooltips, popup menus, the input list
inline const juce::Colour textDim{ 0x99ffffff }; // secondary text and captions
inline const juce::Colour violet{ 0xff9778ff };  // main accent
inline const juce::Colour orange{ 0xffff8a3d };  // warm accent
} // namespace reverb::theme
