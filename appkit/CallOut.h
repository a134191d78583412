#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vendrel::appkit
{
/** Shows `content` in a call-out box pointing at `anchor`, inside the anchor's top-level component. The
    box owns the content and closes the usual way (a click outside it). Message thread. */
juce::CallOutBox& launchCallOut (juce::Component& anchor, std::unique_ptr<juce::Component> content);
} // namespace vendrel::appkit
