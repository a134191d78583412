#pragma once

#include "editor/Theme.h"
#include "plugin/ReverbProcessor.h"
#include "tests/support/GestureLog.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Window.h"

#include <memory>

namespace reverb::testing
{
/** One widget alone on screen in a window of the editor's background, on a processor's parameters whose
    gestures and values a log records. */
template <typename Widget>
struct WidgetRig
{
    /** The widget is made by make (a handle on `id`, its gestures reaching log's hook) and sized. */
    template <typename Make>
    WidgetRig (const char* id, juce::Rectangle<int> bounds, Make&& make)
        : param (*processor->parameters.getParameter (id)), log{ &param }
    {
        widget = make (params::Handle (&param, log.hook()));
        window.setOpaque (true);
        window.setSize (bounds.getRight() + bounds.getX(), bounds.getBottom() + bounds.getY());
        window.addAndMakeVisible (*widget);
        widget->setBounds (bounds);
        screen = std::make_unique<testing_support::OnScreen> (window);
    }

    ~WidgetRig()
    {
        screen.reset();
        widget.reset();
    }

    /** Sets the parameter from outside (as a host would) and forgets what the log saw. */
    void setValue (float normalised)
    {
        param.setValueNotifyingHost (normalised);
        log.clear();
    }

    juce::Image picture() { return testing_support::snapshot (window); }

    struct Window : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (theme::bg); }
    };

    std::unique_ptr<ReverbProcessor> processor = std::make_unique<ReverbProcessor>();
    juce::RangedAudioParameter& param;
    testing_support::GestureLog log;
    Window window;
    std::unique_ptr<Widget> widget;
    std::unique_ptr<testing_support::OnScreen> screen;
};
} // namespace reverb::testing
