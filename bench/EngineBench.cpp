#include "dsp/space/engines/PrepareEngine.h"
#include "dsp/space/engines/Tank.h"
#include "dsp/space/engines/Wander.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using namespace vendrel::space::engines;

constexpr double kSampleRate = 48000.0;
constexpr int kBlock = 256;

const char* const kEngineNames[] = { "plate", "plate+onset", "plate+motion", "plate+onset+motion",
                                     "hall",  "ambience",    "room" };

// One engine on stereo 256-sample blocks of full-scale noise at 48 kHz, all modulation on. The rate counter
// reads as seconds of audio per CPU second: 100 means one engine costs 1 % of a core.
void engineRun (benchmark::State& state)
{
    const int engine = static_cast<int> (state.range (0));
    Tank tank;
    prepareEngine (tank, engine, kSampleRate);
    tank.setKnobs (Knobs{}, 0.5);

    std::vector<float> inL (kBlock), inR (kBlock), outL (kBlock), outR (kBlock);
    std::uint32_t seed = 1u;
    for (int i = 0; i < kBlock; ++i)
    {
        seed = xorshift32 (seed);
        inL[static_cast<size_t> (i)] = static_cast<float> (2.0 * unitOf (seed) - 1.0);
        seed = xorshift32 (seed);
        inR[static_cast<size_t> (i)] = static_cast<float> (2.0 * unitOf (seed) - 1.0);
    }

    for (auto _ : state)
    {
        tank.run (inL.data(), inR.data(), outL.data(), outR.data(), kBlock);
        benchmark::DoNotOptimize (outL.data());
        benchmark::DoNotOptimize (outR.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel (kEngineNames[engine]);
    state.counters["audio_s_per_cpu_s"] = benchmark::Counter (
        static_cast<double> (state.iterations()) * kBlock / kSampleRate, benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (engineRun)->DenseRange (0, 6)->Unit (benchmark::kMicrosecond);
