#include "dsp/eq/BiquadCoeffs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace vendrel::eq
{
namespace
{
constexpr double kPi = 3.141592653589793;

// The DTFT of the biquad's impulse response, run in direct form: an independent route to |H|.
double impulseMagnitude (const BiquadCoeffs& c, double w)
{
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    std::complex<double> sum;
    for (int n = 0; n < 8192; ++n)
    {
        const double x = n == 0 ? 1.0 : 0.0;
        const double y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        sum += y * std::polar (1.0, -w * n);
    }
    return std::abs (sum);
}

constexpr double kProbeW[] = { 0.0, 0.01, 0.3, 1.0, 2.0, 3.0, kPi };
} // namespace

TEST (BiquadCoeffs, IdentityHasUnitMagnitudeEverywhere)
{
    const BiquadCoeffs identity;
    for (double w : kProbeW)
        EXPECT_DOUBLE_EQ (identity.magnitude (w), 1.0);
    EXPECT_DOUBLE_EQ (identity.magnitude (1234.5), 1.0);
}

TEST (BiquadCoeffs, MagnitudeMatchesTheImpulseResponse)
{
    // A resonant low pass and a notch-like section with a second-order denominator.
    const BiquadCoeffs cases[] = {
        { 0.0200833, 0.0401666, 0.0200833, -1.5610181, 0.6413515 },
        { 0.9, -1.2, 0.9, -1.1, 0.8 },
        { 0.5, 0.25, 0.0, -0.5, 0.0 },
    };
    for (const auto& c : cases)
        for (double w : kProbeW)
        {
            SCOPED_TRACE (w);
            EXPECT_NEAR (c.magnitude (w), impulseMagnitude (c, w), 1e-9);
        }
}

} // namespace vendrel::eq
