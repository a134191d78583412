#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testing_support
{
/** Counts the repaints a component asks for, without a window: it stands in for the component's cached image,
    which JUCE invalidates on every repaint of the component (and of its children). It makes the component
    visible, since JUCE ignores repaints of hidden ones. Header-only: only JUCE test binaries use it. */
class RepaintProbe
{
public:
    explicit RepaintProbe (juce::Component& watched) : component (watched)
    {
        component.setVisible (true);
        component.setCachedComponentImage (counter = new Counter (component));
        clear(); // setting the image repaints once
    }

    ~RepaintProbe() { component.setCachedComponentImage (nullptr); }

    RepaintProbe (const RepaintProbe&) = delete;
    RepaintProbe& operator= (const RepaintProbe&) = delete;

    /** Repaints asked for since the probe was attached or last cleared. */
    int count() const { return counter->repaints; }
    /** The pixels those repaints cover, in the component's coordinates. */
    const juce::RectangleList<int>& area() const { return counter->area; }
    void clear()
    {
        counter->repaints = 0;
        counter->area.clear();
    }

private:
    struct Counter : juce::CachedComponentImage
    {
        explicit Counter (juce::Component& watched) : component (watched) {}
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { return invalidate (component.getLocalBounds()); }
        bool invalidate (const juce::Rectangle<int>& rectangle) override
        {
            area.add (rectangle);
            return ++repaints > 0;
        }
        void releaseResources() override {}
        juce::Component& component;
        int repaints = 0;
        juce::RectangleList<int> area;
    };

    juce::Component& component;
    Counter* counter; // owned by the component
};
} // namespace testing_support
