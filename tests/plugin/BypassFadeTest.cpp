/*
 * Runs a bypass crossfade over constant signals, processed at 1 and dry at -1, so that each output
 * sample shows its mix directly. The position runs from 0, processed, to the fade's length, dry,
 * and lives in the fade, so consecutive blocks continue one another.
 */
#include "plugin/BypassFade.h"

#include <gtest/gtest.h>

#include <vector>

namespace reverb::bypass
{
namespace
{
// Runs the fade over a block of a constant processed level against a constant dry level, both channels.
struct FadedBlock
{
    // The fade runs during construction and works in place on left and right, so a block holds its
    // result as soon as it exists.
    FadedBlock (Fade& fade, int n, bool bypassed, int channels = 2)
        : left (static_cast<size_t> (n), 1.0f), right (static_cast<size_t> (n), 1.0f),
          dryLeft (static_cast<size_t> (n), -1.0f), dryRight (static_cast<size_t> (n), -1.0f)
    {
        float* out[] = { left.data(), right.data() };
        const float* dry[] = { dryLeft.data(), dryRight.data() };
        fade.apply (out, dry, channels, n, bypassed);
    }

    std::vector<float> left, right, dryLeft, dryRight;
};

// The expected sample at a position: halfway, e is 0.5 and the mix is 0.
float smoothstepMix (int position, int length)
{
    const float t = static_cast<float> (position) / static_cast<float> (length);
    const float e = t * t * (3.0f - 2.0f * t);
    // Kept as a weighted sum, because some tests compare with exact equality and 1 - 2e could
    // round differently.
    return 1.0f * (1.0f - e) + -1.0f * e;
}
} // namespace

TEST (BypassFade, ReachesExactDryAfterItsLengthAndStaysThere)
{
    Fade fade;
    fade.length = 882; // 20 ms at 44.1 kHz
    const FadedBlock first (fade, 500, true);
    // The position steps before the sample is mixed, so sample 0 is already at 1 of 882.
    for (int i = 0; i < 500; ++i)
        ASSERT_FLOAT_EQ (first.left[static_cast<size_t> (i)], smoothstepMix (i + 1, 882)) << i;
    EXPECT_EQ (fade.position, 500);

    const FadedBlock second (fade, 500, true);
    EXPECT_EQ (fade.position, 882);
    for (int i = 381; i < 500; ++i) // from the 882nd sample on: the dry input, bit for bit
    {
        ASSERT_EQ (second.left[static_cast<size_t> (i)], -1.0f) << i;
        ASSERT_EQ (second.right[static_cast<size_t> (i)], -1.0f) << i;
    }
    // Sample 380 sits at position 881, one step short of dry, so it must still lie strictly
    // between the two levels.
    EXPECT_LT (second.left[380], 0.0f);
    EXPECT_GT (second.left[380], -1.0f);

    const FadedBlock held (fade, 64, true);
    EXPECT_EQ (held.left, held.dryLeft);
}

TEST (BypassFade, FadesBackToProcessedAndThenLeavesItAlone)
{
    Fade fade;
    fade.length = 100;
    fade.position = 100;
    const FadedBlock back (fade, 150, false);
    EXPECT_EQ (back.left[0], smoothstepMix (99, 100));
    EXPECT_EQ (back.left[98], smoothstepMix (1, 100));
    EXPECT_EQ (back.left[99], 1.0f); // position 0: processed, untouched
    EXPECT_EQ (back.left[149], 1.0f);
    EXPECT_EQ (fade.position, 0);
}

TEST (BypassFade, TurnsAroundMidFadeFromWhereItIs)
{
    Fade fade;
    fade.length = 100;
    const FadedBlock in (fade, 30, true);
    const FadedBlock out (fade, 10, false);
    // The block before ended at 30, so the first sample back is at 29, with no jump in level.
    EXPECT_EQ (out.left[0], smoothstepMix (29, 100));
    EXPECT_EQ (fade.position, 20);
}

TEST (BypassFade, WithoutChannelsOnlyThePositionMoves)
{
    Fade fade;
    fade.length = 100;
    // With zero channels the buffers stay untouched, but the position still counts samples and
    // stops at both ends: 70 + 70 ends at 100, and 250 back ends at 0.
    const FadedBlock silent (fade, 70, true, 0);
    EXPECT_EQ (silent.left[0], 1.0f);
    EXPECT_EQ (fade.position, 70);
    const FadedBlock more (fade, 70, true, 0);
    EXPECT_EQ (fade.position, 100);
    const FadedBlock back (fade, 250, false, 0);
    EXPECT_EQ (fade.position, 0);
    const FadedBlock nothing (fade, 0, true);
    EXPECT_EQ (fade.position, 0);
}
} // namespace reverb::bypass
