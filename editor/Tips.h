#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace reverb::ui
{
/** One row of the tip table: its id is its index. */
struct Tip
{
    std::int32_t id;
    const char* text; // UTF-8
};

/** Every tooltip text of the editor, by tip id; none lives anywhere else and none is translated. */
extern const Tip kTips[49];

/** The text of a tip id; empty for an id outside the table. */
juce::String tipText (int id);

/** A component whose tip depends on the point under the mouse. Implementers derive from juce::Component
    first. Message thread. */
class TipParts : public juce::TooltipClient
{
public:
    ~TipParts() override;

    /** The tip at the mouse, from tipAt; empty when this is not a component. */
    juce::String getTooltip() override;

    /** The tip at a point in the component's own coordinates; empty for none there. */
    virtual juce::String tipAt (juce::Point<float> point) = 0;
};
} // namespace reverb::ui
