#pragma once

#include "plugin/Params.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace reverb::ui
{
/** Draws a grooved fader cap into r: shadows, a shaded body, a highlight and an index line in the ink. */
void paintCap (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour ink, bool active);

/** A tall fader on one parameter: caps label on top, lit track and cap, the value at the bottom. Drag (Shift
    for fine), wheel, double-click for the default, or click the value to type one; every edit is one
    gesture on its handle. It polls its parameter on the editor's tick. Message thread. */
class Fader : public juce::Component, public juce::TooltipClient, private juce::TextEditor::Listener
{
public:
    Fader (params::Handle parameter, const juce::String& caption, juce::Colour ink);
    ~Fader() override;

    /** Repaints when the parameter's value or text changed since the last call. */
    void refresh();
    /** Moves the fader to another parameter, ending whatever was open on the old one. */
    void rebind (params::Handle parameter);
    /** Closes the type-in field without applying it; the field goes on the next message. */
    void closeTyper();

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    /** The tip's text and the parameter's value with its unit. */
    juce::String getTooltip() override;

    /** The value strip at the bottom, where a press opens the type-in field. */
    juce::Rectangle<int> valueStrip() const;

    int tipId = 49;                     // row of the tip table; 49: the label instead
    std::function<void (bool)> onDrag;  // true when a drag starts, false when it ends
    std::function<void()> beforeEdit;   // first thing in every press, double-click and wheel step
    std::function<void (bool)> onHover; // true on enter, false on exit
    params::Handle handle;
    juce::String label;
    juce::Colour colour;
    float shownValue = -1.0f;
    float dragStartValue = 0.0f;
    float dragStartY = 0.0f;
    juce::String shownText;
    bool hovered = false;
    bool dragging = false;
    bool fine = false;
    std::unique_ptr<juce::TextEditor> typer;

private:
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;
    void textEditorFocusLost (juce::TextEditor& editor) override;

    void openTyper();
    float span() const;
};
} // namespace reverb::ui
