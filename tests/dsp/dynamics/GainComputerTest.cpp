#include "dsp/dynamics/GainComputer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vendrel::dynamics
{
namespace
{
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct CurveCase
{
    const char* name;
    GainComputer computer; // threshold, ratio, knee, range
    double levelDb;
    double expectedDb;
};

// Expected values worked by hand: the cut is (1 - 1/ratio) of the overshoot, and inside a knee of width k
// the overshoot o counts as (o + k/2)^2 / (2k).
const CurveCase kCurveCases[] = {
    { "hard knee, below the threshold", { -20.0, 4.0, 0.0, 24.0 }, -25.0, 0.0 },
    { "hard knee, 10 dB over at 4:1", { -20.0, 4.0, 0.0, 24.0 }, -10.0, -7.5 },
    { "hard knee, 12 dB over at 2:1", { -20.0, 2.0, 0.0, 24.0 }, -8.0, -6.0 },
    { "soft knee, half a knee below", { -20.0, 4.0, 6.0, 24.0 }, -23.0, 0.0 },
    { "soft knee, inside the knee", { -20.0, 4.0, 6.0, 24.0 }, -21.5, -0.75 * 1.5 * 1.5 / 12.0 },
    { "soft knee, at the threshold", { -20.0, 4.0, 6.0, 24.0 }, -20.0, -0.5625 },
    { "soft knee, half a knee above", { -20.0, 4.0, 6.0, 24.0 }, -17.0, -2.25 },
    { "soft knee, far above", { -20.0, 4.0, 6.0, 24.0 }, -10.0, -7.5 },
    { "range caps the cut", { -20.0, 4.0, 6.0, 5.0 }, 0.0, -5.0 },
    { "range 0 never cuts", { -20.0, 4.0, 6.0, 0.0 }, 0.0, 0.0 },
    { "ratio 1 never cuts", { -20.0, 1.0, 0.0, 24.0 }, 0.0, 0.0 },
    { "infinite ratio is a limiter", { -20.0, kInf, 0.0, 24.0 }, -10.0, -10.0 },
    { "a ratio below 1 expands, up to the range", { -20.0, 0.5, 0.0, 3.0 }, -10.0, 3.0 },
    { "infinite level stops at the range", { -20.0, 4.0, 6.0, 12.0 }, kInf, -12.0 },
    { "silence", { -20.0, 4.0, 6.0, 12.0 }, -kInf, 0.0 },
    { "NaN level", { -20.0, 4.0, 6.0, 12.0 }, kNaN, 0.0 },
    { "NaN knee", { -20.0, 4.0, kNaN, 12.0 }, -10.0, 0.0 },
    { "infinite knee", { -20.0, 4.0, kInf, 12.0 }, -10.0, 0.0 },
};
} // namespace

TEST (GainComputer, FollowsTheKneeRatioAndRange)
{
    for (const auto& c : kCurveCases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_NEAR (c.computer.deltaDb (c.levelDb), c.expectedDb, 1e-12);
    }
}

TEST (GainComputer, SoftKneeCurveIsContinuousAndNeverRises)
{
    const GainComputer computer{ -30.0, 3.0, 10.0, 40.0 };
    double previous = computer.deltaDb (-60.0);
    for (double level = -60.0; level <= 0.0; level += 0.01)
    {
        SCOPED_TRACE (level);
        const double d = computer.deltaDb (level);
        EXPECT_LE (d, previous);
        // The slope never exceeds 1 - 1/ratio, so a 0.01 dB step moves the cut by less than 0.0067 dB.
        EXPECT_LT (previous - d, 0.0067 + 1e-12);
        previous = d;
    }
}
} // namespace vendrel::dynamics
