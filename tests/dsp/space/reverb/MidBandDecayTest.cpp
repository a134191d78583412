#include "dsp/space/reverb/MidBandDecay.h"

#include "dsp/space/engines/Wander.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numeric>

namespace vendrel::space::reverb
{
namespace
{
constexpr double kSampleRate = 48000.0;
constexpr double kPi = 3.141592653589793;

// Mean band power of a steady sine after the filters have settled.
double bandPowerOfSine (double hz)
{
    MidBandDecay band (kSampleRate);
    const int settle = 4800, length = 48000;
    for (int i = 0; i < length; ++i)
        band.push (static_cast<float> (std::sin (2.0 * kPi * hz * i / kSampleRate)));
    const auto& p = band.bandPower();
    return std::accumulate (p.begin() + settle, p.end(), 0.0) / (length - settle);
}

struct BandCase
{
    const char* name;
    double hz;
    double db;
    double toleranceDb;
};

// Fourth-order Butterworth edges: -3 dB at each corner, -48 dB two octaves out, flat in the middle.
constexpr BandCase kBandCases[] = {
    { "middle of the band", 1000.0, 0.0, 0.2 },  { "lower corner", 500.0, -3.01, 0.1 },
    { "upper corner", 2000.0, -3.01, 0.15 },     { "two octaves below", 125.0, -48.2, 0.5 },
    { "two octaves above", 8000.0, -48.2, 2.0 }, // the trapezoidal low-pass falls faster near Nyquist
};

TEST (MidBandDecay, PassesFiveHundredToTwoThousandHertz)
{
    for (const auto& c : kBandCases)
    {
        SCOPED_TRACE (c.name);
        const double db = 10.0 * std::log10 (bandPowerOfSine (c.hz) / 0.5); // a unit sine holds power 0.5
        if (c.hz > 4000.0)
            EXPECT_LT (db, c.db + c.toleranceDb);
        else
            EXPECT_NEAR (db, c.db, c.toleranceDb);
    }
}

TEST (MidBandDecay, MeasuresTheDecayOfAnExponentialNoiseTail)
{
    for (const double t60 : { 0.3, 1.0, 4.0 })
    {
        SCOPED_TRACE (t60);
        const int length = static_cast<int> (kSampleRate * (1.6 * t60 + 0.4));
        MidBandDecay band (kSampleRate, static_cast<std::size_t> (length));
        std::uint32_t seed = 12345u;
        for (int i = 0; i < length; ++i)
        {
            seed = engines::xorshift32 (seed);
            const double envelope = std::pow (10.0, -3.0 * i / (kSampleRate * t60)); // -60 dB after t60
            band.push (static_cast<float> ((2.0 * engines::unitOf (seed) - 1.0) * envelope));
        }
        EXPECT_NEAR (band.t60() / t60, 1.0, 0.02); // noise roughness of a single tail
    }
}

TEST (MidBandDecay, GivesZeroForSilence)
{
    MidBandDecay band (kSampleRate);
    for (int i = 0; i < 1000; ++i)
        band.push (0.0f);
    EXPECT_EQ (band.t60(), 0.0);
    EXPECT_EQ (MidBandDecay (kSampleRate).t60(), 0.0);
}

TEST (MidBandDecay, CountsToTheEndWhenTheTailNeverFallsFarEnough)
{
    // A steady 1 kHz tone of 1000 samples: the last sample still holds a thousandth of the energy, more than
    // -35 dB, so the -35 dB point is the end; -5 dB is reached where 316 samples remain.
    MidBandDecay band (kSampleRate);
    const int length = 1000;
    for (int i = 0; i < length; ++i)
        band.push (static_cast<float> (std::sin (2.0 * kPi * 1000.0 * i / kSampleRate)));
    EXPECT_NEAR (band.t60(), 2.0 * 316.0 / kSampleRate, 2.0 * 12.0 / kSampleRate); // settling and ripple
}
} // namespace
} // namespace vendrel::space::reverb
