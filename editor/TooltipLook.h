#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace reverb::ui
{
/** The editor's tooltips: text in the brand font wrapped at 300 px on a raised, outlined box, opening away
    from the editor's centre. Changes nothing else of JUCE's look. Message thread. */
class TooltipLook : public juce::LookAndFeel_V4
{
public:
    ~TooltipLook() override;

    /** The tip's text laid out in a colour, at most 300 px wide. */
    static juce::TextLayout layout (const juce::String& text, juce::Colour colour);

    juce::Rectangle<int> getTooltipBounds (const juce::String& text, juce::Point<int> pointer,
                                           juce::Rectangle<int> area) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;
};
} // namespace reverb::ui
