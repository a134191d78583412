#include "dsp/space/engines/DelayLine.h"
#include "dsp/space/engines/Wander.h"

#include <gtest/gtest.h>

#include <cstring>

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
} // namespace vendrel::space::engines
