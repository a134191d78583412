#include "editor/SpectrumView.h"
#include "plugin/ReverbProcessor.h"
#include "tests/editor/PaneFeed.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using reverb::ui::SpectrumView;

constexpr double kFrameMs = 1000.0 / 30.0; // one refresh of the editor's 30 Hz tick

/** The graph at the editor's 1010 x 480 with every feature on, over three full panes. */
struct Rig
{
    Rig()
    {
        auto handles = SpectrumView::Handles::of (
            [this] (const char* id) { return reverb::params::Handle (processor->parameters.getParameter (id), {}); });
        testing_support::feedNoise (*dry, 0.5f, 0.0f, 1u);
        testing_support::feedNoise (*wet, 0.5f, 0.0f, 2u);
        testing_support::feedNoise (*side, 0.5f, 0.0f, 3u);
        view = std::make_unique<SpectrumView> (std::move (handles), *dry, *wet, *side);
        view->setSize (1010, 480);
        for (const char* id : { "lpfon", "monoon", "deesson" })
            processor->parameters.getParameter (id)->setValueNotifyingHost (1.0f);
        raw.bind (processor->parameters);
        for (int tick = 0; tick < 30; ++tick)
            view->refresh (frame(), true, kLive);
    }

    reverb::ui::CurveFrame frame() const { return { raw.read(), 48000.0 }; }

    static constexpr reverb::views::DeEssLive kLive{ -30.0f, -4.0f, 0.0f };
    std::unique_ptr<reverb::ReverbProcessor> processor = std::make_unique<reverb::ReverbProcessor>();
    std::unique_ptr<SpectrumView::Pane> dry = std::make_unique<SpectrumView::Pane>();
    std::unique_ptr<SpectrumView::Pane> wet = std::make_unique<SpectrumView::Pane>();
    std::unique_ptr<SpectrumView::Pane> side = std::make_unique<SpectrumView::Pane>();
    std::unique_ptr<SpectrumView> view;
    reverb::params::Raw raw;
};

void frameShare (benchmark::State& state)
{
    // Seconds per paint over a hundredth of the frame: the paint's share of the frame in percent.
    state.counters["frame%"] = benchmark::Counter (
        kFrameMs / 1000.0 / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One repaint of the graph at a zoom in percent after a tick that brought new spectra: the layers under and over
// them are kept, the spectra laid again.
void graphRepaint (benchmark::State& state)
{
    Rig rig;
    const float zoom = (float) state.range (0) / 100.0f;
    juce::Image frame (juce::Image::ARGB, juce::roundToInt (1010 * zoom), juce::roundToInt (480 * zoom), true);
    const auto paint = [&]
    {
        juce::Graphics g (frame);
        g.addTransform (juce::AffineTransform::scale (zoom));
        rig.view->paintEntireComponent (g, true);
    };
    paint(); // the first paint makes the layers a tick finds ready
    for (auto _ : state)
    {
        rig.view->refresh (rig.frame(), true, Rig::kLive);
        paint();
    }
    frameShare (state);
}

// The background alone, as the cache redraws it after a resize, a new rate or new inks.
void groundRepaint (benchmark::State& state)
{
    Rig rig;
    juce::Image image (juce::Image::ARGB, 1010, 480, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        rig.view->paintGround (g);
    }
    frameShare (state);
}
} // namespace

BENCHMARK (graphRepaint)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);
BENCHMARK (groundRepaint)->Unit (benchmark::kMillisecond);
