#pragma once

#include "editor/Tips.h"
#include "plugin/Params.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace reverb::ui
{
/** The four mode tabs above the graph. A click on another tab sets "mode" in one gesture; the bar shows the
    parameter as the editor's tick finds it, and lets the tab under the mouse glow. Message thread. */
class ModeBar : public juce::Component, public TipParts
{
public:
    /** Takes the grip on "mode". */
    explicit ModeBar (params::Handle modeHandle);
    ~ModeBar() override;

    /** "PLATE", "HALL", "AMBIENCE", "ROOM" for modes 0..3. */
    static const char* nameOf (int mode);

    /** Follows the parameter and moves the glows one step; the editor's tick calls it. */
    void refresh();

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    juce::String tipAt (juce::Point<float> point) override;

    bool colourful = false; // each tab in its mode's ink; else the selected one orange, the others violet
    params::Handle handle;
    float shown = -1.0f; // the mode value last drawn
    int hover = -1;      // the tab under the mouse
    float glow[4]{};     // how far each tab's hover glow has risen, 0..1

private:
    int tabAt (int x) const;
    int currentMode() const;
};
} // namespace reverb::ui
