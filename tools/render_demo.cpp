// Renders a 50 ms noise burst through the reverb chain, once per engine, at 48 kHz and prints what came out.
#include "dsp/space/engines/Wander.h"
#include "dsp/space/reverb/Chain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
using namespace vendrel::space;

constexpr double kSampleRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kBurst = 2400; // 50 ms
// 384000 samples, which divides evenly into 750 blocks and 800 envelope windows. It also caps the
// tail column at 7.95 s.
constexpr int kLength = static_cast<int> (8.0 * kSampleRate);
constexpr int kWindow = 480; // 10 ms envelope windows

// Indexed by engine number, so the order must match the engines and there must be an entry for
// each one below kEngineCount.
const char* const kNames[] = { "plate",    "plate + onset", "plate + motion", "plate + onset + motion", "hall",
                               "ambience", "room" };

double db (double x)
{
    // The floor keeps silence finite: an input of 0 gives -600 dB instead of minus infinity.
    return 20.0 * std::log10 (std::max (x, 1.0e-30));
}
} // namespace

int main()
{
    std::vector<float> inL (kLength), inR (kLength);
    // The seed must not be zero, since xorshift maps zero to itself. A fixed seed gives every run
    // the same burst.
    std::uint32_t seed = 2024u;
    for (int i = 0; i < kBurst; ++i)
    {
        seed = engines::xorshift32 (seed);
        inL[static_cast<size_t> (i)] = static_cast<float> (engines::unitOf (seed) - 0.5);
        seed = engines::xorshift32 (seed);
        inR[static_cast<size_t> (i)] = static_cast<float> (engines::unitOf (seed) - 0.5);
    }

    reverb::ChainParams p; // defaults: decay 2 s, tone 5000 Hz
    p.mix = 100.0f;
    std::printf ("%-24s %10s %10s %14s %12s\n", "engine", "loop gain", "peak dBFS", "tail to -60 dB", "L/R corr.");
    for (int engine = 0; engine < reverb::kEngineCount; ++engine)
    {
        // Engines 0-3 are variants 0-3 of mode 0; engines 4, 5 and 6 are modes 1, 2 and 3, with
        // the variant held at 3.
        p.mode = engine >= 4 ? static_cast<float> (engine - 3) : 0.0f;
        p.variant = static_cast<float> (std::min (engine, 3));
        reverb::Chain chain;
        chain.solo = 1; // only the engine being shown needs to run
        chain.prepare (kSampleRate, p);

        // Processing overwrites its buffers, so each engine gets a fresh copy of the burst.
        std::vector<float> outL = inL, outR = inR;
        reverb::Readout readout;
        for (int o = 0; o < kLength; o += kBlock)
            chain.process (&outL[static_cast<size_t> (o)], &outR[static_cast<size_t> (o)],
                           &outR[static_cast<size_t> (o)], std::min (kBlock, kLength - o), p, readout, nullptr,
                           nullptr);

        double peak = 0.0, lr = 0.0, ll = 0.0, rr = 0.0, loudest = 0.0;
        int lastLoud = 0;
        std::vector<double> windows;
        for (int w = 0; w + kWindow <= kLength; w += kWindow)
        {
            double energy = 0.0;
            for (int i = w; i < w + kWindow; ++i)
            {
                const double l = outL[static_cast<size_t> (i)], r = outR[static_cast<size_t> (i)];
                peak = std::max ({ peak, std::abs (l), std::abs (r) });
                energy += l * l + r * r;
                lr += l * r;
                ll += l * l;
                rr += r * r;
            }
            windows.push_back (energy);
            loudest = std::max (loudest, energy);
        }
        // This needs a second pass because the loudest window is known only once all are summed.
        // The last match wins: window 299 sets lastLoud to 144000, printed as (144000 - 2400) /
        // 48000 = 2.95 s after the burst. Silent output matches nothing and prints -0.05 s.
        for (size_t w = 0; w < windows.size(); ++w)
            if (windows[w] > loudest * 1.0e-6) // within 60 dB of the loudest window
                lastLoud = static_cast<int> (w + 1) * kWindow;

        // The correlation is +1 for identical channels and -1 for inverted ones; the floor under
        // the root makes silence print 0 rather than NaN.
        std::printf ("%-24s %10.4f %10.1f %12.2f s %12.2f\n", kNames[engine], reverb::Chain::coeffOf (engine, p),
                     db (peak), (lastLoud - kBurst) / kSampleRate, lr / std::sqrt (std::max (ll * rr, 1.0e-30)));
    }
    std::printf ("(decay setting %.1f s, tone %.0f Hz, mix 100 %%)\n", p.decay, p.tone);
    return 0;
}
