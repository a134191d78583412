#include "editor/ReverbEditor.h"
#include "plugin/ReverbProcessor.h"
#include "tests/support/Noise.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr double kFrameMs = 1000.0 / 30.0; // one refresh of the editor's 30 Hz tick

// One refresh with all three spectrum taps holding a full 16384-sample snapshot, `fresh` samples of it new.
void pullWithFullTaps (benchmark::State& state)
{
    static const juce::ScopedJuceInitialiser_GUI juce;
    auto processor = std::make_unique<reverb::ReverbProcessor>();
    reverb::ReverbEditor editor (*processor);
    editor.stopTimer();

    auto& taps = processor->telemetry.taps;
    testing_support::Noise noise;
    for (auto* tap : { taps.input.get(), taps.wetMid.get(), taps.wetSide.get() })
    {
        for (auto& sample : tap->snapshot)
            sample = noise.next();
        tap->size = reverb::views::Taps::Tap::kCapacity;
        tap->order = 14;
        tap->newSamples = static_cast<std::int32_t> (state.range (0));
    }

    for (auto _ : state)
    {
        for (auto* tap : { taps.input.get(), taps.wetMid.get(), taps.wetSide.get() })
            tap->ready.store (true);
        editor.pull (false, 1.0 / 30.0);
    }

    // Seconds per pull over a hundredth of the frame: the pull's share of the frame in percent.
    state.counters["frame%"] = benchmark::Counter (
        kFrameMs / 1000.0 / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

// 1600 new samples: a tick's worth at 48 kHz; 16384: every sample new, the most frames per tier.
BENCHMARK (pullWithFullTaps)->Arg (1600)->Arg (16384)->Unit (benchmark::kMillisecond);
