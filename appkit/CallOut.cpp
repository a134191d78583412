/*
 * Opens a call-out box, giving the anchor's area in the coordinates of the top-level component
 * that becomes its parent.
 */
#include "appkit/CallOut.h"

namespace vendrel::appkit
{
juce::CallOutBox& launchCallOut (juce::Component& anchor, std::unique_ptr<juce::Component> content)
{
    auto* top = anchor.getTopLevelComponent();
    const auto area = top->getLocalArea (&anchor, anchor.getLocalBounds());
    return juce::CallOutBox::launchAsynchronously (std::move (content), area, top);
}
} // namespace vendrel::appkit
