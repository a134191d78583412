/*
 * Checks that flushed() turns finite values smaller in magnitude than about 1e-15 into zero and
 * passes larger ones, infinity and NaN through.
 */
#include "dsp/core/Flush.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vendrel::core
{
TEST (Flush, ZeroesOnlyValuesBelowTheThreshold)
{
    struct Case
    {
        float in, out;
    };
    const Case cases[] = {
        { 1.0e-16f, 0.0f },     { -9.9e-16f, 0.0f },
        { 1.0e-40f, 0.0f }, // the last one is sub-normal
        { 1.0e-15f, 1.0e-15f }, { -2.0e-15f, -2.0e-15f },
        { 0.25f, 0.25f },       { std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.in);
        EXPECT_EQ (flushed (c.in), c.out);
    }
    // NaN compares unequal to itself, so it cannot go through the table's EXPECT_EQ.
    EXPECT_TRUE (std::isnan (flushed (std::numeric_limits<float>::quiet_NaN())));
}
} // namespace vendrel::core
