/*
 * Filters an impulse response to its mid band sample by sample, storing the power, and derives the
 * decay time from it on request. Push the whole response before calling t60, whose backward sums
 * start at the last sample held.
 */
#include "dsp/space/reverb/MidBandDecay.h"

#include <algorithm>

namespace vendrel::space::reverb
{
namespace
{
// Damping k of the two sections of a fourth-order Butterworth: 2 cos (pi/8) and 2 cos (3 pi/8).
constexpr double kButterworth4[2] = { 1.8477590655217213, 0.7653668441552379 };

constexpr double kMinus5Db = 0.31622776601683794;
constexpr double kMinus35Db = 0.00031622776601683794;
} // namespace

MidBandDecay::MidBandDecay (double newSampleRate, std::size_t expectedSamples) : sampleRate (newSampleRate)
{
    for (int i = 0; i < 4; ++i)
    {
        auto& s = sections[static_cast<size_t> (i)];
        s.prepare (sampleRate, 1);
        // Each pair of sections takes both damping values, which together make one fourth-order
        // slope.
        const double k = kButterworth4[i % 2];
        if (i < 2)
            s.design (s.prewarp (std::min (500.0, 0.49 * sampleRate)), k, 1.0, -k, -1.0);
        else
            s.design (s.prewarp (std::min (2000.0, 0.49 * sampleRate)), k, 0.0, 0.0, 1.0);
    }
    power.reserve (expectedSamples);
}

float MidBandDecay::push (float x)
{
    float y = x;
    for (auto& s : sections)
        y = s.processSample (0, y);
    power.push_back (static_cast<double> (y) * static_cast<double> (y));
    return y;
}

double MidBandDecay::t60() const
{
    // Backward sums E[i] = power[i] + ... + power[n-1], built from the quiet end so nothing cancels.
    const auto n = power.size();
    std::vector<double> backward (n + 1, 0.0);
    for (auto i = n; i-- > 0;)
        backward[i] = backward[i + 1] + power[i];
    // The negated test also sends a NaN sum to 0.
    if (! (backward[0] > 0.0))
        return 0.0;

    // Powers are never negative, so the sums cannot rise with i and the first match is the
    // crossing.
    const auto firstAtOrBelow = [&] (double level)
    {
        for (std::size_t i = 0; i < n; ++i)
            if (backward[i] <= level)
                return i;
        return n;
    };
    const double e0 = backward[0];
    const auto i5 = firstAtOrBelow (e0 * kMinus5Db);
    const auto i35 = firstAtOrBelow (e0 * kMinus35Db);
    // The 30 dB span doubled gives 60: crossings at samples 2400 and 38400 at 48 kHz give 2 *
    // 36000 / 48000 = 1.5 s.
    return 2.0 * (static_cast<double> (i35) - static_cast<double> (i5)) / sampleRate;
}
} // namespace vendrel::space::reverb
