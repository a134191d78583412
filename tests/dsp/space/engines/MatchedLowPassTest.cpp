/*
 * Compares the matched low-pass designs with the analogue responses they imitate. The designs are
 * first judged through magnitude(), which takes an angular frequency in radians per sample: at DC,
 * at the corner, at Nyquist and an octave above the corner. The last test then steps a
 * MatchedSection built from such coefficients and checks that the running filter has the response
 * its design promises.
 */
#include "dsp/space/engines/MatchedLowPass.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vendrel::space::engines
{
namespace
{
constexpr double kPi = 3.141592653589793;

double db (double magnitude)
{
    return 20.0 * std::log10 (magnitude);
}

double omega (double hz, double sampleRate)
{
    // Nyquist maps to pi, so 12000 Hz at 48000 Hz gives pi / 2.
    return 2.0 * kPi * hz / sampleRate;
}

struct CornerCase
{
    double sampleRate, cornerHz;
};

constexpr CornerCase kCorners[] = { { 48000.0, 200.0 },
                                    { 44100.0, 3200.4 },
                                    { 48000.0, 10668.0 },
                                    { 96000.0, 19000.0 } };
} // namespace

TEST (MatchedLowPass, FirstOrderIsUnityAtDcThreeDbDownAtTheCornerAndAnalogueAtNyquist)
{
    for (const auto& c : kCorners)
    {
        SCOPED_TRACE (c.cornerHz);
        const auto lp = matchedLowPass1 (c.cornerHz, c.sampleRate);
        EXPECT_NEAR (lp.magnitude (0.0), 1.0, 1e-12);
        EXPECT_NEAR (db (lp.magnitude (omega (c.cornerHz, c.sampleRate))), -3.0103, 1e-3);
        // The analogue one-pole gain at half the sample rate. For 200 Hz at 48000 Hz the ratio is
        // 120, which gives about 0.00833; a bilinear design would give zero there.
        const double analogueAtNyquist = 1.0 / std::sqrt (std::pow (0.5 * c.sampleRate / c.cornerHz, 2.0) + 1.0);
        EXPECT_NEAR (lp.magnitude (kPi), analogueAtNyquist, 1e-9);
    }
}

TEST (MatchedLowPass, SecondOrderSectionsHitTheirCornerGains)
{
    for (const auto& c : kCorners)
    {
        SCOPED_TRACE (c.cornerHz);
        const double w = omega (c.cornerHz, c.sampleRate);
        const auto s12 = matchedLowPass2 (c.cornerHz, c.sampleRate, kLowPass12);
        const auto s24a = matchedLowPass2 (c.cornerHz, c.sampleRate, kLowPass24a);
        const auto s24b = matchedLowPass2 (c.cornerHz, c.sampleRate, kLowPass24b);
        for (const auto* s : { &s12, &s24a, &s24b })
            EXPECT_NEAR (s->magnitude (0.0), 1.0, 1e-9);
        // The tolerance is tight enough to tell 0.7071 from 1 / sqrt(2) = 0.7071068, so the
        // rounded figure is the one expected.
        EXPECT_NEAR (s12.magnitude (w), 0.7071, 1e-6);
        EXPECT_NEAR (s24a.magnitude (w), 0.5411961, 1e-6);
        EXPECT_NEAR (s24b.magnitude (w), 1.306563, 1e-6);
        // Together the 24 dB pair is a Butterworth: -3 dB at the corner, about -24 dB an octave up.
        EXPECT_NEAR (db (s24a.magnitude (w) * s24b.magnitude (w)), -3.0103, 1e-3);
    }
}

TEST (MatchedLowPass, SlopesFollowTheirOrderAnOctaveAbove)
{
    // A 1 kHz corner at 96 kHz sits far below Nyquist, where the matched designs track the analogue ones.
    const double w = omega (2000.0, 96000.0);
    // One octave up, a Butterworth of order n has the gain 1 / sqrt(1 + 2^(2n)): about -12.30 dB
    // for order 2 and -24.10 dB for order 4. The first-order section gives -6.99 dB.
    const double butterworth2 = db (1.0 / std::sqrt (1.0 + std::pow (2.0, 4.0)));
    const double butterworth4 = db (1.0 / std::sqrt (1.0 + std::pow (2.0, 8.0)));
    EXPECT_NEAR (db (matchedLowPass1 (1000.0, 96000.0).magnitude (w)), db (1.0 / std::sqrt (5.0)), 0.1);
    EXPECT_NEAR (db (matchedLowPass2 (1000.0, 96000.0, kLowPass12).magnitude (w)), butterworth2, 0.2);
    EXPECT_NEAR (db (matchedLowPass2 (1000.0, 96000.0, kLowPass24a).magnitude (w)
                     * matchedLowPass2 (1000.0, 96000.0, kLowPass24b).magnitude (w)),
                 butterworth4, 0.3);
}

TEST (MatchedLowPass, SectionStepsTheDesignAndFlushesTinyStates)
{
    // The stepped section's impulse response carries the designed magnitude.
    const auto coeffs = matchedLowPass2 (2000.0, 48000.0, kLowPass12);
    MatchedSection section{ coeffs };
    double re = 0.0, im = 0.0;
    const double w = omega (2000.0, 48000.0);
    for (int n = 0; n < 4096; ++n)
    {
        const double y = section.step (n == 0 ? 1.0f : 0.0f);
        // Accumulates one DFT bin of the impulse response at w. The 4096 samples must outlast the
        // ringing, or the cut tail would show in the sum and the states below would not yet be
        // zero.
        re += y * std::cos (w * n);
        im -= y * std::sin (w * n);
    }
    EXPECT_NEAR (std::hypot (re, im), coeffs.magnitude (w), 1e-5);
    EXPECT_EQ (section.s1, 0.0f); // the decayed tail has been flushed to exact zero
    EXPECT_EQ (section.s2, 0.0f);

    MatchedSection passThrough;
    // A section without coefficients hands its input on unchanged.
    EXPECT_EQ (passThrough.step (0.375f), 0.375f);
}

} // namespace vendrel::space::engines
