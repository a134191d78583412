/*
 * Checks a multi-mode filter's magnitude response, its limits on design inputs and its handling of
 * states. measuredDb() gets the response from the filter's impulse response, while designDb()
 * computes the same figure from the analogue formula, so neither route relies on the other. Where
 * two filters must behave identically, their outputs are compared sample by sample with no
 * tolerance. designed() calls prepare() before setParams(), and both measuredDb() and render()
 * work on copies, so a filter can be reused for several probes.
 */
#include "dsp/eq/BasicSvf.h"
#include "dsp/core/SystemMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace vendrel::eq
{
namespace
{
using Svf = BasicSvf<core::SystemMath>;
constexpr double kPi = 3.141592653589793;

Svf designed (double sampleRate, FilterType type, double hz, double q, double gainDb)
{
    Svf f;
    f.prepare (sampleRate, 1);
    f.setParams (type, hz, q, gainDb);
    return f;
}

// |H| in dB at hz, from the filter's own impulse response (long enough for every corner used here).
double measuredDb (Svf filter, double sampleRate, double hz)
{
    // Clears the copy's states, so only the impulse contributes to the sum.
    filter.reset();
    const double w = 2.0 * kPi * hz / sampleRate;
    std::complex<double> sum;
    for (int n = 0; n < 32768; ++n)
        sum += static_cast<double> (filter.processSample (0, n == 0 ? 1.0f : 0.0f)) * std::polar (1.0, -w * n);
    return 20.0 * std::log10 (std::abs (sum));
}

// The analogue prototype each type promises, read through the bilinear transform prewarped at its corner.
double designDb (FilterType type, double sampleRate, double fc, double q, double gainDb, double hz)
{
    // The bilinear transform squeezes the frequency axis by a tangent, so the analogue frequency
    // is a ratio of tangents. At hz == fc it is exactly 1, which puts the corner where the
    // prototype has it.
    const double omega = std::tan (kPi * hz / sampleRate) / std::tan (kPi * fc / sampleRate);
    const std::complex<double> s (0.0, omega);
    // The square root of the linear gain, hence 40 rather than 20. At the bell's centre s * s + 1
    // vanishes and (a / q) / (1 / (q * a)) leaves a * a, the full gain whatever the Q.
    const double a = std::pow (10.0, gainDb / 40.0);
    std::complex<double> h;
    switch (type)
    {
        case FilterType::LowPass:
            h = 1.0 / (s * s + s / q + 1.0);
            break;
        case FilterType::HighPass:
            h = s * s / (s * s + s / q + 1.0);
            break;
        case FilterType::BandPass:
            h = (s / q) / (s * s + s / q + 1.0);
            break;
        case FilterType::Bell:
            h = (s * s + s * (a / q) + 1.0) / (s * s + s / (q * a) + 1.0);
            break;
        case FilterType::LowShelf:
        {
            // At the corner |H| works out to a, half the gain in dB: 6 for a 12 dB shelf, -4.5 for
            // -9. At 0 Hz it is a * a, the full gain. The damping is fixed by sqrt(2), so q plays
            // no part.
            const std::complex<double> t = s * std::sqrt (a);
            h = (t * t + std::sqrt (2.0) * a * t + a * a) / (t * t + std::sqrt (2.0) * t + 1.0);
            break;
        }
    }
    return 20.0 * std::log10 (std::abs (h));
}

struct ResponseCase
{
    const char* name;
    FilterType type;
    double sampleRate, fc, q, gainDb;
    // For a low or high pass the denominator at the corner is j / q, so |H| equals q: a Q of 4
    // gives 20 log10(4) = 12.0412 dB, and 0.7071 gives -3.0103 dB.
    double atCornerDb; // the promise at the corner itself
};

constexpr ResponseCase kResponseCases[] = {
    { "butterworth low pass", FilterType::LowPass, 48000.0, 1000.0, 0.7071067811865476, 0.0, -3.0103 },
    { "resonant low pass", FilterType::LowPass, 44100.0, 300.0, 4.0, 0.0, 12.0412 },
    { "butterworth high pass", FilterType::HighPass, 48000.0, 150.0, 0.7071067811865476, 0.0, -3.0103 },
    { "band pass", FilterType::BandPass, 96000.0, 7000.0, 2.0, 0.0, 0.0 },
    { "bell boost", FilterType::Bell, 48000.0, 2500.0, 1.0, 6.0, 6.0 },
    { "bell cut", FilterType::Bell, 44100.0, 6000.0, 3.0, -12.0, -12.0 },
    { "low shelf boost", FilterType::LowShelf, 48000.0, 250.0, 0.7, 12.0, 6.0 },
    { "low shelf cut", FilterType::LowShelf, 48000.0, 250.0, 0.7, -9.0, -4.5 },
};

// The highest probe stays below 22050 Hz, half the lowest sample rate in the table, so the
// tangents in designDb() stay positive.
constexpr double kProbeHz[] = { 20.0, 100.0, 440.0, 1000.0, 3150.0, 8000.0, 16000.0 };

std::vector<float> noise (int n)
{
    // The fixed seed gives the same samples on every call, so a failure can be repeated.
    std::mt19937 rng (1234u);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> v (static_cast<size_t> (n));
    for (auto& x : v)
        x = dist (rng);
    return v;
}

std::vector<float> render (Svf filter, const std::vector<float>& input)
{
    std::vector<float> out;
    for (float x : input)
        out.push_back (filter.processSample (0, x));
    return out;
}
} // namespace

TEST (BasicSvf, HitsItsDesignAtTheCorner)
{
    for (const auto& c : kResponseCases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_NEAR (measuredDb (designed (c.sampleRate, c.type, c.fc, c.q, c.gainDb), c.sampleRate, c.fc),
                     c.atCornerDb, 1e-3);
    }
}

TEST (BasicSvf, FollowsItsAnalogueDesignAcrossTheBand)
{
    for (const auto& c : kResponseCases)
    {
        const Svf filter = designed (c.sampleRate, c.type, c.fc, c.q, c.gainDb);
        for (double hz : kProbeHz)
        {
            SCOPED_TRACE (std::string (c.name) + " at " + std::to_string (hz) + " Hz");
            // Float states limit the depth we can check: deep stop-band values only to within 0.05 dB.
            EXPECT_NEAR (measuredDb (filter, c.sampleRate, hz),
                         designDb (c.type, c.sampleRate, c.fc, c.q, c.gainDb, hz), 0.05);
        }
    }
}

TEST (BasicSvf, PassesInputThroughUntilDesigned)
{
    Svf filter;
    filter.prepare (48000.0, 2);
    const auto input = noise (64);
    // Vector equality allows no tolerance, so a filter that has had prepare() but no setParams()
    // must return its input without any rounding.
    EXPECT_EQ (render (filter, input), input);
}

struct ClampCase
{
    const char* name;
    FilterType type;
    double hz, q, gainDb;         // what is asked
    double sameHz, sameQ, sameDb; // what it must design
};

// At 48 kHz the upper limit is 0.49 x 48000 = 23520 Hz, just short of the 24000 Hz where the
// tangent used for prewarping has its pole. The last row differs only in Q, 0.1 against 9, and
// must still give one design.
constexpr ClampCase kClampCases[] = {
    { "0 Hz designs at 1 Hz", FilterType::HighPass, 0.0, 0.7, 0.0, 1.0, 0.7, 0.0 },
    { "negative Hz designs at 1 Hz", FilterType::LowPass, -300.0, 0.7, 0.0, 1.0, 0.7, 0.0 },
    { "above 0.49 fs designs at 0.49 fs", FilterType::LowPass, 1.0e6, 0.7, 0.0, 0.49 * 48000.0, 0.7, 0.0 },
    { "Q of 0 designs at 0.001", FilterType::BandPass, 1000.0, 0.0, 0.0, 1000.0, 0.001, 0.0 },
    { "negative Q designs at 0.001", FilterType::Bell, 1000.0, -2.0, 6.0, 1000.0, 0.001, 6.0 },
    { "+80 dB designs at +60 dB", FilterType::Bell, 1000.0, 1.0, 80.0, 1000.0, 1.0, 60.0 },
    { "-80 dB designs at -60 dB", FilterType::LowShelf, 200.0, 1.0, -80.0, 200.0, 1.0, -60.0 },
    { "low shelf ignores Q", FilterType::LowShelf, 200.0, 0.1, 6.0, 200.0, 9.0, 6.0 },
};

TEST (BasicSvf, ClampsItsDesignInputs)
{
    const auto input = noise (512);
    for (const auto& c : kClampCases)
    {
        SCOPED_TRACE (c.name);
        // Clamped and directly requested settings must give identical coefficients, so even one
        // differing bit in the output is a failure.
        EXPECT_EQ (render (designed (48000.0, c.type, c.hz, c.q, c.gainDb), input),
                   render (designed (48000.0, c.type, c.sameHz, c.sameQ, c.sameDb), input));
    }
}

TEST (BasicSvf, RetuningKeepsTheStates)
{
    // A filter re-tuned mid-stream continues from its states: the same as one built with the new design and
    // the same history.
    const auto input = noise (400);
    Svf moved = designed (48000.0, FilterType::LowPass, 500.0, 0.7, 0.0);
    Svf fixed = moved;
    // Gives both filters the same non-zero history, without which cleared states could not be told
    // from kept ones.
    for (int i = 0; i < 200; ++i)
    {
        moved.processSample (0, input[static_cast<size_t> (i)]);
        fixed.processSample (0, input[static_cast<size_t> (i)]);
    }
    // The settings are the same as before, so the coefficients do not change, and a difference
    // after this point would mean that setParams() had touched the states.
    moved.setParams (FilterType::LowPass, 500.0, 0.7, 0.0);
    for (int i = 200; i < 400; ++i)
        EXPECT_EQ (moved.processSample (0, input[static_cast<size_t> (i)]),
                   fixed.processSample (0, input[static_cast<size_t> (i)]));
}

} // namespace vendrel::eq
