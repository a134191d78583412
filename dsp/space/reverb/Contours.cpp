#include "dsp/space/reverb/Contours.h"

#include "dsp/space/engines/PrepareEngine.h"
#include "dsp/space/engines/Tank.h"
#include "dsp/space/reverb/Curves.h"
#include "dsp/space/reverb/KnobTone.h"
#include "dsp/space/reverb/LoopCoefficient.h"

#include <algorithm>
#include <cmath>

namespace vendrel::space::reverb::contours
{
namespace
{
constexpr double kPi = 3.141592653589793;
constexpr double kLn10 = 2.302585092994046;
constexpr double kMaxLoopGain = 0.9700000286102295; // the engine's clamp, 0.97 in single precision
constexpr double kTwo = 2.0000000000000004;         // sqrt 2 squared, as the shelf design gets it
constexpr int kBands = 48;

bool isPlate (int engine) noexcept
{
    return engine < 4;
}

// The damping pole the engine sets for a knob tone.
double dampingPoleOf (int engine, double knob, double sampleRate) noexcept
{
    return engines::Tank::dampingPole (engines::shapeOf (engine), knob, sampleRate);
}

double bandCentre (int i) noexcept
{
    return 500.0 + (i + 0.5) * 1500.0 / kBands;
}

// Passes until the band-summed energy falls to target times its start: doubling, then 60 bisections.
double passesTo (double fraction, const double* weight, const double* loss, double total) noexcept
{
    const auto energyAfter = [&] (double n)
    {
        double e = 0.0;
        for (int i = 0; i < kBands; ++i)
            e += weight[i] * std::pow (10.0, loss[i] * n / 10.0);
        return e;
    };
    const double target = fraction * total;
    double hi = 1.0;
    while (hi < 10000000.0 && energyAfter (hi) > target)
        hi *= 2.0;
    double lo = 0.0;
    for (int step = 0; step < 60; ++step)
    {
        const double mid = 0.5 * (lo + hi);
        if (energyAfter (mid) > target)
            lo = mid;
        else
            hi = mid;
    }
    return 0.5 * (lo + hi);
}
} // namespace

Loop loopOf (const ChainParams& params, double sampleRate) noexcept
{
    const int engine = activeEngine (params);
    const double knob = knobTone (engine, params.tone);

    Loop loop;
    loop.sampleRate = sampleRate;
    loop.loopGain = std::clamp (loopCoefficient (engine, params), 0.0, kMaxLoopGain);
    loop.dampingPole = dampingPoleOf (engine, knob, sampleRate);

    const double b = std::clamp (static_cast<double> (params.bass), 0.5, 2.0);
    loop.bassOn = b != 1.0;
    loop.shelfDb = std::clamp (20.0 * std::log10 (std::max (1.0e-6, loop.loopGain)) * (2.0 / b - 2.0), -24.0, 24.0);
    return loop;
}

double passLossDb (const Loop& loop, double hz) noexcept
{
    const double sr = loop.sampleRate;
    const double f = hz < 1.0 ? 1.0 : std::min (0.4999 * sr, hz);
    const double w = 2.0 * kPi * f / sr;
    const double p = loop.dampingPole;

    double loss = 80.0 * std::log10 (std::max (1.0e-9, loop.loopGain))
                  + 20.0 * std::log10 ((1.0 - p) * (1.0 - p) / (p * p - 2.0 * p * std::cos (w) + 1.0));
    if (loop.bassOn)
    {
        // Squared magnitude of one trapezoidal low shelf at 250 Hz, times two shelves, in dB.
        const double a = std::pow (10.0, loop.shelfDb / 40.0);
        const double g = std::tan (kPi * std::min (0.49 * sr, 250.0) / sr) / std::sqrt (a);
        const double t = std::tan (kPi * f / sr) / g;
        const double x = t * t;
        loss += 20.0 * std::log10 (((a * a - x) * (a * a - x) + kTwo * a * a * x) / ((1.0 - x) * (1.0 - x) + kTwo * x));
    }
    return std::min (loss, -1.0e-6);
}

double bandT30Laps (const ChainParams& params, const Loop& loop) noexcept
{
    double weight[kBands], loss[kBands];
    double total = 0.0;
    for (int i = 0; i < kBands; ++i)
    {
        const double fc = bandCentre (i);
        loss[i] = passLossDb (loop, fc);
        // A band's share of the tail: its input power over its power decay rate per pass.
        weight[i] = std::pow (10.0, curves::inputDb (params, loop.sampleRate, fc) / 10.0) / (-loss[i] * kLn10 / 10.0);
        total += weight[i];
    }
    const double t35 = passesTo (0.00031622776601683794, weight, loss, total);
    const double t5 = passesTo (0.31622776601683794, weight, loss, total);
    return 2.0 * (t35 - t5);
}

double midT60 (const ChainParams& params, double sampleRate) noexcept
{
    const Loop loop = loopOf (params, sampleRate);
    const int engine = activeEngine (params);
    const double d =
        std::clamp (static_cast<double> (params.decay), isPlate (engine) ? 0.6 : 0.25, static_cast<double> (10.0f));
    if (isPlate (engine))
        return d;

    // The tables hold the setting down to a knob tone of 2000 Hz / toneScale; a darker tone damps the mid
    // band harder with the same loop gain.
    const double knob = knobTone (engine, params.tone);
    const double reference = std::max (2000.0 / toneScaleOf (engine), knob);
    if (reference == knob)
        return d;

    Loop calibrated = loop;
    calibrated.dampingPole = dampingPoleOf (engine, reference, sampleRate);
    return d * bandT30Laps (params, loop) / bandT30Laps (params, calibrated);
}
} // namespace vendrel::space::reverb::contours
