#pragma once

#include "plugin/Params.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace reverb::ui
{
/** A small round knob for a secondary parameter. It turns only with Alt held (vertical drag or wheel, Shift
    for fine); a double-click resets it. While hovered or turned it reports its label and value to onReadout.
    Message thread. */
class TrimPot : public juce::Component, public juce::SettableTooltipClient
{
public:
    TrimPot (params::Handle parameter, const juce::String& name, juce::Colour ink);
    ~TrimPot() override;

    /** Repaints on a changed value, and reports it while hovered or turned. */
    void refresh();

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

    /** Label, value text, and whether the readout should show (false releases it). */
    std::function<void (const juce::String&, const juce::String&, bool)> onReadout;
    params::Handle handle;
    juce::String label;
    juce::Colour colour; // the pointer dot
    float shownValue = -1.0f;
    float dragStartValue = 0.0f;
    float dragStartY = 0.0f;
    bool hovered = false;
    bool dragging = false;
    bool fine = false;

private:
    void report (bool show);
};
} // namespace reverb::ui
