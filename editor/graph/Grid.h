#pragma once

#include "editor/graph/Input.h"

namespace reverb::graph
{
/** The response graph's frequency and level grid, with label texts in fixed buffers. Message thread;
    filling allocates nothing. */
struct Grid
{
    static constexpr int kMaxLines = 40;
    static constexpr int kLevelCount = 5;

    struct Line
    {
        double hz = 0.0;
        int multiple = 1; // 1 for a decade, 2..9 inside one
        int x = 0;
        bool drawn = false;
        bool decade = false;
        bool labelled = false;
        char text[16]{};
        juce::Rectangle<float> labelBox;
    };

    struct Level
    {
        double dB = 0.0;
        float y = 0.0f;
        char text[16]{};
        juce::Rectangle<float> labelBox;
    };

    Line lines[kMaxLines];
    int count = 0; // lines in use
    float lineTop = 0.0f;
    float lineBottom = 0.0f;
    Level levels[kLevelCount];
    juce::Rectangle<float> zeroBand; // centred on the 0 dB line

    void fill (const Input& input) noexcept;
};
} // namespace reverb::graph
