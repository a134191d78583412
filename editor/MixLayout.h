#pragma once

#include <juce_graphics/juce_graphics.h>

namespace reverb::ui
{
/** Where the mix column's parts sit in a column of the given size, with or without its two switches. */
struct MixLayout
{
    static MixLayout of (float width, float height, bool showWet, bool showLock) noexcept;

    /** The y of a mix value (0..100 %) on the bar: 100 % at the top of the scale, 0 % at its bottom. */
    float valueY (float mixPercent) const noexcept;
    /** The mix value at a y on the bar, clamped to 0..100 %. */
    float valueAt (float y) const noexcept;
    /** The y of a meter level in dB; anything under -60 dB sits at the bottom of the lanes. */
    float meterY (float levelDb) const noexcept;

    juce::Rectangle<float> pill;      // the WET switch
    juce::Rectangle<float> pillClick; // a little larger than the pill
    juce::Rectangle<float> padlock;   // drawn in here
    juce::Rectangle<float> lockClick;
    juce::Rectangle<float> caption; // "MIX"
    juce::Rectangle<float> well;    // the bar
    juce::Rectangle<float> barZone; // where the bar takes presses, a little wider than the well
    juce::Rectangle<float> dryLane;
    juce::Rectangle<float> wetLane;
    juce::Rectangle<float> valueStrip; // the readout, where a click opens the type-in
    juce::Rectangle<float> typeIn;
    float innerTop = 0.0f; // the value scale runs from here down `inner` px
    float inner = 0.0f;
};
} // namespace reverb::ui
