/*
 * Sets up and retunes the pre-delay and low cut that tick() runs per sample. prepare() comes
 * first, since set() uses its sample rate to derive delay and coefficients. A new corner redesigns
 * all three slopes together, because tick() runs them all whichever is selected.
 */
#include "dsp/space/engines/Front.h"

#include <algorithm>
#include <cmath>

namespace vendrel::space::engines
{
namespace
{
constexpr double kPi = 3.141592653589793;

// 1/Q of the sections: a 12 dB Butterworth, then the two sections of a fourth-order Butterworth.
constexpr double kCut12K = 1.4142271248762552;
constexpr double kCut24aK = 1.8477590655217213;
constexpr double kCut24bK = 0.7653668441552379;
} // namespace

void Front::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    line.allocate (static_cast<int> (std::ceil (0.1 * sampleRate)) + 10);
    for (auto* s : { &cut12, &cut24a, &cut24b })
        s->prepare (sampleRate, 1);
    // Makes the next set() redesign for the new rate even if the corner is unchanged.
    cachedCut = -1.0;
    slope.prepare (sampleRate);
    slope.settle (2);
    reset();
}

void Front::reset() noexcept
{
    line.clear();
    for (auto* s : { &cut12, &cut24a, &cut24b })
        s->reset();
    hpLastIn = 0.0f;
    hpLastOut = 0.0f;
    slope.settle (slope.target);
}

void Front::set (double predelayMs, double lowCutHz, int slopeDb, bool snap) noexcept
{
    // 10 ms at 48 kHz gives 480 samples. The minimum is one because tick() reads before it pushes:
    // a delay of 0 would fetch the line's oldest sample.
    delay = std::max (1, static_cast<int> (std::round (std::clamp (predelayMs, 0.0, 100.0) * 0.001 * sampleRate)));

    if (lowCutHz != cachedCut)
    {
        cachedCut = lowCutHz;
        cut12.design (cut12.prewarp (lowCutHz), kCut12K, 1.0, -kCut12K, -1.0);
        cut24a.design (cut24a.prewarp (lowCutHz), kCut24aK, 1.0, -kCut24aK, -1.0);
        cut24b.design (cut24b.prewarp (lowCutHz), kCut24bK, 1.0, -kCut24bK, -1.0);
        // Floored at 1 Hz like the sections: a corner at or below -fs/4 would put the pole at infinity.
        const double e = std::tan (kPi * std::min (0.45 * sampleRate, std::max (1.0, lowCutHz)) / sampleRate);
        hpCoefficient = static_cast<float> ((1.0 - e) / (1.0 + e));
    }

    // Slots 1, 2 and 3 stand for 6, 12 and 24 dB; repeating the current target requests no new
    // move.
    const int slot = slopeDb == 6 ? 1 : (slopeDb == 24 ? 3 : 2);
    if (snap)
        slope.settle (slot);
    else if (slot != slope.target)
        slope.moveTo (slot);
}

void Front::flushFilters() noexcept
{
    for (auto* s : { &cut12, &cut24a, &cut24b })
        s->flushDenormals();
}
} // namespace vendrel::space::engines
