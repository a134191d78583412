#include "dsp/stereo/MonoBass.h"
#include "dsp/space/engines/Wander.h"
#include "tests/support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace vendrel::stereo
{
namespace
{
constexpr double kPi = 3.141592653589793;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Stereo
{
    std::vector<float> left, right;

    explicit Stereo (int n) : left (static_cast<size_t> (n)), right (static_cast<size_t> (n)) {}
    size_t size() const { return left.size(); }
    bool operator== (const Stereo& o) const
    {
        return std::memcmp (left.data(), o.left.data(), size() * sizeof (float)) == 0
               && std::memcmp (right.data(), o.right.data(), size() * sizeof (float)) == 0;
    }
};

// Seeded, independent noise on each channel.
Stereo noise (int n, std::uint32_t seed = 0x2545f491u)
{
    Stereo s (n);
    auto next = [&seed]
    {
        seed = space::engines::xorshift32 (seed);
        return static_cast<float> (0.5 * (2.0 * space::engines::unitOf (seed) - 1.0));
    };
    for (size_t i = 0; i < s.size(); ++i)
    {
        s.left[i] = next();
        s.right[i] = next();
    }
    return s;
}

// A pure side signal: L = sin, R = -sin.
Stereo sideSine (double hz, double sampleRate, int n)
{
    Stereo s (n);
    for (size_t i = 0; i < s.size(); ++i)
    {
        s.left[i] = static_cast<float> (0.5 * std::sin (2.0 * kPi * hz * double (i) / sampleRate));
        s.right[i] = -s.left[i];
    }
    return s;
}

bool run (MonoBass& m, Stereo& s, size_t from, size_t count)
{
    float* ch[] = { s.left.data() + from, s.right.data() + from };
    return m.process (ch, 2, static_cast<int> (count));
}

MonoBass prepared (double sampleRate, float lowWidth, float hz = 120.0f)
{
    MonoBass m;
    EXPECT_TRUE (m.prepare (sampleRate, 256, 2));
    m.setFrequency (hz);
    m.setLowWidth (lowWidth);
    return m;
}

double sideRms (const Stereo& s, size_t from)
{
    double sum = 0.0;
    for (size_t i = from; i < s.size(); ++i)
    {
        const double side = 0.5 * (double (s.left[i]) - s.right[i]);
        sum += side * side;
    }
    return std::sqrt (sum / double (s.size() - from));
}
} // namespace

TEST (MonoBass, SwitchedOutStageLeavesAudioBitIdentical)
{
    MonoBass m = prepared (48000.0, 1.0f);
    const Stereo in = noise (4096);
    Stereo out = in;
    for (size_t o = 0; o < out.size(); o += 512)
        ASSERT_TRUE (run (m, out, o, 512));
    EXPECT_TRUE (out == in);
    EXPECT_TRUE (m.crossoverIdle);
}

TEST (MonoBass, SideBelowTheCornerIsScaledByTheLowWidth)
{
    // Linkwitz-Riley bands are in phase, with |low| = 1/(1 + r) and |high| = r/(1 + r) for r = (f/fc)^4,
    // so the side comes out scaled by (w + r)/(1 + r): w below the corner, (1 + w)/2 at it, 1 far above.
    struct Case
    {
        float lowWidth;
        double hz;
    };
    const Case cases[] = { { 0.0f, 40.0 },  { 0.0f, 120.0 },  { 0.0f, 4000.0 }, { 0.5f, 40.0 },
                           { 0.5f, 120.0 }, { 0.5f, 4000.0 }, { 0.25f, 60.0 },  { 0.75f, 240.0 } };
    constexpr double rate = 48000.0;
    constexpr int n = 19200; // 400 ms; the first half lets the crossover settle
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.lowWidth) + " width at " + std::to_string (c.hz) + " Hz");
        MonoBass m = prepared (rate, c.lowWidth, 120.0f);
        const Stereo in = sideSine (c.hz, rate, n);
        Stereo out = in;
        ASSERT_TRUE (run (m, out, 0, out.size()));

        const double r = std::pow (c.hz / 120.0, 4.0);
        const double expectedDb = 20.0 * std::log10 ((c.lowWidth + r) / (1.0 + r));
        const double measuredDb = 20.0 * std::log10 (sideRms (out, n / 2) / sideRms (in, n / 2));
        EXPECT_NEAR (measuredDb, expectedDb, expectedDb < -20.0 ? 0.5 : 0.05);
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_NEAR (out.left[i] + out.right[i], 0.0f, 1e-6f) << "the mid must stay silent, sample " << i;
    }
}

TEST (MonoBass, WidthChangesRampOverTwentyMilliseconds)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        const int length = static_cast<int> (std::floor (0.02 * rate));
        MonoBass m = prepared (rate, 1.0f);

        // An always-mono signal (L = R) must pass untouched through the whole crossfade.
        Stereo in = noise (3 * length + 64);
        in.right = in.left;
        Stereo out = in;
        run (m, out, 0, 1); // no longer fresh: from here on changes ramp

        m.setLowWidth (0.0f);
        for (int k = 1; k <= length; ++k)
        {
            run (m, out, static_cast<size_t> (k), 1);
            const float expected = 1.0f - float (k) / float (length);
            // Summed steps drift by up to a float rounding per step: 1920 x 6e-8 at 96 kHz.
            ASSERT_NEAR (m.lowRamp.current, expected, 1.2e-4f) << k;
            ASSERT_NEAR (m.splitRamp.current, expected, 1.2e-4f) << k;
            ASSERT_EQ (m.lowRamp.remaining, length - k);
        }
        EXPECT_EQ (m.lowRamp.current, 0.0f);
        EXPECT_EQ (m.splitRamp.current, 0.0f);
        EXPECT_FALSE (m.crossoverIdle);

        // Back to full width: the split fades out over the same time, then the crossover is switched out.
        m.setLowWidth (1.0f);
        const size_t back = static_cast<size_t> (length + 1);
        run (m, out, back, static_cast<size_t> (length - 1));
        EXPECT_EQ (m.splitRamp.remaining, 1);
        EXPECT_FALSE (m.crossoverIdle);
        run (m, out, back + static_cast<size_t> (length - 1), 2);
        EXPECT_EQ (m.splitRamp.current, 1.0f);
        EXPECT_TRUE (m.crossoverIdle);

        EXPECT_TRUE (out == in);
    }
}

TEST (MonoBass, SwitchingOutForgetsThePast)
{
    // One stage splits, fades back out and splits again; the other splits only the second time. Once the
    // first is switched out it must be transparent, and from the second split on the two must agree bit
    // for bit: the crossover comes back clean and the clocks never stopped.
    const Stereo in = noise (8000);
    MonoBass once = prepared (48000.0, 1.0f);
    MonoBass twice = prepared (48000.0, 1.0f);
    Stereo a = in, b = in;
    run (twice, a, 0, 100);
    twice.setLowWidth (0.0f);
    run (twice, a, 100, 2000);
    twice.setLowWidth (1.0f);
    run (twice, a, 2100, 1900);
    twice.setLowWidth (0.0f);
    run (twice, a, 4000, 4000);

    run (once, b, 0, 4000);
    once.setLowWidth (0.0f);
    run (once, b, 4000, 4000);

    EXPECT_NE (a.left[2000], in.left[2000]);
    for (size_t i = 2100 + 960; i < 4000; ++i) // 960 samples: the 20 ms fade out of the split
        ASSERT_TRUE (a.left[i] == in.left[i] && a.right[i] == in.right[i]) << i;
    for (size_t i = 4000; i < a.size(); ++i)
        ASSERT_TRUE (a.left[i] == b.left[i] && a.right[i] == b.right[i]) << i;
}

TEST (MonoBass, CornerIsHeldToItsRange)
{
    struct Case
    {
        double rate;
        float requested, expected;
    };
    const Case cases[] = { { 48000.0, 5.0f, 20.0f },
                           { 44100.0, 30000.0f, 19845.0f },
                           { 48000.0, -100.0f, 20.0f },
                           { 48000.0, 250.0f, 250.0f },
                           { 30.0, 1000.0f, 20.0f } }; // 0.45 fs is below the floor: the floor wins
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.requested);
        MonoBass m = prepared (c.rate, 0.0f, c.requested);
        EXPECT_EQ (m.frequency, c.expected);
        EXPECT_EQ (m.xoHz, c.expected); // fresh: applies at once
    }
}

TEST (MonoBass, CornerGlidesEverySixtyFourSamplesOnceRunning)
{
    constexpr double rate = 48000.0;
    MonoBass m = prepared (rate, 0.0f, 120.0f);
    Stereo s = noise (96000);
    run (m, s, 0, 1);
    m.setFrequency (500.0f);
    EXPECT_EQ (m.xoHz, 120.0f);

    // The first move comes on the 64th processed sample, by the 30 ms one-pole sampled every 64 samples.
    const double factor = std::pow (std::exp (-1.0 / (0.03 * rate)), 64.0);
    run (m, s, 1, 62);
    EXPECT_EQ (m.xoHz, 120.0f);
    run (m, s, 63, 1);
    EXPECT_EQ (m.glideHz, 500.0 + (120.0 - 500.0) * factor);
    EXPECT_EQ (m.xoHz, static_cast<float> (m.glideHz));
    run (m, s, 64, 64);
    EXPECT_EQ (m.glideHz, 500.0 + (120.0 - 500.0) * factor * factor);

    // Ten time constants get within 0.02 Hz; well before two seconds the glide lands exactly.
    run (m, s, 128, 14400);
    EXPECT_NEAR (m.xoHz, 500.0f, 0.02f);
    run (m, s, 14528, 96000 - 14528);
    EXPECT_EQ (m.glideHz, 500.0);
    EXPECT_EQ (m.xoHz, 500.0f);
}

TEST (MonoBass, SwitchedOutStageKeepsItsClocksInStepWithARunningOne)
{
    MonoBass out = prepared (48000.0, 1.0f, 100.0f);
    MonoBass running = prepared (48000.0, 0.0f, 100.0f);
    Stereo a = noise (20000), b = noise (20000);
    run (out, a, 0, 1);
    run (running, b, 0, 1);
    out.setFrequency (800.0f);
    running.setFrequency (800.0f);

    const int blocks[] = { 1, 7, 63, 64, 65, 100, 333, 1000, 4096 };
    size_t pos = 1;
    for (int i = 0; pos < a.size(); ++i)
    {
        const size_t n = std::min (a.size() - pos, static_cast<size_t> (blocks[i % 9]));
        run (out, a, pos, n);
        for (size_t k = 0; k < n; ++k)
            run (running, b, pos + k, 1);
        pos += n;
        SCOPED_TRACE (pos);
        ASSERT_EQ (out.glideHz, running.glideHz);
        ASSERT_EQ (out.xoHz, running.xoHz);
        ASSERT_EQ (out.flushCounter, running.flushCounter);
    }
    EXPECT_NEAR (out.xoHz, 800.0f, 0.01f); // 14 time constants
}

namespace
{
// A run with settings changed at fixed sample positions, processed in blocks of blockSize that never
// straddle a change.
Stereo scripted (int blockSize)
{
    struct Change
    {
        size_t at;
        float lowWidth, hz;
    };
    const Change changes[] = { { 0, 1.0f, 120.0f },    { 300, 0.0f, 120.0f },  { 2000, 0.0f, 400.0f },
                               { 2500, 0.5f, 400.0f }, { 5000, 1.0f, 400.0f }, { 5400, 1.0f, 60.0f },
                               { 7000, 0.0f, 60.0f },  { 7500, 1.0f, 2000.0f } };
    MonoBass m;
    m.prepare (48000.0, 256, 2);
    Stereo s = noise (12000);
    for (size_t c = 0; c < std::size (changes); ++c)
    {
        m.setLowWidth (changes[c].lowWidth);
        m.setFrequency (changes[c].hz);
        const size_t end = c + 1 < std::size (changes) ? changes[c + 1].at : s.size();
        for (size_t o = changes[c].at; o < end; o += static_cast<size_t> (blockSize))
            run (m, s, o, std::min (end - o, static_cast<size_t> (blockSize)));
    }
    return s;
}
} // namespace

TEST (MonoBass, BlockSizeDoesNotChangeTheOutput)
{
    const Stereo perSample = scripted (1);
    for (int blockSize : { 2, 17, 64, 256, 1000, 12000 })
    {
        SCOPED_TRACE (blockSize);
        EXPECT_TRUE (scripted (blockSize) == perSample);
    }
}

TEST (MonoBass, ResetReproducesTheOutputBitForBit)
{
    MonoBass m = prepared (48000.0, 0.0f, 150.0f);
    const Stereo in = noise (6000);
    Stereo first = in;
    run (m, first, 0, 3000);
    m.setFrequency (700.0f); // glides, then the reset snaps it back
    run (m, first, 3000, 3000);
    m.setLowWidth (1.0f); // caught mid-ramp by the reset
    Stereo tail = in;
    run (m, tail, 0, 10);

    m.setFrequency (150.0f);
    m.setLowWidth (0.0f);
    m.reset();
    EXPECT_TRUE (m.fresh);
    EXPECT_EQ (m.xoHz, 150.0f);
    Stereo second = in;
    run (m, second, 0, 3000);
    m.setFrequency (700.0f);
    run (m, second, 3000, 3000);
    EXPECT_TRUE (second == first);
}

TEST (MonoBass, NonFiniteSettingsAndSamplesLeaveItSound)
{
    MonoBass m = prepared (48000.0, 0.5f, 200.0f);
    for (float bad : { kNaN, kInf, -kInf })
    {
        m.setLowWidth (bad);
        m.setFrequency (bad);
    }
    EXPECT_EQ (m.lowWidth, 0.5f);
    EXPECT_EQ (m.frequency, 200.0f);
    EXPECT_EQ (m.xoHz, 200.0f);

    // Each bad sample ends a call, as in the reverb's per-sample use: the next call must be clean.
    Stereo s = noise (512);
    s.left[10] = kNaN;
    s.right[20] = kInf;
    run (m, s, 0, 11);
    run (m, s, 11, 10);
    run (m, s, 21, 491);
    for (size_t i = 21; i < s.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (s.left[i])) << i;
        ASSERT_TRUE (std::isfinite (s.right[i])) << i;
    }

    for (double rate : { 0.0, -44100.0, double (kNaN), double (kInf) })
    {
        SCOPED_TRACE (rate);
        MonoBass odd;
        EXPECT_TRUE (odd.prepare (rate, 256, 2));
        EXPECT_EQ (odd.sampleRate, 48000.0);
    }
}

TEST (MonoBass, RefusesWhatItWasNotPreparedFor)
{
    Stereo s = noise (16);
    const Stereo in = s;
    MonoBass unprepared;
    unprepared.setLowWidth (0.0f);
    EXPECT_FALSE (run (unprepared, s, 0, 16));
    for (int channels : { 0, 3, -1 })
    {
        SCOPED_TRACE (channels);
        MonoBass m;
        EXPECT_FALSE (m.prepare (48000.0, 256, channels));
        EXPECT_FALSE (run (m, s, 0, 16));
    }
    MonoBass m = prepared (48000.0, 0.0f);
    float* ch[] = { s.left.data(), s.right.data(), s.left.data() };
    EXPECT_FALSE (m.process (ch, 3, 16));
    EXPECT_FALSE (m.process (ch, 2, -1));
    EXPECT_TRUE (m.process (ch, 2, 0));
    EXPECT_TRUE (m.fresh);
    EXPECT_TRUE (s == in);
}

TEST (MonoBass, AllocatesAndLocksNothingOnTheAudioPath)
{
    MonoBass m = prepared (48000.0, 1.0f);
    Stereo s = noise (2048);

    testing_support::RealtimeGuard guard;
    run (m, s, 0, 512);
    m.setLowWidth (0.0f);
    m.setFrequency (300.0f);
    for (size_t i = 512; i < 1024; ++i)
        run (m, s, i, 1);
    m.skipTime (500);
    m.reset();
    run (m, s, 1024, 1024);
    EXPECT_EQ (guard.allocations(), 0);
    EXPECT_EQ (guard.locks(), 0);
}
} // namespace vendrel::stereo
