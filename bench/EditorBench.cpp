#include "editor/ReverbEditor.h"
#include "plugin/ReverbProcessor.h"
#include "tests/support/Noise.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

namespace
{
constexpr double kFrameMs = 1000.0 / 30.0; // one refresh of the editor's 30 Hz tick

// One refresh with all three spectrum taps holding a full 16384-sample snapshot, the argument's count of its
// samples new.
void pullWithFullTaps (benchmark::State& state)
{
    static const juce::ScopedJuceInitialiser_GUI juce;
    auto processor = std::make_unique<reverb::ReverbProcessor>();
    reverb::ReverbEditor editor (*processor);
    editor.stopTimer();
    // The editor starts the decay atlas's measurement: let it finish before timing on a quiet machine.
    while (! processor->atlas.atlas.ready.load())
        std::this_thread::sleep_for (std::chrono::milliseconds (50));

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

    double busySeconds = 0.0;
    for (auto _ : state)
    {
        for (auto* tap : { taps.input.get(), taps.wetMid.get(), taps.wetSide.get() })
            tap->ready.store (true);
        const auto start = std::chrono::steady_clock::now();
        editor.pull (false, 1.0 / 30.0);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime (took.count());
        busySeconds += took.count();
    }
    // The pull's share of the frame, in percent.
    state.counters["frame%"] =
        benchmark::Counter (busySeconds / (kFrameMs / 1000.0) * 100.0, benchmark::Counter::kAvgIterations);
}
} // namespace

// 1600 new samples: a tick's worth at 48 kHz; 16384: every sample new, the most frames per tier.
BENCHMARK (pullWithFullTaps)->Arg (1600)->Arg (16384)->Unit (benchmark::kMillisecond)->UseManualTime();
