#include "editor/graph/PickPath.h"

#include <gtest/gtest.h>

namespace reverb::graph
{
namespace
{
using vendrel::space::reverb::PickPicture;

PickPicture pictureOf (std::vector<float> levels)
{
    PickPicture picture;
    picture.levels = std::move (levels);
    picture.valid = true;
    return picture;
}
} // namespace

TEST (PickPath, AreaKeepsItsMarginsInsideTheBox)
{
    // 400 x 200 box at (10, 20): area 368 px wide from x 26, 120 px high from y 72.
    PickPath path;
    const auto picture = pictureOf (std::vector<float> (1000, -36.0f));
    path.fill (picture, 0.0, 2.0, { 10.0f, 20.0f, 400.0f, 200.0f });
    ASSERT_TRUE (path.has);
    ASSERT_EQ (path.points.size(), 400u); // 2 s of 5 ms levels
    EXPECT_EQ (path.start.x, 26.0f);
    EXPECT_EQ (path.start.y, 192.0f);
    EXPECT_EQ (path.areaTop, 72.0f);
    EXPECT_EQ (path.areaBottom, 192.0f);
    EXPECT_NEAR (path.end.x, 26.0f + 368.0f, 1.0e-3f);
    EXPECT_NEAR (path.points[100].x, 26.0f + 368.0f * 0.25f, 1.0e-3f);
    EXPECT_NEAR (path.points[100].y, 72.0f + 120.0f * 0.5f, 1.0e-3f); // -36 dB of 72 shown
}

TEST (PickPath, TinyBoxCollapsesToOnePoint)
{
    PickPath path;
    path.fill (pictureOf ({ -3.0f, -10.0f, -20.0f, -40.0f }), 0.0, 2.5, { 5.0f, 7.0f, 30.0f, 20.0f });
    ASSERT_EQ (path.points.size(), 4u);
    for (const auto& p : path.points)
    {
        EXPECT_EQ (p.x, 21.0f);
        EXPECT_EQ (p.y, 19.0f);
    }
    EXPECT_EQ (path.end.x, 21.0f);
    EXPECT_EQ (path.end.y, 19.0f);
}

TEST (PickPath, SmoothsWithinTheLevelsDrawnAndLeavesSilenceAlone)
{
    // A span of 5 levels over a picture of 8: the last level drawn averages with itself, not with the sixth.
    std::vector<float> levels = { -12.0f, -24.0f, -200.0f, -24.0f, -36.0f, 0.0f, 0.0f, 0.0f };
    PickPath path;
    const Box box{ 0.0f, 0.0f, 132.0f, 152.0f }; // area 100 x 72 from (16, 52)
    path.fill (pictureOf (levels), 0.0, 0.025, box);
    ASSERT_EQ (path.points.size(), 5u);
    auto yOf = [] (double db) { return static_cast<float> (52.0 - db); };
    EXPECT_NEAR (path.points[0].y, yOf ((-12.0 - 12.0 - 24.0) / 3.0), 1.0e-4f);
    EXPECT_NEAR (path.points[1].y, yOf (-72.0), 1.0e-4f); // pulled under the scale by its silent neighbour
    EXPECT_NEAR (path.points[2].y, yOf (-72.0), 1.0e-4f); // -200 stays, drawn on the bottom
    EXPECT_NEAR (path.points[4].y, yOf ((-24.0 - 36.0 - 36.0) / 3.0), 1.0e-4f);
    EXPECT_NEAR (path.end.x, 116.0f, 1.0e-4f);
}

TEST (PickPath, InvalidPictureDrawsNothing)
{
    PickPath path;
    path.fill (pictureOf ({ -3.0f, -6.0f }), 0.0, 2.5, { 0.0f, 0.0f, 300.0f, 200.0f });
    ASSERT_TRUE (path.has);
    auto invalid = pictureOf ({ -3.0f, -6.0f });
    invalid.valid = false;
    path.fill (invalid, 0.0, 2.5, { 0.0f, 0.0f, 300.0f, 200.0f });
    EXPECT_FALSE (path.has);
    EXPECT_TRUE (path.points.empty());
}
} // namespace reverb::graph
