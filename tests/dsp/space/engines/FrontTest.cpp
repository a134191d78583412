#include "dsp/space/engines/Front.h"

#include <gtest/gtest.h>

#include <vector>

namespace vendrel::space::engines
{
namespace
{
Front preparedFront (double sampleRate, double predelayMs, double lowCutHz, int slopeDb)
{
    Front front;
    front.prepare (sampleRate);
    front.set (predelayMs, lowCutHz, slopeDb, true);
    return front;
}

// Index of the first output sample that hears a unit impulse.
int arrival (Front front)
{
    for (int i = 0; i < 20000; ++i)
        if (front.tick (i == 0 ? 1.0f : 0.0f, i == 0 ? 1.0f : 0.0f) != 0.0f)
            return i;
    return -1;
}

std::vector<float> noise (int n)
{
    std::vector<float> v (static_cast<size_t> (n));
    unsigned state = 77u;
    for (auto& x : v)
    {
        state = state * 1664525u + 1013904223u;
        x = static_cast<float> (state >> 8) / 8388608.0f - 1.0f;
    }
    return v;
}

struct DelayCase
{
    double sampleRate;
    double predelayMs;
    int samples;
};

constexpr DelayCase kDelayCases[] = {
    { 48000.0, 0.0, 1 }, // never less than one sample
    { 48000.0, -5.0, 1 },     { 48000.0, 10.0, 480 },
    { 48000.0, 100.0, 4800 }, { 48000.0, 150.0, 4800 }, // held at 100 ms
    { 44100.0, 12.34, 544 },                            // 544.194 rounds to the nearest sample
    { 96000.0, 0.0052, 1 },                             // 0.4992 rounds down, then the one-sample floor
    { 96000.0, 0.0157, 2 },                             // 1.5072
};
} // namespace

TEST (Front, DelaysByThePredelayInWholeSamples)
{
    for (const auto& c : kDelayCases)
    {
        SCOPED_TRACE (c.predelayMs);
        EXPECT_EQ (arrival (preparedFront (c.sampleRate, c.predelayMs, 20.0, 12)), c.samples);
    }
}

TEST (Front, CrossfadesASlopeChangeThenSettlesOnTheNewSlope)
{
    const auto input = noise (4000);
    Front moving = preparedFront (48000.0, 0.0, 300.0, 12);
    Front at12 = moving;
    Front at24 = preparedFront (48000.0, 0.0, 300.0, 24);
    moving.set (0.0, 300.0, 24, false);

    bool mixed = false;
    for (size_t i = 0; i < input.size(); ++i)
    {
        const float x = input[i];
        const float y = moving.tick (x, x);
        const float y12 = at12.tick (x, x);
        const float y24 = at24.tick (x, x);
        if (i < 48) // the first millisecond is a blend of both
            mixed = mixed || (y != y12 && y != y24);
        if (i >= 3000) // well past the 3 ms time constant: exactly the 24 dB output
        {
            ASSERT_EQ (y, y24) << i;
        }
    }
    EXPECT_TRUE (mixed);
}

} // namespace vendrel::space::engines
