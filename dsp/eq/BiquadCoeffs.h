#pragma once

namespace vendrel::eq
{
/** A biquad normalised to a0 = 1. Owners step it themselves; this only evaluates its response. */
struct BiquadCoeffs
{
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;

    /** |H| at w radians per sample (w = 2 pi f / fs). */
    double magnitude (double w) const noexcept;
};
} // namespace vendrel::eq
