#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace reverb
{
class ReverbProcessor;

/** The panel the footer's load box opens: the audio thread's load per stage, its recent history and the
    overruns, with RESET and COPY. It reads the processor's statistics live at every paint. Message thread. */
class LoadPanel : public juce::Component, private juce::Timer
{
public:
    static constexpr int kWidth = 340;
    static constexpr int kHeight = 264;
    static constexpr int kTimerHz = 15;
    static constexpr int kCopiedTicks = 24; // 1.6 s of "COPIED" at 15 Hz

    /** Where the panel's parts sit in a panel of width x height pixels. */
    struct Layout
    {
        static Layout of (int width, int height) noexcept;

        juce::Rectangle<int> header;
        juce::Rectangle<int> history;
        juce::Rectangle<int> rows[4]; // one per stage
        juce::Rectangle<int> overruns;
        juce::Rectangle<int> reset;
        juce::Rectangle<int> copy;
        int nameWidth = 0;
    };

    explicit LoadPanel (ReverbProcessor& processor);

    /** Opens a panel on `processor` in a call-out box pointing at `anchor`; the box owns the panel. */
    static void open (ReverbProcessor& processor, juce::Component& anchor);

    /** The plain-text report COPY puts on the clipboard, from the statistics as they are now. */
    juce::String report() const;

    /** Zeroes the worst loads, the overrun count and the history; the means keep running. */
    void reset();

    /** "COPIED" for a while after a copy, else "COPY". */
    juce::String copyLabel() const;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void timerCallback() override; // 15 Hz: counts the copied label down and repaints

private:
    void paintHistory (juce::Graphics& g, juce::Rectangle<int> well) const;
    void paintStage (juce::Graphics& g, int stage, juce::Rectangle<int> row, int nameWidth) const;

    ReverbProcessor& processor;
    int copiedTicks = 0;
};
} // namespace reverb
