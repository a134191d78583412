#include "dsp/fftpffft/PffftOrderedRealFft.h"

#include "tests/support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace vendrel::fftpffft
{
namespace
{
constexpr double kPi = 3.14159265358979323846;

std::vector<float> seededNoise (int n, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
    std::vector<float> samples (static_cast<std::size_t> (n));
    for (auto& s : samples)
        s = distribution (generator);
    return samples;
}

// Direct DFT in double, packed as the wrapper packs: DC, Nyquist, then re and im of bins 1 .. n/2 - 1.
std::vector<double> naivePackedDft (const std::vector<float>& x)
{
    const auto n = static_cast<int> (x.size());
    std::vector<double> packed (x.size());
    for (int k = 0; k <= n / 2; ++k)
    {
        double re = 0.0;
        double im = 0.0;
        for (int i = 0; i < n; ++i)
        {
            // Reduce k·i modulo n first so the angle stays exact for large products.
            const double angle = -2.0 * kPi * static_cast<double> ((static_cast<std::int64_t> (k) * i) % n) / n;
            re += x[static_cast<std::size_t> (i)] * std::cos (angle);
            im += x[static_cast<std::size_t> (i)] * std::sin (angle);
        }
        if (k == 0)
            packed[0] = re;
        else if (k == n / 2)
            packed[1] = re;
        else
        {
            packed[static_cast<std::size_t> (2 * k)] = re;
            packed[static_cast<std::size_t> (2 * k + 1)] = im;
        }
    }
    return packed;
}

double relativeError (const std::vector<float>& actual, const std::vector<double>& expected)
{
    double errorEnergy = 0.0;
    double energy = 0.0;
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        errorEnergy += (actual[i] - expected[i]) * (actual[i] - expected[i]);
        energy += expected[i] * expected[i];
    }
    return std::sqrt (errorEnergy / energy);
}
} // namespace

TEST (PffftOrderedRealFft, MatchesADirectDftOnNoise)
{
    PffftOrderedRealFft fft;
    for (const int n : { 32, 64, 256, 1024, 4096 })
    {
        SCOPED_TRACE (n);
        ASSERT_TRUE (fft.prepare (n));
        const auto input = seededNoise (n, static_cast<unsigned> (n));
        std::vector<float> output (static_cast<std::size_t> (n));
        fft.forward (input.data(), output.data());
        // Single precision over log2(n) butterfly stages stays near 1e-7; 1e-5 leaves room without
        // letting a wrong bin, sign or packing through (any of those is an error of order 1).
        EXPECT_LT (relativeError (output, naivePackedDft (input)), 1.0e-5);
    }
}

TEST (PffftOrderedRealFft, TransformsInPlaceAndRepeatsExactly)
{
    PffftOrderedRealFft fft;
    ASSERT_TRUE (fft.prepare (512));
    const auto input = seededNoise (512, 7);
    std::vector<float> separate (512);
    fft.forward (input.data(), separate.data());

    auto inPlace = input;
    fft.forward (inPlace.data(), inPlace.data());
    EXPECT_EQ (inPlace, separate);
}

TEST (PffftOrderedRealFft, RefusesSizesThatAreNotPowersOfTwoFrom32To2Pow26)
{
    struct SizeCase
    {
        const char* name;
        int n;
    };
    const SizeCase refused[] = {
        { "below the smallest", 16 },
        { "not a power of two", 48 },
        { "zero", 0 },
        { "negative", -64 },
        { "above the largest", 1 << 27 },
        { "largest int", std::numeric_limits<int>::max() },
        { "smallest int", std::numeric_limits<int>::min() },
    };

    const auto input = seededNoise (64, 3);
    for (const auto& c : refused)
    {
        SCOPED_TRACE (c.name);
        PffftOrderedRealFft fft;
        ASSERT_TRUE (fft.prepare (64));
        EXPECT_FALSE (fft.prepare (c.n));

        // A refused size leaves the wrapper unprepared, even after an earlier good prepare.
        std::vector<float> output (64, 123.0f);
        fft.forward (input.data(), output.data());
        EXPECT_EQ (output, std::vector<float> (64, 123.0f));
    }
}

TEST (PffftOrderedRealFft, AcceptsTheSmallestSizeAndLargePowersOfTwo)
{
    // The largest size, 2^26, is the same check and would cost half a gigabyte of buffers here.
    PffftOrderedRealFft fft;
    for (const int n : { 32, 1 << 16 })
    {
        SCOPED_TRACE (n);
        ASSERT_TRUE (fft.prepare (n));
        std::vector<float> impulse (static_cast<std::size_t> (n), 0.0f);
        impulse[0] = 1.0f;
        std::vector<float> output (static_cast<std::size_t> (n));
        fft.forward (impulse.data(), output.data());
        // A unit impulse has a flat unit spectrum: re 1, im 0 in every bin, DC and Nyquist 1.
        for (int i = 0; i < n; ++i)
            ASSERT_FLOAT_EQ (output[static_cast<std::size_t> (i)], i < 2 || i % 2 == 0 ? 1.0f : 0.0f) << i;
    }
}

TEST (PffftOrderedRealFft, ForwardNeitherAllocatesNorLocks)
{
    PffftOrderedRealFft fft;
    ASSERT_TRUE (fft.prepare (2048));
    const auto input = seededNoise (2048, 11);
    std::vector<float> output (2048);

    testing_support::RealtimeGuard guard;
    fft.forward (input.data(), output.data());
    EXPECT_EQ (guard.allocations(), 0);
    EXPECT_EQ (guard.locks(), 0);
}
} // namespace vendrel::fftpffft
