#pragma once

#include "standalone/inputs/InputListStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vendrel::appkit
{
/** The grid of an interface's inputs for a popup menu: a title with the interface's name, then one cell per
    input ("IN 1", "IN 2", ...) with an optional tag, a level meter and a highlight when picked; cells run
    down each column of at most eight. It knows no devices or choices: what it shows comes from its Feed,
    read afresh on every paint, and it repaints 30 times a second so the meters move. Message thread. */
class InputList : public juce::Component, private juce::Timer
{
public:
    /** The list's view of its owner; any callback may be empty. */
    struct Feed
    {
        std::function<bool (int cell)> picked;                    // highlighted cells
        std::function<juce::String (int cell)> tag;               // "+", "L", "R", "LR" or empty
        std::function<float (int cell)> level;                    // linear peak level
        std::function<void (int cell, juce::ModifierKeys)> click; // may delete the list
    };

    static constexpr int kCellWidth = 156;
    static constexpr int kCellHeight = 28;
    static constexpr int kHeader = 38;

    /** Sizes the list for count inputs (limited to 1-64) and starts its timer. */
    InputList (const juce::String& deviceName, int count, InputListStyle style, Feed feed);
    ~InputList() override;

    /** The cell's rectangle in the list's coordinates. */
    juce::Rectangle<int> cellArea (int cell) const;
    /** The cell under a point, or -1 on the header and the margins. */
    int cellAt (juce::Point<float> position) const;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

private:
    void timerCallback() override;

    juce::String name;
    std::int32_t count = 1;
    std::int32_t columns = 1;
    std::int32_t rows = 1;
    std::int32_t left = 0;
    InputListStyle style;
    Feed feed;
};
} // namespace vendrel::appkit
