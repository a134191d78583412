#pragma once

#include <juce_graphics/juce_graphics.h>

namespace reverb::ui
{
/** Where the footer's zones sit in a footer of width x height pixels. */
struct FooterZones
{
    static constexpr int kItemWidth = 27;
    static constexpr int kMinGap = 4;
    static constexpr int kMaxGap = 22;

    static FooterZones of (int width, int height) noexcept;

    /** The left edge of the first of `count` face items and the gap between them, centred in the items area. */
    struct Row
    {
        int firstX = 0;
        int gap = 0;
    };
    Row itemRow (int count) const noexcept;

    juce::Rectangle<int> load;    // the DSP-load box
    juce::Rectangle<int> readout; // a trim's label and value, in place of the load
    juce::Rectangle<int> play;    // the loop's play/stop button
    juce::Rectangle<int> name;    // the loop's name box
    int itemsLeft = 0;
    int itemsWidth = 0; // nothing below 448 px
};
} // namespace reverb::ui
