#include "dsp/space/engines/DelayLine.h"
#include "dsp/space/engines/Wander.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace vendrel::space::engines
{
// A pair of reads gives exactly what two single reads give, wherever they fall between samples.
TEST (DelayLine, CubicPairRepeatsCubicBitForBit)
{
    DelayLine a, b;
    a.allocate (300);
    b.allocate (70);
    std::uint32_t seed = 3u;
    for (int i = 0; i < 400; ++i)
    {
        seed = xorshift32 (seed);
        a.push (static_cast<float> (unitOf (seed) - 0.5));
        seed = xorshift32 (seed);
        b.push (static_cast<float> (8.0 * unitOf (seed) - 4.0));
    }

    for (int i = 0; i < 2000; ++i)
    {
        seed = xorshift32 (seed);
        const double pa = 2.0 + unitOf (seed) * 250.0;
        seed = xorshift32 (seed);
        const double pb = 2.0 + unitOf (seed) * 60.0;
        float x = 0.0f, y = 0.0f;
        DelayLine::cubicPair (a, pa, b, pb, x, y);
        const float expectedX = a.cubic (pa), expectedY = b.cubic (pb);
        ASSERT_EQ (std::memcmp (&x, &expectedX, sizeof (float)), 0) << pa;
        ASSERT_EQ (std::memcmp (&y, &expectedY, sizeof (float)), 0) << pb;
    }
}

// Reads made over a block once all its samples are written give what each sample read at its own time:
// cubic reads before each write, cubic and plain reads after it, an odd block length included.
TEST (DelayLine, BlockReadsRepeatReadsMadeSampleBySample)
{
    DelayLine line;
    line.allocate (200);
    std::uint32_t seed = 5u;
    const auto next = [&seed]
    {
        seed = xorshift32 (seed);
        return unitOf (seed);
    };
    for (int i = 0; i < 300; ++i)
        line.push (static_cast<float> (next() - 0.5));

    for (int m : { 64, 38, 37, 3, 1 }) // four-lane runs, then a pair, a single read, or both
    {
        SCOPED_TRACE (m);
        std::vector<double> before (static_cast<size_t> (m)), after (static_cast<size_t> (m));
        std::vector<float> cubicBefore, cubicAfter, plainAfter;
        const std::uint32_t start = line.writeIndex();
        for (int i = 0; i < m; ++i)
        {
            before[static_cast<size_t> (i)] = 2.0 + next() * 120.0;
            after[static_cast<size_t> (i)] = 2.0 + next() * 120.0;
            cubicBefore.push_back (line.cubic (before[static_cast<size_t> (i)]));
            line.push (static_cast<float> (next() - 0.5));
            cubicAfter.push_back (line.cubic (after[static_cast<size_t> (i)]));
            plainAfter.push_back (line.after (57));
        }

        std::vector<float> a (static_cast<size_t> (m)), b (static_cast<size_t> (m)), c (static_cast<size_t> (m));
        line.cubicEach (start, before.data(), a.data(), m);
        line.cubicEach (start + 1u, after.data(), b.data(), m);
        line.afterEach (start, 57, c.data(), m);
        EXPECT_EQ (std::memcmp (a.data(), cubicBefore.data(), a.size() * sizeof (float)), 0);
        EXPECT_EQ (std::memcmp (b.data(), cubicAfter.data(), b.size() * sizeof (float)), 0);
        EXPECT_EQ (std::memcmp (c.data(), plainAfter.data(), c.size() * sizeof (float)), 0);
    }
}
// A line asked for fewer samples than a cubic read spans still reads alike through every path.
TEST (DelayLine, ShortLinesReadAlikeThroughEveryPath)
{
    for (int length : { 1, 2, 3 })
    {
        SCOPED_TRACE (length);
        DelayLine line;
        line.allocate (length);
        EXPECT_GE (line.capacity(), length);
        std::uint32_t seed = 7u;
        for (int i = 0; i < 9; ++i)
        {
            seed = xorshift32 (seed);
            line.push (static_cast<float> (unitOf (seed) - 0.5));
            for (const double p : { 0.25, 1.5, 2.75 })
            {
                float x = 0.0f, y = 0.0f;
                DelayLine::cubicPair (line, p, line, p, x, y);
                const float expected = line.cubic (p);
                ASSERT_EQ (std::memcmp (&x, &expected, sizeof (float)), 0) << "after push " << i << ", at " << p;
            }
        }
    }
}
} // namespace vendrel::space::engines
