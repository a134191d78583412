/*
 * Drives the reverb tank of each engine from outside: prepareEngine sets the layout for a sample
 * rate, setKnobs derives the coefficients, and run processes blocks while the tank keeps its state
 * between calls. The first tests read back lengths, taps and coefficients. Later ones render
 * impulses or seeded noise and look at the sound: decay, stereo spread, repeatability, linearity,
 * silence, finite output, in-place use and allocation. The last pins the exact output by hash.
 * Tests that compare two runs on one tank reset or prepare it in between, because history would
 * otherwise leak into the second.
 */
#include "dsp/space/engines/Tank.h"
#include "dsp/space/engines/PrepareEngine.h"
#include "dsp/space/reverb/ChainParams.h"
#include "tests/support/BitHash.h"
#include "tests/support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace vendrel::space::engines
{
namespace
{
using reverb::kEngineCount;

constexpr double kPi = 3.141592653589793;
constexpr int kBlock = 256; // the chain's internal block

// A loop gain that gives the plates a tail of about two seconds.
constexpr double kLoop = 0.5;

struct Stereo
{
    // Both channels must have the same length; render takes the length from the left one alone.
    std::vector<float> left, right;
};

Stereo impulse (int length)
{
    Stereo s{ std::vector<float> (static_cast<size_t> (length)), std::vector<float> (static_cast<size_t> (length)) };
    // The length must be at least 1, as the first sample is written without a check.
    s.left[0] = 1.0f;
    s.right[0] = 1.0f;
    return s;
}

// Seeded white noise for the first burst samples, silence after.
Stereo noiseBurst (int length, int burst, std::uint32_t seed)
{
    Stereo s = impulse (length);
    // The buffers come from impulse(), so its two unit samples have to be cleared, or they would
    // remain when the burst is empty.
    s.left[0] = 0.0f;
    s.right[0] = 0.0f;
    for (int i = 0; i < burst; ++i)
    {
        // The generator advances once per channel, so left and right get different noise, while
        // the same seed repeats the same burst. A unitOf value of 0.75 becomes 0.5. The burst must
        // not be longer than the buffers.
        seed = xorshift32 (seed);
        s.left[static_cast<size_t> (i)] = static_cast<float> (2.0 * unitOf (seed) - 1.0);
        seed = xorshift32 (seed);
        s.right[static_cast<size_t> (i)] = static_cast<float> (2.0 * unitOf (seed) - 1.0);
    }
    return s;
}

Stereo render (Tank& tank, const Stereo& in, int block = kBlock)
{
    const int n = static_cast<int> (in.left.size());
    Stereo out{ std::vector<float> (in.left.size()), std::vector<float> (in.left.size()) };
    for (int o = 0; o < n; o += block)
    {
        // The last call takes what is left: 100 samples in blocks of 37 run as 37, 37 and 26. The
        // tank is not reset here, so a second render carries on from the first.
        const int m = std::min (block, n - o);
        tank.run (in.left.data() + o, in.right.data() + o, out.left.data() + o, out.right.data() + o, m);
    }
    return out;
}

void prepared (Tank& tank, int engine, double sampleRate, const Knobs& knobs, double loop = kLoop)
{
    // The engine and rate come first, since the knobs are turned into coefficients for that
    // layout.
    prepareEngine (tank, engine, sampleRate);
    tank.setKnobs (knobs, loop);
}

Knobs withMod (double mod)
{
    Knobs k;
    k.mod = mod;
    return k;
}

double rms (const std::vector<float>& x, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += static_cast<double> (x[static_cast<size_t> (i)]) * x[static_cast<size_t> (i)];
    // The floor of 1 keeps an empty range from dividing by zero; it then gives 0. Both ends must
    // lie within the vector.
    return std::sqrt (sum / std::max (1, to - from));
}

bool allFinite (const Stereo& s)
{
    for (const auto* channel : { &s.left, &s.right })
        for (float x : *channel)
            if (! std::isfinite (x))
                return false;
    return true;
}

std::string nameOf (int engine, double sampleRate)
{
    return "engine " + std::to_string (engine) + " at " + std::to_string (static_cast<int> (sampleRate)) + " Hz";
}

struct LayoutCase
{
    int engine;
    double sampleRate;
    Tank::Lengths lengths;
    std::array<std::int32_t, 14> taps;
};

// Lengths and taps scale from the 29761 Hz row by rate and size, then round to the nearest sample.
// The first length, 142, becomes 210.4 and so 210 at 44100 Hz, and 229.0 and so 229 at 48000 Hz.
// At size 0.5 it is 114.5, which gives 115.
const LayoutCase kLayoutCases[] = {
    { 0,
      29761.0,
      { 142, 107, 379, 277, 672, 908, 4453, 4217, 1800, 2656, 3720, 3163 },
      { 266, 2974, 1913, 1996, 1990, 187, 1066, 353, 3627, 1228, 2673, 2111, 335, 121 } },
    { 3,
      44100.0,
      { 210, 159, 562, 410, 996, 1345, 6598, 6249, 2667, 3936, 5512, 4687 },
      { 394, 4407, 2835, 2958, 2949, 277, 1580, 523, 5375, 1820, 3961, 3128, 496, 179 } },
    { 1,
      48000.0,
      { 229, 173, 611, 447, 1084, 1464, 7182, 6801, 2903, 4284, 6000, 5101 },
      { 429, 4797, 3085, 3219, 3210, 302, 1719, 569, 5850, 1981, 4311, 3405, 540, 195 } },
    { 5,
      48000.0,
      { 115, 86, 306, 223, 542, 732, 3591, 3401, 1452, 2142, 3000, 2551 }, // ambience: size 0.5
      { 215, 2398, 1543, 1610, 1605, 151, 860, 285, 2925, 990, 2156, 1702, 270, 98 } },
};

struct OnsetCase
{
    double sampleRate;
    std::array<std::int32_t, 8> lengths; // the next prime at or above each length
};

const OnsetCase kOnsetCases[] = {
    { 29761.0, { 23, 31, 47, 67, 97, 131, 191, 269 } },
    { 44100.0, { 31, 47, 67, 97, 137, 191, 277, 397 } },
    { 48000.0, { 37, 53, 71, 101, 149, 211, 307, 433 } },
};
} // namespace

TEST (Tank, ScalesDattorrosLengthsAndTapsToTheRateAndSize)
{
    for (const auto& c : kLayoutCases)
    {
        SCOPED_TRACE (nameOf (c.engine, c.sampleRate));
        Tank tank;
        prepareEngine (tank, c.engine, c.sampleRate);
        EXPECT_EQ (tank.lineLengths(), c.lengths);
        EXPECT_EQ (tank.outputTaps(), c.taps);
    }
}

TEST (Tank, RoundsOnsetLengthsUpToPrimes)
{
    for (const auto& c : kOnsetCases)
    {
        SCOPED_TRACE (c.sampleRate);
        Tank tank;
        prepareEngine (tank, 3, c.sampleRate);
        EXPECT_EQ (tank.onsetLengths(), c.lengths);
    }
    Tank tank;
    prepareEngine (tank, 1, 48000.0);
    // The coefficient is -0.9 at 48 kHz and is raised to the power of the rate ratio elsewhere. At
    // 44.1 kHz the exponent is about 1.088 and the result about -0.892, so the decay per second
    // stays the same.
    EXPECT_FLOAT_EQ (tank.dispersion(), -0.9f);
    // The same tank is prepared a second time, so a value left over from 48 kHz would fail the
    // next check.
    prepareEngine (tank, 1, 44100.0);
    EXPECT_FLOAT_EQ (tank.dispersion(), static_cast<float> (-std::pow (0.9, 48000.0 / 44100.0)));
}

TEST (Tank, SpreadsTheAmbienceSparseTapsOverItsSpan)
{
    Tank tank;
    prepareEngine (tank, 5, 48000.0);
    for (int side = 0; side < 2; ++side)
    {
        const auto& positions = tank.sparsePositions (side);
        ASSERT_EQ (positions.size(), 12u);
        // A stratum is 2880 / 12 = 240 samples wide: tap 0 lies in [291, 531), tap 1 in [531,
        // 771). The half-open bounds keep the taps sorted and distinct.
        for (size_t k = 0; k < positions.size(); ++k)
        {
            // start 3 + 2 * 144 samples of excursion, span 60 ms; one tap per stratum, in order.
            EXPECT_GE (positions[k], 291.0 + 2880.0 * k / 12.0);
            EXPECT_LT (positions[k], 291.0 + 2880.0 * (k + 1) / 12.0);
        }
    }
    EXPECT_NE (tank.sparsePositions (0), tank.sparsePositions (1));

    std::vector<double> positions;
    std::vector<float> gains;
    // Rebuilds the left side directly from its seed, over 291 to 3171 samples. This gives access
    // to the gains and lets the last line check that the prepared tank holds the same positions.
    Tank::sparseTaps (12, 0x51ed270bu + 0x7000u, 291.0, 3171.0, 0.25, 0.3, positions, gains);
    double energy = 0.0, sum = 0.0;
    for (float g : gains)
    {
        energy += static_cast<double> (g) * g;
        // Counts signs, not sizes, so a sum of 0 over twelve taps means six positive and six
        // negative gains.
        sum += g > 0.0f ? 1.0 : -1.0;
    }
    EXPECT_NEAR (energy, 1.0, 1e-6);
    EXPECT_EQ (sum, 0.0); // signs balanced
    EXPECT_EQ (positions, tank.sparsePositions (0));
}

namespace
{
struct CoefficientCase
{
    const char* name;
    int engine;
    double loop;
    double tone;
    float decay, decayDiffusion2;
    double dampingHz; // the damping corner; 0 = the open plate's fixed 0.0005
};

// The loop gain is held to 0 to 0.97, and decay diffusion 2 depends on the engine too: at a loop
// gain of 0.5 the plates listed expect 0.5, the hall 0.3 and the room 0.25. The hall and room rows
// also show that the damping corner can differ from the tone knob.
constexpr CoefficientCase kCoefficientCases[] = {
    { "loop gain above the ceiling", 0, 1.2, 5000.0, 0.97f, 0.5f, 5000.0 },
    { "negative loop gain", 0, -0.1, 5000.0, 0.0f, 0.25f, 5000.0 },
    { "decay diffusion 2 follows the decay", 2, 0.5, 5000.0, 0.5f, 0.5f, 5000.0 },
    { "decay diffusion 2 has a floor", 2, 0.05, 5000.0, 0.05f, 0.25f, 5000.0 },
    { "open plate", 3, 0.5, 20000.0, 0.5f, 0.5f, 0.0 },
    { "hall at its top tone", 4, 0.5, 20000.0, 0.5f, 0.3f, 5400.0 },
    { "hall at its bottom tone", 4, 0.5, 1500.0, 0.5f, 0.3f, 1000.0 },
    { "room at the knee", 6, 0.5, 8889.998046875, 0.5f, 0.25f, 8889.998046875 },
    { "room bends toward 1000 Hz", 6, 0.5, 1500.0, 0.5f, 0.25f, 1000.0 },
};
} // namespace

TEST (Tank, DerivesItsLoopCoefficientsFromTheKnobs)
{
    for (const auto& c : kCoefficientCases)
    {
        SCOPED_TRACE (c.name);
        Tank tank;
        Knobs knobs;
        knobs.tone = c.tone;
        prepared (tank, c.engine, 48000.0, knobs, c.loop);
        const auto& k = tank.coefficients();
        EXPECT_EQ (k.decay, c.decay);
        EXPECT_EQ (k.decayDiffusion2, c.decayDiffusion2);
        // A one-pole coefficient is exp(-2 pi f / rate), so 5000 Hz at 48000 Hz gives about 0.52.
        // The value 0 is a marker for the fixed coefficient and is not put through the formula,
        // which would give 1.
        const float damping =
            c.dampingHz == 0.0 ? 0.0005f : static_cast<float> (std::exp (-2.0 * kPi * c.dampingHz / 48000.0));
        EXPECT_NEAR (k.damping, damping, 1e-6f);
    }
}

TEST (Tank, TurnsAnImpulseIntoAFiniteDecayingStereoTail)
{
    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
        for (int engine = 0; engine < kEngineCount; ++engine)
        {
            SCOPED_TRACE (nameOf (engine, sampleRate));
            Tank tank;
            prepared (tank, engine, sampleRate, Knobs{});
            const auto at = [sampleRate] (double seconds) { return static_cast<int> (seconds * sampleRate); };
            const Stereo out = render (tank, impulse (at (2.5)));

            ASSERT_TRUE (allFinite (out));
            for (const auto* channel : { &out.left, &out.right })
            {
                const double early = rms (*channel, at (0.05), at (0.3));
                const double late = rms (*channel, at (2.2), at (2.5));
                // Without a floor on the early level, a tank that is almost silent could pass the
                // stereo check and say nothing about the tail.
                EXPECT_GT (early, 1e-3);
                EXPECT_LT (late, early * 1e-2); // at least 40 dB down after two seconds at this loop gain
            }
            // Two decorrelated channels, not one signal twice.
            double lr = 0.0, ll = 0.0, rr = 0.0;
            for (int i = at (0.05); i < at (0.3); ++i)
            {
                const double l = out.left[static_cast<size_t> (i)], r = out.right[static_cast<size_t> (i)];
                lr += l * r;
                ll += l * l;
                rr += r * r;
            }
            // The normalised correlation is 1 for identical channels and near 0 for unrelated
            // ones. The absolute value also rejects one channel being the other inverted.
            EXPECT_LT (std::abs (lr) / std::sqrt (ll * rr), 0.6);
        }
}

TEST (Tank, RepeatsItsOutputBitForBitAfterReset)
{
    Knobs knobs = withMod (2.0); // deepest modulation
    knobs.bass = 1.6;
    knobs.lowPass = 9000.0;
    knobs.lowPassSlope = 12;
    const Stereo in = noiseBurst (24000, 2400, 7u);
    for (int engine = 0; engine < kEngineCount; ++engine)
    {
        SCOPED_TRACE (engine);
        Tank tank;
        prepared (tank, engine, 48000.0, knobs);
        const Stereo first = render (tank, in);

        // Fills the lines and moves the modulation on, so that the reset has something to undo.
        render (tank, noiseBurst (9000, 9000, 99u)); // unrelated history
        tank.reset();
        const Stereo again = render (tank, in);
        EXPECT_EQ (again.left, first.left);
        EXPECT_EQ (again.right, first.right);

        // Without the reset the tail of the unrelated input and the walks' progress would show.
        const Stereo noReset = render (tank, in);
        EXPECT_NE (noReset.left, first.left);

        // Nothing depends on how the samples are cut into calls.
        tank.reset();
        // Blocks of 37 do not divide the 256 used before, so state that advanced per call instead
        // of per sample would show up here.
        const Stereo oddBlocks = render (tank, in, 37);
        EXPECT_EQ (oddBlocks.left, first.left);
        EXPECT_EQ (oddBlocks.right, first.right);
    }
}

TEST (Tank, IsLinearAndTimeInvariantWithoutModulation)
{
    constexpr int kLength = 24000;
    // 960 samples is a whole number of 64-sample clean-up cycles, which run on the engine's own clock.
    constexpr int kShift = 960;
    // Modulation has to be off: a moving delay would treat a shifted input differently from the
    // original, and the shift check would fail.
    Knobs early = withMod (0.0);
    early.predelay = 0.0; // one sample
    Knobs late = early;
    // 961 / 48 is about 20.02 ms, or 961 samples at 48 kHz. The early setting still delays by one
    // sample, so the two runs differ by exactly 960.
    late.predelay = (1.0 + kShift) / 48.0;

    const Stereo a = noiseBurst (kLength, 300, 3u);
    const Stereo b = noiseBurst (kLength, 700, 11u);
    Stereo mixed = a;
    for (size_t i = 0; i < mixed.left.size(); ++i)
    {
        // The weights differ in sign and size, so a swapped or missing part cannot cancel out in
        // the comparison.
        mixed.left[i] = 0.5f * a.left[i] - 0.25f * b.left[i];
        mixed.right[i] = 0.5f * a.right[i] - 0.25f * b.right[i];
    }

    for (int engine = 0; engine < kEngineCount; ++engine)
    {
        SCOPED_TRACE (engine);
        Tank tank;
        prepared (tank, engine, 48000.0, early);
        const Stereo ya = render (tank, a);
        tank.reset();
        const Stereo yb = render (tank, b);
        tank.reset();
        const Stereo ymixed = render (tank, mixed);

        double peak = 0.0, error = 0.0;
        for (size_t i = 0; i < ya.left.size(); ++i)
        {
            const double expected = 0.5 * ya.left[i] - 0.25 * yb.left[i];
            peak = std::max (peak, std::abs (expected));
            error = std::max (error, std::abs (ymixed.left[i] - expected));
        }
        // Float rounding and the flushing of tiny states are the only departures from superposition.
        EXPECT_LT (error, peak * 1e-5);

        // Preparing again takes the place of a reset. The exact zeros expected below require that
        // it clears the tail of the previous render.
        prepared (tank, engine, 48000.0, late);
        const Stereo shifted = render (tank, a);
        for (int i = 0; i < kShift; ++i)
            ASSERT_EQ (shifted.left[static_cast<size_t> (i)], 0.0f);
        for (int i = kShift; i < kLength; ++i)
        {
            // Equality is exact because the shift keeps the clean-up cycle in phase: 960 / 64 = 15
            // whole cycles. Another shift could flush tiny states at other moments and change the
            // last bits.
            ASSERT_EQ (shifted.left[static_cast<size_t> (i)], ya.left[static_cast<size_t> (i - kShift)]) << i;
            ASSERT_EQ (shifted.right[static_cast<size_t> (i)], ya.right[static_cast<size_t> (i - kShift)]) << i;
        }
    }
}

TEST (Tank, TailFedSilenceReachesExactZero)
{
    constexpr double kSampleRate = 48000.0;
    for (int engine = 0; engine < kEngineCount; ++engine)
    {
        SCOPED_TRACE (engine);
        Tank tank;
        Knobs knobs;
        knobs.bass = 2.0; // the longest-ringing lows
        prepared (tank, engine, kSampleRate, knobs, 0.3);
        const Stereo out = render (tank, impulse (static_cast<int> (12.0 * kSampleRate)));

        // Stays at -1 if there is no sound at all, which the lower bound then rejects. NaN
        // compares unequal to zero, so it counts as sound and would push the index past the upper
        // bound.
        int lastSound = -1;
        for (size_t i = 0; i < out.left.size(); ++i)
            if (out.left[i] != 0.0f || out.right[i] != 0.0f)
                lastSound = static_cast<int> (i);
        EXPECT_GT (lastSound, static_cast<int> (0.5 * kSampleRate));
        // About 300 dB down the flush level is reached: the last second is exact silence, every line and
        // state flushed to zero.
        EXPECT_LT (lastSound, static_cast<int> (11.0 * kSampleRate));
    }
}

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct ExtremeCase
{
    const char* name;
    Knobs knobs;
    double loop;
};

// The braces fill Knobs by position, so reordering its members would silently change what a row
// tests. The rows go from the edges of the ranges to values far outside them, and then to NaN and
// infinities in both the knobs and the loop gain.
const ExtremeCase kExtremeCases[] = {
    { "ceilings", { 100.0, 20000.0, 20000.0, 1.25, 2.0, 24, 19999.0, 24, 2.0 }, 0.97 },
    { "floors", { 0.0, 20.0, 1500.0, 0.0, 0.0, 6, 20.0, 6, 0.5 }, 0.0 },
    { "beyond the ceilings", { 1.0e9, 1.0e9, 1.0e9, 1.0e9, 1.0e9, 96, 1.0e9, 96, 1.0e9 }, 1.0e9 },
    { "beyond the floors", { -1.0e9, -1.0e9, -1.0e9, -1.0e9, -1.0e9, -96, -1.0e9, -96, -1.0e9 }, -1.0e9 },
    { "corners at a quarter of the rate below zero", { 5.0, -12000.0, 5000.0, 1.0, 1.0, 6, -12000.0, 12, 1.0 }, 0.5 },
    { "not finite", { kNaN, kInf, -kInf, kNaN, kInf, 12, kNaN, 24, kInf }, kNaN },
    { "infinite loop gain", { 10.0, 150.0, 5000.0, 1.0, 1.0, 12, 20000.0, 6, 2.0 }, kInf },
};
} // namespace

TEST (Tank, StaysFiniteAtExtremeSettings)
{
    const Stereo loud = noiseBurst (9600, 9600, 5u);
    for (int engine = 0; engine < kEngineCount; ++engine)
        for (const auto& first : kExtremeCases)
        {
            SCOPED_TRACE (std::to_string (engine) + ", " + first.name);
            Tank tank;
            prepared (tank, engine, 48000.0, first.knobs, first.loop);
            ASSERT_TRUE (allFinite (render (tank, loud)));
            // Moving between extremes exercises the slope crossfades and the bass glide as well.
            for (const auto& next : kExtremeCases)
            {
                // The tank is neither reset nor returned to the first case, so a setting follows
                // the one before it in the table. A NaN that got into a feedback line would keep
                // circulating and show up in these later renders.
                tank.setKnobs (next.knobs, next.loop);
                ASSERT_TRUE (allFinite (render (tank, loud))) << "then " << next.name;
            }
        }
}

TEST (Tank, RunsInPlace)
{
    const Stereo in = noiseBurst (4000, 500, 21u);
    for (int engine = 0; engine < kEngineCount; ++engine)
    {
        SCOPED_TRACE (engine);
        Tank tank;
        prepared (tank, engine, 48000.0, Knobs{});
        const Stereo separate = render (tank, in);

        tank.reset();
        Stereo buffers = in;
        // Inputs and outputs are the same buffers, so a sample must be read before its output is
        // written over it. The single call of 4000 samples must also match the separate render,
        // which was cut into blocks of 256.
        tank.run (buffers.left.data(), buffers.right.data(), buffers.left.data(), buffers.right.data(), 4000);
        EXPECT_EQ (buffers.left, separate.left);
        EXPECT_EQ (buffers.right, separate.right);

        // One buffer as both inputs and the left output.
        tank.reset();
        const Stereo monoSeparate = render (tank, { in.left, in.left });
        tank.reset();
        std::vector<float> mono = in.left;
        std::vector<float> right (mono.size());
        // The left output overwrites the buffer that also feeds the right input. Both input
        // samples therefore have to be fetched before either output is stored.
        tank.run (mono.data(), mono.data(), mono.data(), right.data(), 4000);
        EXPECT_EQ (mono, monoSeparate.left);
        EXPECT_EQ (right, monoSeparate.right);
    }
}

TEST (Tank, AllocatesOnlyInPrepare)
{
    const Stereo in = noiseBurst (3 * kBlock, kBlock, 13u);
    Stereo out = in;
    for (int engine = 0; engine < kEngineCount; ++engine)
    {
        SCOPED_TRACE (engine);
        Tank tank;
        {
            // Shows that the guard does count, so the zeros expected further down mean something.
            // Its scope ends before the second guard starts, which keeps these allocations out of
            // that count.
            testing_support::RealtimeGuard guard;
            prepareEngine (tank, engine, 48000.0);
            EXPECT_GT (guard.allocations(), 0); // the guard sees this thread's allocations
        }

        testing_support::RealtimeGuard guard;
        Knobs knobs;
        for (int step = 0; step < 4; ++step)
        {
            knobs.lowPass = 4000.0 + 1000.0 * step;
            // Steps 0 to 3 give low-pass slopes of 6, 12, 24 and 6 dB, while the cut slopes run
            // 24, 12, 6 and 24. Both filters therefore change slope on the way, and that must not
            // allocate.
            knobs.lowPassSlope = 6 << (step % 3);
            knobs.cutSlope = 24 >> (step % 3);
            knobs.bass = 0.5 + 0.5 * step;
            knobs.mod = 0.5 * step;
            tank.setKnobs (knobs, 0.3 + 0.1 * step);
            tank.run (in.left.data(), in.right.data(), out.left.data(), out.right.data(), 3 * kBlock);
        }
        tank.reset();
        tank.run (in.left.data(), in.right.data(), out.left.data(), out.right.data(), kBlock);
        EXPECT_EQ (guard.allocations(), 0) << "setKnobs, run or reset allocated";
        EXPECT_EQ (guard.locks(), 0) << "setKnobs, run or reset locked";
    }
}

// The exact output of each engine run on its own (as the decay calibration runs it), with default knobs and
// with everything moving: deepest modulation, full density, a 24 dB low-pass, a bass glide and a slope change
// halfway. A change meant to compute the same samples differently must keep every hash.
TEST (Tank, OutputIsPinnedBitForBit)
{
    // Rows are engines; the first column is the default setting and the second the busy one. A
    // change of rounding in a single sample is enough to change a hash.
    constexpr std::uint64_t kPinned[kEngineCount][2] = {
        { 0xd484e43e16ae11a5u, 0x5583576b82402d1cu }, { 0xb91f17bb77b84faau, 0xd42a034aae1afa27u },
        { 0xdf4c72a418c787b6u, 0xab719c1b079f326eu }, { 0x20b4619bd55f0d11u, 0xfb5aedb15ce7671cu },
        { 0xa282b7a0cf5ddda3u, 0x82598df900fee92bu }, { 0xeeaa00b5b809cc78u, 0x15805645bb30dd93u },
        { 0xd31cd15c9c263d7au, 0xfd9f867feac5c133u },
    };
    Knobs busy = withMod (2.0);
    busy.density = 1.25;
    busy.lowPass = 7000.0;
    busy.lowPassSlope = 24;
    busy.bass = 0.5;
    Knobs later = busy;
    later.bass = 1.8;
    later.cutSlope = 24;
    later.lowPassSlope = 6;

    const Stereo in = noiseBurst (28800, 9600, 3u);
    for (int engine = 0; engine < kEngineCount; ++engine)
        for (int setting = 0; setting < 2; ++setting)
        {
            SCOPED_TRACE (std::to_string (engine) + (setting == 0 ? " default" : " busy"));
            Tank tank;
            prepared (tank, engine, 44100.0, setting == 0 ? Knobs{} : busy);
            // The first 14400 samples run in blocks of 37, with a last one of 7. They contain the
            // whole 9600-sample burst, so the second half is fed silence and pins the tail alone.
            const Stereo head = render (
                tank, { { in.left.begin(), in.left.begin() + 14400 }, { in.right.begin(), in.right.begin() + 14400 } },
                37);
            // The knobs change between the halves without a reset, so the glide and the crossfades
            // start on a ringing tank and fall within the hashed output.
            if (setting == 1)
                tank.setKnobs (later, kLoop);
            const Stereo rest = render (
                tank, { { in.left.begin() + 14400, in.left.end() }, { in.right.begin() + 14400, in.right.end() } },
                300);
            std::uint64_t h = testing_support::kBitHashStart;
            // The hash is carried from one channel to the next, so their order counts as well as
            // their samples.
            for (const auto* channel : { &head.left, &head.right, &rest.left, &rest.right })
                h = testing_support::bitHash (*channel, h);
            // On a mismatch the message prints the computed hash in hex, in the form used by the
            // table above.
            EXPECT_EQ (h, kPinned[engine][setting]) << "0x" << std::hex << h;
        }
}
} // namespace vendrel::space::engines
