/*
 * Evaluates filter responses in closed form from the settings, without running audio. One curve
 * multiplies the power gains of the input filters and converts the product to dB; the other gives
 * the side level relative to the mid from the width and mono bass settings. Both work from their
 * arguments and constants alone, keeping no state between calls.
 */
#include "dsp/space/reverb/Curves.h"

#include "dsp/space/engines/MatchedLowPass.h"
#include "dsp/space/engines/PrepareEngine.h"
#include "dsp/space/reverb/WidthLaw.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace vendrel::space::reverb::curves
{
namespace
{
constexpr double kPi = 3.141592653589793;
constexpr double kSqrt2 = 1.4142135623730951;

// Corner of the engine's input band limit; 0 for the plates, which have none.
double bandLimitHz (int engine) noexcept
{
    const auto shape = engines::shapeOf (engine);
    return engines::isBandLimited (shape) ? shape.bandLimit * engines::kBandLimitBaseHz : 0.0;
}

double squared (double x) noexcept
{
    return x * x;
}

// Power gain of the front end's low cut at the corner fc, for slope index n (6, 12, 24 dB per octave).
double lowCutPower (int n, double fc, double f, double w, double sr) noexcept
{
    if (n < 1)
    {
        // First-order high-pass; floored at 1 Hz as the engine floors it.
        const double e = std::tan (kPi * std::min (0.45 * sr, std::max (1.0, fc)) / sr);
        const double c = (1.0 - e) / (1.0 + e);
        // The zero at DC blocks 0 Hz, and the leading factor scales the gain to exactly 1 at
        // Nyquist.
        return squared ((c + 1.0) / 2.0) * (2.0 - 2.0 * std::cos (w)) / (c * c - 2.0 * c * std::cos (w) + 1.0);
    }
    // x is the squared ratio of the tangent-warped frequency to the warped corner, so x = 1 at the
    // corner.
    const double x = squared (std::tan (kPi * f / sr) / std::tan (kPi * std::max (1.0, std::min (0.49 * sr, fc)) / sr));
    // q is the section's Q squared, and at x = 1 the power gain equals q: about 0.5, or -3 dB, for
    // 12 dB per octave. The two 24 dB sections give 0.2929 * 1.7071, again about 0.5.
    const auto section = [x] (double q) { return x * x / (squared (1.0 - x) + x / q); };
    if (n == 1)
        return section (0.49999040999999994);
    return section (0.29289321865520995) * section (1.7071068729689998);
}
} // namespace

double inputDb (const ChainParams& params, double sampleRate, double hz) noexcept
{
    const double sr = sampleRate;
    // Stops short of Nyquist, where the tangent in the low cut blows up.
    const double f = std::clamp (hz, 1.0, 0.4999 * sr);
    const double w = 2.0 * kPi * f / sr;
    const int engine = activeEngine (params);

    // Switching the cut off moves its corner to 20 Hz; the filter and its chosen slope still count
    // in the curve.
    const double cut = isOn (params.cuton) ? static_cast<double> (params.lowcut) : 20.0;
    double p = lowCutPower (slopeIndex (params.cutslope), cut, f, w, sr);

    const double limit = bandLimitHz (engine);
    if (limit > 0.0)
        p *= squared (engines::matchedLowPass1 (std::min (0.495 * sr, std::min (0.45 * sr, limit)), sr).magnitude (w));

    if (isOn (params.lpfon))
    {
        // The lower ceiling wins: 19999 Hz at a 48000 Hz rate, but 19845 Hz at 44100.
        const double m = std::min (0.45 * sr, std::min (19999.0, static_cast<double> (params.lpf)));
        switch (slopeIndex (params.lpfslope))
        {
            case 0:
                p *= squared (engines::matchedLowPass1 (std::min (0.495 * sr, m), sr).magnitude (w));
                break;
            case 1:
                p *= squared (engines::matchedLowPass2 (m, sr, engines::kLowPass12).magnitude (w));
                break;
            default:
                p *= squared (engines::matchedLowPass2 (m, sr, engines::kLowPass24a).magnitude (w)
                              * engines::matchedLowPass2 (m, sr, engines::kLowPass24b).magnitude (w));
                break;
        }
    }
    // The floor turns a power of zero into -300 dB instead of minus infinity.
    return 10.0 * std::log10 (std::max (1.0e-30, p));
}

double sideLineDb (const ChainParams& params, double sampleRate, double hz) noexcept
{
    const float width = std::clamp (params.width / 100.0f, 0.0f, 1.0f);
    // Written as a negated test so that a NaN width also returns minus infinity.
    if (! (width > 0.0f))
        return -std::numeric_limits<double>::infinity();

    // Widths above 100 % were clamped to 1 and so read 0 dB; 50 % reads about -6 dB.
    double level = 20.0 * std::log10 (static_cast<double> (width));
    if (isOn (params.monoon))
    {
        // Mono bass keeps only the Linkwitz-Riley high band of the side, and the line is drawn against the mid,
        // which the width stage's low-band factor lifts by h below the crossover.
        const float rho = detail::kRho[activeEngine (params)];
        const float norm = widthNorm (width, rho);
        const double h = std::sqrt (2.0 / (1.0 + static_cast<double> (rho))) / static_cast<double> (norm);
        const double sr = sampleRate;
        const double fx = params.monobass < 20.0f ? 20.0 : std::min (0.45 * sr, static_cast<double> (params.monobass));
        // o is the warped frequency over the warped crossover. At o = 1 the high band's gain is o4
        // / (1 + o4) = 0.5, about -6 dB.
        const double o = std::tan (kPi * std::min (0.4999 * sr, hz) / sr) / std::tan (kPi * fx / sr);
        const double o4 = squared (squared (o));
        const std::complex<double> d (1.0 - o * o, kSqrt2 * o);
        const std::complex<double> d2 = d * d;
        const std::complex<double> lp = 1.0 / d2, hp = o4 / d2;
        // The mid's bands must be summed as complex values because their phases matter; with h = 1
        // the sum has magnitude 1 at every frequency, leaving only the side's high-pass loss.
        level += 20.0 * std::log10 (std::max (1.0e-30, o4 / (1.0 + o4))) - 20.0 * std::log10 (std::abs (h * lp + hp));
    }
    return level;
}
} // namespace vendrel::space::reverb::curves
