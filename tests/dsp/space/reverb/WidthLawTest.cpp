#include "dsp/space/reverb/WidthLaw.h"
#include "dsp/space/engines/Wander.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vendrel::space::reverb
{
namespace
{
struct WidthCase
{
    const char* name;
    float width;
    float rho;
};

constexpr WidthCase kWidthCases[] = {
    { "mono fold, uncorrelated", 0.0f, 0.0f },   { "half width, uncorrelated", 0.5f, 0.0f },
    { "near full, uncorrelated", 0.95f, 0.0f },  { "mono fold, ambience", 0.0f, 0.27f },
    { "quarter width, ambience", 0.25f, 0.27f }, { "full width, ambience", 1.0f, 0.27f },
    { "wider than full", 1.5f, 0.0f },
};

double powerDb (double ratio)
{
    return 10.0 * std::log10 (ratio);
}
} // namespace

// Seeded noise pairs with equal side power and the given correlation, narrowed by the width law and measured:
// the power must come out as it went in. 2^16 samples keep the measured correlation within about 0.01 of
// rho, which moves the ratio by well under the 0.05 dB allowed.
TEST (WidthLaw, NormalisedNarrowingKeepsThePower)
{
    constexpr int kLength = 1 << 16;
    for (const auto& c : kWidthCases)
    {
        SCOPED_TRACE (c.name);
        const float w = std::min (c.width, 1.0f);
        const float norm = widthNorm (c.width, c.rho);
        const double shared = std::sqrt (static_cast<double> (c.rho));
        const double own = std::sqrt (1.0 - c.rho);

        std::uint32_t seed = 7u;
        double before = 0.0, after = 0.0;
        for (int i = 0; i < kLength; ++i)
        {
            double v[3];
            for (double& x : v)
            {
                seed = engines::xorshift32 (seed);
                x = 2.0 * engines::unitOf (seed) - 1.0;
            }
            const double left = shared * v[0] + own * v[1];
            const double right = shared * v[0] + own * v[2];
            const double mid = norm * (left + right) * 0.5;
            const double side = w * norm * (left - right) * 0.5;
            before += left * left + right * right;
            after += (mid + side) * (mid + side) + (mid - side) * (mid - side);
        }
        EXPECT_NEAR (powerDb (after / before), 0.0, 0.05);
    }
}

TEST (WidthLaw, IsNeutralAtFullWidthAndLiftsAMonoFoldByThreeDecibels)
{
    EXPECT_EQ (widthNorm (1.0f, 0.0f), 1.0f);
    EXPECT_EQ (widthNorm (1.0f, 0.27f), 1.0f);
    EXPECT_EQ (widthNorm (1.5f, 0.27f), 1.0f);
    EXPECT_FLOAT_EQ (widthNorm (0.0f, 0.0f), std::sqrt (2.0f));
    // Correlated sides already carry more of their power in the mid, so a fold needs less lift.
    EXPECT_LT (widthNorm (0.0f, 0.27f), widthNorm (0.0f, 0.0f));
}

} // namespace vendrel::space::reverb
