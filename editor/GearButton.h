#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace reverb::ui
{
/** The options gear: an eight-toothed wheel drawn from a path, brighter on hover; a release inside clicks.
    Message thread. */
class GearButton : public juce::Component, public juce::SettableTooltipClient
{
public:
    GearButton();
    ~GearButton() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    std::function<void()> onClick;
    bool hovered = false;
};
} // namespace reverb::ui
