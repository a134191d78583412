/*
 * Drives DeEsser through process() and reads its public gainReductionDb and band.levelDb beside
 * the audio, which is rewritten in place. The usual path is prepared(), which sets the parameters
 * before prepare(), then seeded noise or a sine sent one sample per call. Expected results come
 * from the cut law worked out in numbers or from a second run on matching input, compared exactly.
 * Level, gain and the position in the update cycle carry over between calls, so runs that are
 * compared must start from a fresh or reset instance.
 */
#include "dsp/deesser/DeEsser.h"
#include "dsp/space/engines/Wander.h"
#include "tests/support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace vendrel::deesser
{
namespace
{
constexpr double kRate = 48000.0;
constexpr double kPi = 3.141592653589793;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The chain's settings: ratio 4, knee 6 dB, attack 1 ms, release 80 ms.
DeEsserParams chainLike (double centreHz, double thresholdDb, double rangeDb, double ratio = 4.0)
{
    return { centreHz, 1.5, thresholdDb, ratio, 6.0, rangeDb, 1.0, 80.0 };
}

DeEsser prepared (const DeEsserParams& p, int channels = 1)
{
    DeEsser d;
    d.setParams (p);
    // EXPECT rather than ASSERT, because ASSERT's bare return does not compile in a function that
    // returns a value.
    EXPECT_TRUE (d.prepare (kRate, 256, channels));
    return d;
}

std::vector<float> sine (double hz, double amplitude, int n)
{
    std::vector<float> x (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
        x[static_cast<size_t> (i)] = static_cast<float> (amplitude * std::sin (2.0 * kPi * hz * i / kRate));
    return x;
}

// Seeded white noise in [-amplitude, amplitude).
std::vector<float> noise (double amplitude, int n, std::uint32_t seed = 0x9e3779b9u)
{
    std::vector<float> x (static_cast<size_t> (n));
    for (auto& v : x)
    {
        // An xorshift generator that reaches zero stays there, so the seed must not be zero.
        // unitOf() supplies the [0, 1) value that is stretched to [-1, 1) below.
        seed = space::engines::xorshift32 (seed);
        v = static_cast<float> (amplitude * (2.0 * space::engines::unitOf (seed) - 1.0));
    }
    return x;
}

// As the reverb runs it: one channel, one sample per call.
void runPerSample (DeEsser& d, std::vector<float>& x)
{
    for (auto& v : x)
    {
        float* channel[] = { &v };
        // A failed ASSERT returns from this helper only; the calling test carries on with a partly
        // processed buffer.
        ASSERT_TRUE (d.process (channel, 1, 1));
    }
}

// Needs from < x.size(): at equality this is 0 / 0, and beyond it the unsigned subtraction wraps.
double rms (const std::vector<float>& x, size_t from)
{
    double sum = 0.0;
    for (size_t i = from; i < x.size(); ++i)
        sum += double (x[i]) * x[i];
    return std::sqrt (sum / double (x.size() - from));
}
} // namespace

TEST (DeEsser, CutsTheSibilantBandByItsLaw)
{
    struct Case
    {
        const char* name;
        // At the threshold the knee counts (0 + 3)^2 / 12 = 0.75 dB of overshoot, and 4:1 removes
        // three quarters of it: -0.5625. At 10 dB over, past the 3 dB half knee, the whole
        // overshoot counts: -0.75 x 10 = -7.5.
        double overDb, rangeDb, ratio, expectedDb;
    };
    // The law: -(1 - 1/ratio) x overshoot, a 6 dB knee around the threshold, no deeper than the range.
    const Case cases[] = {
        { "10 dB over at 4:1", 10.0, 24.0, 4.0, -7.5 },
        { "20 dB over at 2:1", 20.0, 24.0, 2.0, -10.0 },
        { "at the threshold, in the knee", 0.0, 24.0, 4.0, -0.5625 },
        { "range caps the cut", 10.0, 5.0, 4.0, -5.0 },
        { "range 0", 10.0, 0.0, 4.0, 0.0 },
        { "ratio 1", 10.0, 24.0, 1.0, 0.0 },
        { "ratio below 1 counts as 1", 10.0, 24.0, 0.5, 0.0 },
    };
    constexpr double centre = 7000.0;
    // For 10 dB over, the sine peaks at 1.414 x 10^(-20/20) = 0.1414, so its RMS is 0.1, or -20
    // dB.
    constexpr double threshold = -30.0;
    constexpr int n = 14400; // 300 ms: the cut settles within a few attack times
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DeEsser d = prepared (chainLike (centre, threshold, c.rangeDb, c.ratio));
        // The detector is unity at the centre and measures power, so a sine reads at its RMS level.
        const std::vector<float> in =
            sine (centre, std::sqrt (2.0) * std::pow (10.0, (threshold + c.overDb) / 20.0), n);
        // process() overwrites its buffer, so the input is kept for the RMS ratio. That ratio
        // starts at n / 2, 150 ms in, to leave the attack out.
        std::vector<float> out = in;
        runPerSample (d, out);

        EXPECT_NEAR (d.band.levelDb, threshold + c.overDb, 0.05);
        // The power envelope ripples at twice the sine; 0.05 dB covers what is left of it after the smoother.
        EXPECT_NEAR (d.gainReductionDb, c.expectedDb, 0.05);
        // And the bell really cuts the centre by that much.
        EXPECT_NEAR (20.0 * std::log10 (rms (out, n / 2) / rms (in, n / 2)), c.expectedDb, 0.1);
    }
}

TEST (DeEsser, LeavesTheSignalBitIdenticalBelowTheThreshold)
{
    // Broadband noise whose sibilant band stays more than half a knee under the threshold.
    DeEsser d = prepared (chainLike (7000.0, -30.0, 12.0));
    // Uniform noise of amplitude 0.02 has an RMS of 0.02 / sqrt(3), near -38.75 dB over the whole
    // spectrum, and the band holds only part of that.
    const std::vector<float> in = noise (0.02, 9600);
    std::vector<float> out = in;
    runPerSample (d, out);

    EXPECT_LT (d.band.levelDb, -33.0);
    EXPECT_GT (d.band.levelDb, -60.0); // the detector does hear it
    EXPECT_EQ (d.gainReductionDb, 0.0f);
    // Comparing bytes is stricter than comparing floats, since it tells -0.0 from 0.0. An idle
    // bell must therefore add nothing at all, not even rounding.
    EXPECT_EQ (std::memcmp (in.data(), out.data(), in.size() * sizeof (float)), 0);
}

TEST (DeEsser, GainMovesEverySixteenSamplesWhileTheLevelMovesEverySample)
{
    DeEsser d = prepared (chainLike (7000.0, -40.0, 12.0));
    std::vector<float> x = sine (7000.0, 0.5, 320);
    float previousGr = d.gainReductionDb;
    float previousLevel = d.band.levelDb;
    // The 320 samples hold 20 redesigns, at i = 0, 16, ..., 304. The first finds the level at its
    // floor and cannot start a cut, so the test asks for only half of them to move the gain.
    int grChanges = 0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        SCOPED_TRACE (i);
        float* channel[] = { &x[i] };
        d.process (channel, 1, 1);
        if (i % 16 == 0)
            grChanges += d.gainReductionDb != previousGr;
        else
            EXPECT_EQ (d.gainReductionDb, previousGr);
        // The sine starts at 0, so only the first sample leaves the level at its floor.
        EXPECT_TRUE (i == 0 || d.band.levelDb != previousLevel);
        previousGr = d.gainReductionDb;
        previousLevel = d.band.levelDb;
    }
    EXPECT_GE (grChanges, 10);
}

TEST (DeEsser, InstantTimesFollowTheComputerAtEachRedesign)
{
    auto p = chainLike (6000.0, -30.0, 12.0);
    // With no attack or release there is no smoothing, so the gain at a redesign must be the law's
    // own answer rather than a step towards it.
    p.attackMs = 0.0;
    p.releaseMs = 0.0;
    DeEsser d = prepared (p);
    const dynamics::GainComputer law{ p.threshold, p.ratio, p.knee, p.range };

    std::vector<float> x = sine (6000.0, 0.3, 2048);
    for (size_t i = 0; i < x.size(); ++i)
    {
        float* channel[] = { &x[i] };
        d.process (channel, 1, 1);
        if (i % 16 == 0)
        {
            SCOPED_TRACE (i);
            // Exact equality holds only if the redesign reads the level after this sample has been
            // added to it. Computing the gain before updating the detector would leave it one
            // sample behind.
            EXPECT_EQ (d.gainReductionDb, static_cast<float> (law.deltaDb (d.band.levelDb)));
        }
    }
    // Rules out a pass in which both sides stayed at zero throughout.
    EXPECT_LT (d.gainReductionDb, -5.0f);
}

TEST (DeEsser, ResetReproducesTheOutputBitForBit)
{
    const auto p = chainLike (7000.0, -40.0, 12.0);
    const std::vector<float> in = noise (0.5, 4805); // stops mid-way through an update cycle

    DeEsser d = prepared (p);
    std::vector<float> first = in;
    runPerSample (d, first);
    // A cut must be running here, or the reset checks below would have no gain to clear.
    ASSERT_LT (d.gainReductionDb, -1.0f);

    // 4805 = 300 x 16 + 5, so the update counter stands five samples into a cycle. reset() has to
    // rewind it along with the filter and detector states, or the second run would redesign on
    // shifted samples.
    d.reset();
    EXPECT_EQ (d.gainReductionDb, 0.0f);
    EXPECT_EQ (d.band.levelDb, -180.0f);
    std::vector<float> second = in;
    runPerSample (d, second);

    DeEsser other = prepared (p);
    std::vector<float> third = in;
    runPerSample (other, third);

    EXPECT_EQ (std::memcmp (first.data(), second.data(), in.size() * sizeof (float)), 0);
    EXPECT_EQ (std::memcmp (first.data(), third.data(), in.size() * sizeof (float)), 0);
}

TEST (DeEsser, NonFiniteCentreAndQFallBackToTheirDefaults)
{
    const std::vector<float> in = noise (0.5, 2400);
    auto reference = chainLike (7000.0, -40.0, 12.0);
    // The bad values below replace both centre and Q, so the reference must hold the defaults
    // themselves: 7000 Hz and 2.0, not the 1.5 from chainLike().
    reference.q = 2.0;
    DeEsser a = prepared (reference);
    std::vector<float> expected = in;
    runPerSample (a, expected);

    for (double bad : { kNaN, kInf, -kInf })
    {
        SCOPED_TRACE (bad);
        auto p = reference;
        p.frequency = bad;
        p.q = bad;
        DeEsser b = prepared (p);
        std::vector<float> out = in;
        runPerSample (b, out);
        EXPECT_EQ (std::memcmp (expected.data(), out.data(), in.size() * sizeof (float)), 0);
    }
}

TEST (DeEsser, HostileSettingsKeepEverythingFinite)
{
    struct Case
    {
        const char* name;
        DeEsserParams p;
    };
    const Case cases[] = {
        { "zero centre and Q", { 0.0, 0.0, -40.0, 4.0, 6.0, 12.0, 1.0, 80.0 } },
        { "centre far above Nyquist, huge Q", { 1.0e9, 1.0e9, -40.0, 4.0, 6.0, 12.0, 1.0, 80.0 } },
        { "negative centre and Q", { -100.0, -3.0, -40.0, 4.0, 6.0, 12.0, 1.0, 80.0 } },
        { "threshold far below, huge range", { 7000.0, 2.0, -1.0e6, 1.0e9, 6.0, 1.0e9, 1.0, 80.0 } },
        { "infinite threshold, ratio, range", { 7000.0, 2.0, -kInf, kInf, kInf, kInf, 1.0, 80.0 } },
        { "NaN everything", { kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN } },
        { "negative and infinite times", { 7000.0, 2.0, -40.0, 4.0, -6.0, -12.0, -1.0, kInf } },
        { "enormous times", { 7000.0, 2.0, -40.0, 4.0, 6.0, 24.0, 1.0e300, 1.0e300 } },
    };
    std::vector<float> in = noise (1.0, 4096);
    in[3000] = 1.0f; // an impulse after the noise has set the cut
    // The silent tail leaves only the filter's own ringing, which would grow instead of fading if
    // a setting gave an unstable design.
    std::fill (in.begin() + 3001, in.end(), 0.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DeEsser d = prepared (c.p);
        std::vector<float> out = in;
        runPerSample (d, out);
        for (float v : out)
            ASSERT_TRUE (std::isfinite (v));
        EXPECT_TRUE (std::isfinite (d.band.levelDb));
        // Both comparisons are false for NaN, so they reject it too. A threshold of -1e6 at a
        // ratio of 1e9 asks for about a million dB of cut and a range of 1e9 does not stop it, so
        // DeEsser itself must limit the gain.
        EXPECT_LE (d.gainReductionDb, 0.0f);
        EXPECT_GE (d.gainReductionDb, -400.0f);
    }
}

TEST (DeEsser, NonFiniteSampleIsHeardAsSilenceByTheDetectorAndClearedAfterTheCall)
{
    const auto p = chainLike (7000.0, -40.0, 12.0);
    DeEsser poisoned = prepared (p);
    DeEsser clean = prepared (p);
    std::vector<float> in = noise (0.5, 2000);
    std::vector<float> a = in, b = in;
    // The twin gets 0.0f at the same index, so the two levels can agree only if the detector reads
    // the NaN as silence.
    a[500] = std::numeric_limits<float>::quiet_NaN();
    b[500] = 0.0f;
    for (size_t i = 0; i < in.size(); ++i)
    {
        float* ca[] = { &a[i] };
        float* cb[] = { &b[i] };
        poisoned.process (ca, 1, 1);
        clean.process (cb, 1, 1);
        ASSERT_EQ (poisoned.band.levelDb, clean.band.levelDb);
        ASSERT_EQ (poisoned.gainReductionDb, clean.gainReductionDb);
        // Sample 500 may carry the NaN out. From 501 on the output must be finite, so the bell's
        // states have to be cleared by the end of that one-sample call.
        ASSERT_TRUE (i == 500 || std::isfinite (a[i])) << i;
    }
}

TEST (DeEsser, RefusesWhatItWasNotPreparedFor)
{
    DeEsser unprepared;
    float sample = 0.25f;
    float* channel[] = { &sample, &sample };
    EXPECT_FALSE (unprepared.process (channel, 1, 1));

    // A failed prepare() must leave the instance refusing audio, just like one that was never
    // prepared.
    for (int channels : { 0, 17, -1 })
    {
        SCOPED_TRACE (channels);
        DeEsser d;
        EXPECT_FALSE (d.prepare (kRate, 256, channels));
        EXPECT_FALSE (d.process (channel, 1, 1));
    }

    // The 0.25 sample lies far above a -90 dB threshold, so a refused call that still ran would
    // show in the level. Zero frames is a valid call that changes nothing, while a negative count
    // is an error.
    DeEsser mono = prepared (chainLike (7000.0, -90.0, 12.0));
    EXPECT_FALSE (mono.process (channel, 2, 1));
    EXPECT_FALSE (mono.process (channel, 1, -1));
    EXPECT_TRUE (mono.process (channel, 1, 0));
    EXPECT_EQ (sample, 0.25f);
    EXPECT_EQ (mono.band.levelDb, -180.0f);
}

TEST (DeEsser, AllocatesAndLocksNothingOnTheAudioPath)
{
    DeEsser d = prepared (chainLike (7000.0, -40.0, 12.0), 2);
    std::vector<float> left = noise (0.5, 512), right = noise (0.5, 512, 7u);
    float* both[] = { left.data(), right.data() };

    // Created after the vectors and prepare(), whose heap use is not under test.
    testing_support::RealtimeGuard guard;
    d.setParams (chainLike (5000.0, -30.0, 6.0));
    // One stereo call at the full 256 frames given to prepare(), then single-frame calls, so both
    // ways of calling run under the guard.
    d.process (both, 2, 256);
    for (int i = 256; i < 512; ++i)
    {
        float* one[] = { &left[static_cast<size_t> (i)] };
        d.process (one, 1, 1);
    }
    d.reset();
    EXPECT_EQ (guard.allocations(), 0);
    EXPECT_EQ (guard.locks(), 0);
}
} // namespace vendrel::deesser
