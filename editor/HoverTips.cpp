#include "editor/HoverTips.h"

namespace reverb::ui
{
HoverTips::HoverTips (juce::Component& ownerToUse, int delay, juce::LookAndFeel& lookToUse)
    : owner (ownerToUse), delayMs (delay), look (lookToUse)
{
    owner.addMouseListener (this, true);
}

HoverTips::~HoverTips()
{
    owner.removeMouseListener (this);
}

void HoverTips::mouseEnter (const juce::MouseEvent&)
{
    if (tips != nullptr)
        return;
    tips = std::make_unique<juce::TooltipWindow> (&owner, delayMs);
    tips->setLookAndFeel (&look);
    tips->setOpaque (false); // the tip's box is rounded: the owner shows at its corners
}

// JUCE names the component the pointer went to before it tells the one it left.
void HoverTips::mouseExit (const juce::MouseEvent& e)
{
    const auto* under = e.source.getComponentUnderMouse();
    if (under != &owner && ! owner.isParentOf (under))
        tips.reset();
}
} // namespace reverb::ui
