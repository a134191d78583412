/*
 * Builds a spectrum view on a real processor without a window, so tests can act on it and read
 * both the parameter values and the gestures. Edits travel from the view through a parameter
 * handle to the processor, and the handle's hook reports them to the log. The three panes stay
 * empty until a test feeds them.
 */
#pragma once

#include "editor/SpectrumView.h"
#include "plugin/ReverbProcessor.h"
#include "tests/support/GestureLog.h"

#include <memory>

namespace reverb::testing
{
/** The graph alone at the editor's 1010 x 480, on a processor's parameters whose edits a log records; nothing
    drawn into it yet. */
struct GraphRig
{
    GraphRig()
    {
        raw.bind (processor->parameters);
        auto handles = ui::SpectrumView::Handles::of (
            [this] (const char* id) { return params::Handle (processor->parameters.getParameter (id), log.hook()); });
        view = std::make_unique<ui::SpectrumView> (std::move (handles), *dry, *wet, *side);
        view->setSize (1010, 480);
    }

    float plain (const char* id) const
    {
        auto* p = processor->parameters.getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    }

    static juce::Point<float> at (graph::Pt p) { return { p.x, p.y }; }

    // Order matters below: the log is built from the processor's parameters, and the view,
    // declared last, goes first on destruction because it refers to the log and the panes.
    std::unique_ptr<ReverbProcessor> processor = std::make_unique<ReverbProcessor>();
    params::Raw raw;
    testing_support::GestureLog log{
        processor->parameters.getParameter ("lowcut"), processor->parameters.getParameter ("cutslope"),
        processor->parameters.getParameter ("lpf"),    processor->parameters.getParameter ("lpfslope"),
        processor->parameters.getParameter ("width"),  processor->parameters.getParameter ("deesson"),
        processor->parameters.getParameter ("monoon")
    };
    std::unique_ptr<views::SpectrumPane> dry = std::make_unique<views::SpectrumPane>();
    std::unique_ptr<views::SpectrumPane> wet = std::make_unique<views::SpectrumPane>();
    std::unique_ptr<views::SpectrumPane> side = std::make_unique<views::SpectrumPane>();
    std::unique_ptr<ui::SpectrumView> view;
};
} // namespace reverb::testing
