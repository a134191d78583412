#include "dsp/space/engines/MatchedLowPass.h"

#include <algorithm>
#include <cmath>

namespace vendrel::space::engines
{
namespace
{
constexpr double kPi = 3.141592653589793;
}

eq::BiquadCoeffs matchedLowPass1 (double cornerHz, double sampleRate) noexcept
{
    const double w = std::min (0.495 * sampleRate, std::max (1.0, cornerHz));
    const double n = std::cos (2.0 * kPi * w / sampleRate);
    const double ratio = 0.5 * sampleRate / w;
    const double h = 1.0 / std::sqrt (ratio * ratio + 1.0); // analogue magnitude at fs/2

    const double o = (n + 1.0) / 2.0;
    const double hh = 0.5 * h * h * (1.0 - n);
    const double p = 2.0 * (hh - o) + n;
    const double o2 = o + hh - 0.5;
    const double q = std::sqrt (std::max (0.0, p * p - 4.0 * o2 * o2)) - p;
    const double s = q > 1.0e-12 ? 2.0 * o2 / q : 0.0;

    eq::BiquadCoeffs c;
    c.b0 = (1.0 - s + (1.0 + s) * h) / 2.0;
    c.b1 = (1.0 - s - (1.0 + s) * h) / 2.0;
    c.b2 = 0.0;
    c.a1 = -s;
    c.a2 = 0.0;
    return c;
}

eq::BiquadCoeffs matchedLowPass2 (double cornerHz, double sampleRate, const MatchedPole& pole) noexcept
{
    // The 1 Hz floor (in both designs) keeps exp (-sigma wc) finite for a nonsensical corner.
    const double wc = 2.0 * kPi * std::min (0.45 * sampleRate, std::max (1.0, cornerHz)) / sampleRate;
    const double a1 = -2.0 * std::exp (-pole.sigma * wc) * std::cos (pole.omega * wc);
    const double a2 = std::exp (-pole.twoSigma * wc);

    // |A|^2 at the corner from the denominator's values at DC (A0) and Nyquist (Api); the numerator
    // b0 + b1 z^-1 with b0 + b1 = A0 then needs (b0 - b1)^2 = X for the gain at the corner.
    const double sinHalf = std::sin (wc / 2.0);
    const double s = sinHalf * sinHalf;
    const double c = 1.0 - s;
    const double a0 = 1.0 + a1 + a2;
    const double api = 1.0 - a1 + a2;
    const double denominatorSq = api * api * s + a0 * a0 * c - 4.0 * a2 * (4.0 * c * s);
    const double x = (pole.gain * pole.gain * denominatorSq - a0 * a0 * c) / s;

    eq::BiquadCoeffs out;
    out.b0 = (a0 + std::sqrt (std::max (0.0, x))) / 2.0;
    out.b1 = a0 - out.b0;
    out.b2 = 0.0;
    out.a1 = a1;
    out.a2 = a2;
    return out;
}

} // namespace vendrel::space::engines
