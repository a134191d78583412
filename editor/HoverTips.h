#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace reverb::ui
{
/** A tooltip window in a component, there only while the pointer is over the component or its children. JUCE's
    window asks the X server where the pointer is about eighteen times a second for as long as it lives, so an
    editor left open with the pointer elsewhere would never be idle. Message thread. */
class HoverTips : private juce::MouseListener
{
public:
    /** Tips open inside `owner` after the pointer rests `delayMs`, drawn by `look`; both outlive this. */
    HoverTips (juce::Component& owner, int delayMs, juce::LookAndFeel& look);
    ~HoverTips() override;

    HoverTips (const HoverTips&) = delete;
    HoverTips& operator= (const HoverTips&) = delete;

    /** The window while the pointer is over the owner; null otherwise. */
    juce::TooltipWindow* window() const noexcept { return tips.get(); }

private:
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    juce::Component& owner;
    const int delayMs;
    juce::LookAndFeel& look;
    std::unique_ptr<juce::TooltipWindow> tips;
};
} // namespace reverb::ui
