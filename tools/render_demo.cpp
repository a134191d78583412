// Renders a 50 ms noise burst through each reverb engine at 48 kHz and prints what came out.
#include "dsp/space/engines/PrepareEngine.h"
#include "dsp/space/engines/Tank.h"
#include "dsp/space/engines/Wander.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
using namespace vendrel::space::engines;

constexpr double kSampleRate = 48000.0;
constexpr int kBlock = 256;
constexpr int kBurst = 2400; // 50 ms
constexpr int kLength = static_cast<int> (8.0 * kSampleRate);
constexpr int kWindow = 480;  // 10 ms envelope windows
constexpr double kLoop = 0.5; // a fixed loop gain: about two seconds for the plates

const char* const kNames[] = { "plate",    "plate + onset", "plate + motion", "plate + onset + motion", "hall",
                               "ambience", "room" };

double db (double x)
{
    return 20.0 * std::log10 (std::max (x, 1.0e-30));
}
} // namespace

int main()
{
    std::vector<float> inL (kLength), inR (kLength), outL (kLength), outR (kLength);
    std::uint32_t seed = 2024u;
    for (int i = 0; i < kBurst; ++i)
    {
        seed = xorshift32 (seed);
        inL[static_cast<size_t> (i)] = static_cast<float> (unitOf (seed) - 0.5);
        seed = xorshift32 (seed);
        inR[static_cast<size_t> (i)] = static_cast<float> (unitOf (seed) - 0.5);
    }

    std::printf ("%-24s %10s %14s %12s\n", "engine", "peak dBFS", "tail to -60 dB", "L/R corr.");
    for (int engine = 0; engine < 7; ++engine)
    {
        Tank tank;
        prepareEngine (tank, engine, kSampleRate);
        tank.setKnobs (Knobs{}, kLoop);
        for (int o = 0; o < kLength; o += kBlock)
            tank.run (&inL[static_cast<size_t> (o)], &inR[static_cast<size_t> (o)], &outL[static_cast<size_t> (o)],
                      &outR[static_cast<size_t> (o)], std::min (kBlock, kLength - o));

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
        for (size_t w = 0; w < windows.size(); ++w)
            if (windows[w] > loudest * 1.0e-6) // within 60 dB of the loudest window
                lastLoud = static_cast<int> (w + 1) * kWindow;

        std::printf ("%-24s %10.1f %12.2f s %12.2f\n", kNames[engine], db (peak), (lastLoud - kBurst) / kSampleRate,
                     lr / std::sqrt (std::max (ll * rr, 1.0e-30)));
    }
    std::printf ("(loop gain %.2f for every engine; the decay calibration that sets it per decay time comes later)\n",
                 kLoop);
    return 0;
}
