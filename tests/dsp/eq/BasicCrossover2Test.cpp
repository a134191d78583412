/*
 * Measures a two-band splitter from the outside. response() sends an impulse through
 * processSample() and evaluates the Fourier sum of both outputs at one frequency, and the tests
 * check the sum of the bands and their level at the split. A second group leaves NaN or tiny
 * values in the filter states and checks what flushDenormals() and healPoison() each clear.
 * response() takes its crossover by value, so every probe starts from the caller's unchanged
 * state.
 */
#include "dsp/eq/BasicCrossover2.h"
#include "dsp/core/SystemMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

namespace vendrel::eq
{
namespace
{
using Crossover = BasicCrossover2<core::SystemMath>;
constexpr double kPi = 3.141592653589793;

struct Bands
{
    // Kept complex because the all-pass test adds the bands, and their relative phase decides
    // whether the sum has unit magnitude.
    std::complex<double> low, high;
};

// Both bands' responses at hz, from the impulse response on channel 0.
Bands response (Crossover xo, double sampleRate, double hz)
{
    const double w = 2.0 * kPi * hz / sampleRate;
    Bands b;
    // The endless response is cut off after 32768 samples, 0.68 s at 48 kHz, long after a 120 Hz
    // split has died away.
    for (int n = 0; n < 32768; ++n)
    {
        float low = 0.0f, high = 0.0f;
        xo.processSample (0, n == 0 ? 1.0f : 0.0f, low, high);
        b.low += static_cast<double> (low) * std::polar (1.0, -w * n);
        b.high += static_cast<double> (high) * std::polar (1.0, -w * n);
    }
    return b;
}

double db (std::complex<double> h)
{
    return 20.0 * std::log10 (std::abs (h));
}

Crossover split (double sampleRate, float hz, int channels)
{
    Crossover xo;
    xo.prepare (sampleRate, channels);
    xo.setFrequency (hz);
    return xo;
}

struct SplitCase
{
    double sampleRate;
    float hz;
};

constexpr SplitCase kSplitCases[] = { { 48000.0, 120.0f }, { 44100.0, 1000.0f }, { 96000.0, 5000.0f } };
constexpr double kProbeHz[] = { 20.0, 60.0, 250.0, 1000.0, 4000.0, 12000.0, 20000.0 };
} // namespace

TEST (BasicCrossover2, BandsSumToAnAllPass)
{
    for (const auto& c : kSplitCases)
    {
        const Crossover xo = split (c.sampleRate, c.hz, 1);
        for (double hz : kProbeHz)
        {
            SCOPED_TRACE (std::to_string (c.hz) + " Hz split, probe " + std::to_string (hz));
            const Bands b = response (xo, c.sampleRate, hz);
            EXPECT_NEAR (db (b.low + b.high), 0.0, 1e-3);
        }
    }
}

TEST (BasicCrossover2, EachBandIsSixDbDownAtTheSplit)
{
    for (const auto& c : kSplitCases)
    {
        SCOPED_TRACE (c.hz);
        const Bands b = response (split (c.sampleRate, c.hz, 1), c.sampleRate, c.hz);
        // 20 log10(0.5) = -6.0206: each band is at half amplitude and, being in phase there, the
        // two add up to 1.
        EXPECT_NEAR (db (b.low), -6.0206, 1e-3);
        EXPECT_NEAR (db (b.high), -6.0206, 1e-3);
        EXPECT_EQ (split (c.sampleRate, c.hz, 1).getFrequency(), c.hz);
    }
}

namespace
{
enum class Cleanup
{
    flush,
    heal
};

void clean (Crossover& xo, Cleanup how)
{
    if (how == Cleanup::flush)
        xo.flushDenormals();
    else
        xo.healPoison();
}

// Feeds x to one channel, then silence, and says whether that channel still rings after clean-up.
bool ringsAfter (Cleanup how, float x)
{
    Crossover xo = split (48000.0, 500.0f, 2);
    float low = 0.0f, high = 0.0f;
    xo.processSample (1, x, low, high);
    clean (xo, how);
    // With zero input, any output can come only from states that outlived the clean-up.
    xo.processSample (1, 0.0f, low, high);
    return low != 0.0f || high != 0.0f;
}
} // namespace

TEST (BasicCrossover2, CleanupClearsAPoisonedChannelAndSparesTheOthers)
{
    for (Cleanup how : { Cleanup::flush, Cleanup::heal })
    {
        SCOPED_TRACE (how == Cleanup::flush ? "flush" : "heal");
        Crossover poisoned = split (48000.0, 500.0f, 2);
        // Copied before any audio, so both start alike and channel 0 gets the same input in each.
        Crossover reference = poisoned;
        float low = 0.0f, high = 0.0f, refLow = 0.0f, refHigh = 0.0f;
        poisoned.processSample (0, 0.5f, low, high);
        reference.processSample (0, 0.5f, refLow, refHigh);
        poisoned.processSample (1, std::numeric_limits<float>::quiet_NaN(), low, high);
        ASSERT_TRUE (std::isnan (low));

        clean (poisoned, how);
        for (int n = 0; n < 16; ++n)
        {
            poisoned.processSample (1, 0.0f, low, high);
            // Exact zero means the poisoned states were set to zero, not merely made finite.
            EXPECT_EQ (low, 0.0f);
            EXPECT_EQ (high, 0.0f);
            poisoned.processSample (0, 0.0f, low, high);
            reference.processSample (0, 0.0f, refLow, refHigh);
            // Bit-equal output shows that channel 0 kept its states while channel 1 was cleared.
            EXPECT_EQ (low, refLow);
            EXPECT_EQ (high, refHigh);
        }
    }
}

TEST (BasicCrossover2, FlushClearsTinyStatesWhileHealKeepsThem)
{
    // An input of 1e-16 leaves states far below the flush threshold, yet normal floats.
    EXPECT_FALSE (ringsAfter (Cleanup::flush, 1.0e-16f));
    // healPoison() goes by whether a state is finite, not by its size, so this one stays.
    EXPECT_TRUE (ringsAfter (Cleanup::heal, 1.0e-16f));
    // Ordinary levels survive both.
    EXPECT_TRUE (ringsAfter (Cleanup::flush, 1.0e-3f));
    EXPECT_TRUE (ringsAfter (Cleanup::heal, 1.0e-3f));
}

} // namespace vendrel::eq
