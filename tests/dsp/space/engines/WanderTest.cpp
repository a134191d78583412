#include "dsp/space/engines/Wander.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace vendrel::space::engines
{
namespace
{
bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof (double)) == 0;
}
} // namespace

// Filling in runs of any length gives exactly the values of stepping one at a time, across segment ends,
// including a walk whose segments are shorter than one sample.
TEST (Wander, FillRepeatsStepBitForBit)
{
    struct Case
    {
        const char* name;
        double sampleRate, minSeconds, spanSeconds;
    };
    constexpr Case kCases[] = { { "short segments", 1000.0, 0.003, 0.01 },
                                { "tank read", 48000.0, 0.5, 1.5 },
                                { "degenerate", 48000.0, 0.0, 0.0 } };
    const int kRuns[] = { 1, 2, 3, 64, 7, 1, 129, 5000 };

    for (const auto& c : kCases)
    {
        SCOPED_TRACE (c.name);
        Wander stepped = Wander::seeded (0x9e3779b9u, c.sampleRate, c.minSeconds, c.spanSeconds);
        Wander filled = stepped;
        for (int run : kRuns)
        {
            std::vector<double> values (static_cast<size_t> (run));
            filled.fill (values.data(), run);
            for (int i = 0; i < run; ++i)
            {
                const double expected = stepped.step();
                ASSERT_TRUE (sameBits (values[static_cast<size_t> (i)], expected))
                    << "run " << run << ", value " << i << ": " << values[static_cast<size_t> (i)] << " vs "
                    << expected;
            }
        }
        EXPECT_EQ (filled.position, stepped.position);
        EXPECT_EQ (filled.state, stepped.state);
    }
}
} // namespace vendrel::space::engines
