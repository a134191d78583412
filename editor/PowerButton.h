#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace reverb::ui
{
/** The bypass switch: a power glyph, orange with a halo while lit (bypass engaged), brighter on hover; a
    release inside clicks. The editor sets lit from the bypass parameter. Message thread. */
class PowerButton : public juce::Component, public juce::SettableTooltipClient
{
public:
    PowerButton();
    ~PowerButton() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    std::function<void()> onClick;
    bool lit = false;
    bool hovered = false;
};
} // namespace reverb::ui
