#pragma once

#include "editor/FooterLayout.h"
#include "editor/Tips.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace reverb::ui
{
/** The bar along the editor's bottom: the DSP load (or a trim's readout) at the left, the face trims in the
    middle and, when loops exist, the loop strip at the right. The editor's tick pushes its state in; it
    keeps no timer. Message thread. */
class Footer : public juce::Component, public TipParts
{
public:
    Footer();
    ~Footer() override;

    /** Takes a face item, shows it and lays the row out again. */
    void add (std::unique_ptr<juce::Component> item);

    /** A trim's label and value in place of the load while `active`; repaints every time. */
    void setReadout (const juce::String& label, const juce::String& value, bool active);

    /** Whether loops exist, whether one plays and its name; repaints only on a change. */
    void setPlayer (bool loopsExist, bool isPlaying, const juce::String& name);

    /** The DSP load to show, in percent with one decimal; repaints the load box only, and only on a change. */
    void showLoad (float shown);

    /** Refreshes every trim among the items. */
    void refresh();

    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    juce::String tipAt (juce::Point<float> point) override;

    std::function<void()> onPlay; // the play/stop button
    std::function<void()> onPick; // the loop's name box
    std::function<void()> onLoad; // the load box

    juce::Component loopAnchor; // over the name box: the loop menu opens on it
    juce::Component loadAnchor; // over the load box: the load panel's call-out points at it
    juce::String readoutLabel;
    juce::String readoutValue;
    juce::String loopName;
    float load = 0.0f;         // percent, shown with one decimal
    float smoothedLoad = 0.0f; // the editor's smoothing state
    bool readout = false;
    bool hasLoops = false;
    bool playing = false;
    std::vector<std::unique_ptr<juce::Component>> items;

private:
    void paintLoad (juce::Graphics& g, juce::Rectangle<int> box) const;
    void paintLoopStrip (juce::Graphics& g, const FooterZones& z) const;
};
} // namespace reverb::ui
