/*
 * Evaluates the transfer function directly at z = e^(jw); at w = 0 that reduces to |(b0 + b1 + b2)
 * / (1 + a1 + a2)|.
 */
#include "dsp/eq/BiquadCoeffs.h"

#include <cmath>
#include <complex>

namespace vendrel::eq
{
double BiquadCoeffs::magnitude (double w) const noexcept
{
    const std::complex<double> z1 (std::cos (w), -std::sin (w));
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> numerator = b0 + b1 * z1 + b2 * z2;
    const std::complex<double> denominator = 1.0 + a1 * z1 + a2 * z2;
    return std::abs (numerator / denominator);
}
} // namespace vendrel::eq
