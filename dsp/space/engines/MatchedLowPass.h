#pragma once

#include "dsp/core/Flush.h"
#include "dsp/eq/BiquadCoeffs.h"

#include <cmath>

namespace vendrel::space::engines
{
/** Pole pair of a second-order matched low-pass section and its magnitude at the corner. */
struct MatchedPole
{
    double sigma;
    double omega;
    double twoSigma; // 2 sigma, as the design uses it
    double gain;     // |H| at the corner
};

/** The 12 dB per octave section: a Butterworth pole pair, -3 dB at the corner. */
constexpr MatchedPole kLowPass12{ 0.7071135624381276, 0.7070999998699337, 1.4142271248762552, 0.7071 };
/** The two sections of the 24 dB per octave low-pass (a fourth-order Butterworth). */
constexpr MatchedPole kLowPass24a{ 0.9238795327608607, 0.3826834317625651, 1.8477590655217213, 0.5411961 };
constexpr MatchedPole kLowPass24b{ 0.38268342207761896, 0.9238795367724967, 0.7653668441552379, 1.306563 };

/** First-order low-pass matched to its analogue prototype: unity at DC, -3.01 dB at the corner (held to
    [1 Hz, 0.495 fs]) and the analogue magnitude at half the sample rate, where the bilinear transform would force 0. */
eq::BiquadCoeffs matchedLowPass1 (double cornerHz, double sampleRate) noexcept;

/** Second-order section with the pole pair placed by the impulse-invariant map and a one-zero numerator
    chosen for unity at DC and pole.gain at the corner (held to [1 Hz, 0.45 fs]). */
eq::BiquadCoeffs matchedLowPass2 (double cornerHz, double sampleRate, const MatchedPole& pole) noexcept;

/** A matched design with two float states, stepped in transposed direct form. */
struct MatchedSection
{
    eq::BiquadCoeffs coeffs;
    float s1 = 0.0f;
    float s2 = 0.0f;

    /** One sample; products in float. Both states go to 0 together once both are below the flush level. */
    float step (float x) noexcept
    {
        const float out = static_cast<float> (coeffs.b0) * x + s1;
        s1 = static_cast<float> (coeffs.b1) * x - static_cast<float> (coeffs.a1) * out + s2;
        s2 = static_cast<float> (coeffs.b2) * x - static_cast<float> (coeffs.a2) * out;
        if (std::abs (s1) < core::kFlushThreshold && std::abs (s2) < core::kFlushThreshold)
            clear();
        return out;
    }

    void clear() noexcept
    {
        s1 = 0.0f;
        s2 = 0.0f;
    }
};
} // namespace vendrel::space::engines
