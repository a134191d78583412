/*
 * Measures what the reverb chain costs on stereo blocks of 512 samples, at 48 and 96 kHz. Two
 * benchmarks share one loop over noise, one going through the modes and one using heavy settings;
 * the third times the decay into silence after a burst. Each prepares its own chain before timing
 * starts and reports its throughput through the same rate counter once its loop has ended.
 */
#include "dsp/space/engines/Wander.h"
#include "dsp/space/reverb/Chain.h"
#include "tests/support/HeavySettings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using namespace vendrel::space::reverb;

constexpr int kHostBlock = 512;

const char* const kModeNames[] = { "plate", "hall", "ambience", "room" };

struct Stereo
{
    std::vector<float> left, right;
};

// The seed is fixed, so each run gets the same signal and results stay comparable. It must not be
// zero, since xorshift maps zero to itself. Left and right take alternate draws and so differ.
Stereo noise (int length)
{
    Stereo s{ std::vector<float> (static_cast<size_t> (length)), std::vector<float> (static_cast<size_t> (length)) };
    std::uint32_t seed = 1u;
    for (int i = 0; i < length; ++i)
    {
        seed = vendrel::space::engines::xorshift32 (seed);
        s.left[static_cast<size_t> (i)] = static_cast<float> (vendrel::space::engines::unitOf (seed) - 0.5);
        seed = vendrel::space::engines::xorshift32 (seed);
        s.right[static_cast<size_t> (i)] = static_cast<float> (vendrel::space::engines::unitOf (seed) - 0.5);
    }
    return s;
}

void setRate (benchmark::State& state, double sampleRate, const char* label)
{
    state.SetLabel (std::string (label) + (sampleRate > 50000.0 ? " 96k" : " 48k"));
    // Needs the final iteration count, hence the call after the loop. For example, 1000 iterations
    // at 48 kHz are 10.67 s of audio; done in 0.5 s of CPU time they read as about 21.
    state.counters["audio_s_per_cpu_s"] = benchmark::Counter (
        static_cast<double> (state.iterations()) * kHostBlock / sampleRate, benchmark::Counter::kIsRate);
}

// The chain on stereo 512-sample host blocks of noise. The rate counter reads as seconds of audio per CPU
// second: 20 means the whole reverb costs 5 % of a core.
void runNoise (benchmark::State& state, const ChainParams& p, double sampleRate, const char* label)
{
    Chain chain;
    chain.prepare (sampleRate, p);
    const Stereo in = noise (kHostBlock);
    Stereo io = in;
    Readout readout;
    std::vector<float> mid (kHostBlock), side (kHostBlock);

    for (auto _ : state)
    {
        // The chain works in place, so without fresh input it would process its own output. The
        // two copies count towards the measured time.
        std::copy (in.left.begin(), in.left.end(), io.left.begin());
        std::copy (in.right.begin(), in.right.end(), io.right.begin());
        chain.process (io.left.data(), io.right.data(), io.right.data(), kHostBlock, p, readout, mid.data(),
                       side.data());
        benchmark::DoNotOptimize (io.left.data());
        benchmark::DoNotOptimize (io.right.data());
        benchmark::ClobberMemory();
    }
    setRate (state, sampleRate, label);
}

void chainMode (benchmark::State& state)
{
    // Also the index into kModeNames, so the registered modes must stay within 0 to 3.
    const int mode = static_cast<int> (state.range (0));
    ChainParams p;
    p.mode = static_cast<float> (mode);
    runNoise (state, p, static_cast<double> (state.range (1)), kModeNames[mode]);
}

void chainHeavy (benchmark::State& state)
{
    runNoise (state, testing_support::heavySettings(), static_cast<double> (state.range (0)), "heavy plate");
}

// Silence after a 100 ms burst, down through the tail to exact zero: a chain that let values sink into the
// sub-normal range would slow down here. Every 12 s of audio the chain is reset and fed a new burst.
void chainSilentTail (benchmark::State& state)
{
    const double sampleRate = static_cast<double> (state.range (0));
    const ChainParams p;
    Chain chain;
    chain.prepare (sampleRate, p);
    Readout readout;
    // Both counts round down to whole blocks: at 48 kHz the burst is 4800 / 512 = 9 blocks (96 ms)
    // and the tail 576000 / 512 = 1125.
    const int burstBlocks = static_cast<int> (0.1 * sampleRate) / kHostBlock;
    const int tailBlocks = static_cast<int> (12.0 * sampleRate) / kHostBlock;
    const Stereo burst = noise (kHostBlock);
    Stereo io{ std::vector<float> (kHostBlock), std::vector<float> (kHostBlock) };

    auto feedBurst = [&]
    {
        chain.reset (p);
        for (int b = 0; b < burstBlocks; ++b)
        {
            io = burst;
            chain.process (io.left.data(), io.right.data(), io.right.data(), kHostBlock, p, readout, nullptr, nullptr);
        }
    };

    feedBurst();
    int blocks = 0;
    for (auto _ : state)
    {
        // The comparison sees the number of silent blocks already run since the burst.
        if (blocks++ == tailBlocks)
        {
            // Keeps the reset and the loud blocks out of the measured time.
            state.PauseTiming();
            feedBurst();
            // This iteration goes on to run the first silent block of the new tail, so the count
            // restarts at 1, not 0.
            blocks = 1;
            state.ResumeTiming();
        }
        std::fill (io.left.begin(), io.left.end(), 0.0f);
        std::fill (io.right.begin(), io.right.end(), 0.0f);
        chain.process (io.left.data(), io.right.data(), io.right.data(), kHostBlock, p, readout, nullptr, nullptr);
        benchmark::DoNotOptimize (io.left.data());
        benchmark::ClobberMemory();
    }
    setRate (state, sampleRate, "silent tail plate");
}
} // namespace

BENCHMARK (chainMode)->ArgsProduct ({ { 0, 1, 2, 3 }, { 48000, 96000 } })->Unit (benchmark::kMicrosecond);
BENCHMARK (chainHeavy)->Arg (48000)->Arg (96000)->Unit (benchmark::kMicrosecond);
// The longer minimum time lets the run reach the quiet end of the tail: at 20 times real time, 3 s
// cover 60 s of audio, or five tails.
BENCHMARK (chainSilentTail)->Arg (48000)->Arg (96000)->MinTime (3.0)->Unit (benchmark::kMicrosecond);
