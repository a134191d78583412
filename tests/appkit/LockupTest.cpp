/*
 * Checks how lockup turns the measured inks of two text lines, maker above product, into font
 * sizes, widths and baselines for a given height. request builds one valid input; the first test
 * varies the product width to reach each bound of the size ratio, and the second spoils one value
 * at a time and expects no result. The expected numbers also depend on the defaults of gap and
 * reference, which request leaves untouched.
 */
#include "appkit/Lockup.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace vendrel::appkit::chrome;

/** Inks of a wordmark measured at 100 px: a maker line 400 wide, capitals 70 tall, descenders 20 deep. */
LockupRequest request (float productWidth)
{
    LockupRequest r;
    r.height = 49.0f;
    r.capRatio = 0.7f;
    r.descRatio = 0.2f;
    r.pitch = 1.6f;
    r.maker = { 400.0f, 70.0f, 0.0f };
    r.product = { productWidth, 70.0f, 0.0f };
    // The largest scale at which both lines still fit when the product line is enlarged by the
    // full pitch. With a gap of 0.3 the sum is 0.7 + 0.3 + 0.9 * 1.6 = 2.44, so the maker size is
    // 49 / 2.44, about 20.1 px.
    r.scale = 1.0f / (r.capRatio + r.gap + (r.capRatio + r.descRatio) * r.pitch);
    return r;
}

TEST (Lockup, ScalesTheProductLineToTheMakerLineWithinItsBounds)
{
    struct Case
    {
        const char* name;
        float productWidth;
        int clamp;
        float applied;
    };
    // The wanted factor is maker width over product width: 400 / 320 = 1.25 is used as it is, 400
    // / 200 = 2 is cut to the pitch of 1.6, and 400 / 500 = 0.8 is raised to 0.9. clamp tells
    // these apart as 0, 2 and 1.
    const Case cases[] = {
        { "widths within bounds: the product line matches the maker line", 320.0f, 0, 1.25f },
        { "a narrow product grows no more than the pitch", 200.0f, 2, 1.6f },
        { "a wide product shrinks no less than 0.9", 500.0f, 1, 0.9f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto r = request (c.productWidth);
        const auto l = lockup (r);
        ASSERT_TRUE (l.has_value());
        EXPECT_EQ (l->clamp, c.clamp);
        EXPECT_FLOAT_EQ (l->applied, c.applied);
        // ratio keeps the wanted factor even where applied was clamped.
        EXPECT_FLOAT_EQ (l->ratio, 400.0f / c.productWidth);
        EXPECT_FLOAT_EQ (l->makerSize, 49.0f * r.scale);
        EXPECT_FLOAT_EQ (l->productSize, l->makerSize * c.applied);
        EXPECT_FLOAT_EQ (l->makerWidth, 4.0f * l->makerSize);
        EXPECT_FLOAT_EQ (l->productWidth, c.productWidth / 100.0f * l->productSize);
        // Only an unclamped factor makes the two lines equally wide.
        if (c.clamp == 0)
        {
            EXPECT_FLOAT_EQ (l->productWidth, l->makerWidth);
        }

        // The pair's ink (maker ascent, gap, product ascent) is centred in the height.
        const float inkTop = l->makerBaseline - 0.7f * l->makerSize;
        // The ink ends at the product baseline; descenders are left out of the centring.
        const float inkBottom = l->productBaseline;
        EXPECT_NEAR (inkTop, 49.0f - inkBottom, 1e-4f);
        EXPECT_FLOAT_EQ (l->productBaseline - l->makerBaseline, 0.3f * l->makerSize + 0.7f * l->productSize);
    }
}

TEST (Lockup, RefusesDegenerateMeasurementsAndLinesThatCannotFit)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        void (*spoil) (LockupRequest&);
    };
    // The last two rows hold plausible values that do not fit together. request already uses the
    // whole height, so one percent more scale overflows. A descent of 80 at factor 1.25 needs 0.7
    // + 0.3 + 1.5 * 1.25 = 2.875 maker sizes where 2.44 are available.
    const Case cases[] = {
        { "no height", [] (LockupRequest& r) { r.height = 0.0f; } },
        { "no scale", [] (LockupRequest& r) { r.scale = 0.0f; } },
        { "no reference", [] (LockupRequest& r) { r.reference = 0.0f; } },
        { "empty maker line", [] (LockupRequest& r) { r.maker.width = 0.0f; } },
        { "maker without ascent", [] (LockupRequest& r) { r.maker.ascent = 0.0f; } },
        { "empty product line", [] (LockupRequest& r) { r.product.width = 0.0f; } },
        { "product without ascent", [] (LockupRequest& r) { r.product.ascent = 0.0f; } },
        { "no cap ratio", [] (LockupRequest& r) { r.capRatio = 0.0f; } },
        { "negative product descent", [] (LockupRequest& r) { r.product.descent = -1.0f; } },
        { "negative descent ratio", [] (LockupRequest& r) { r.descRatio = -0.1f; } },
        { "negative gap", [] (LockupRequest& r) { r.gap = -0.1f; } },
        { "pitch below 0.9", [] (LockupRequest& r) { r.pitch = 0.89f; } },
        { "huge pitch", [] (LockupRequest& r) { r.pitch = 1e30f; } },
        { "NaN height", [] (LockupRequest& r) { r.height = nan; } },
        { "NaN width", [] (LockupRequest& r) { r.maker.width = nan; } },
        { "a scale too large for the design metrics", [] (LockupRequest& r) { r.scale *= 1.01f; } },
        { "inks taller than the design metrics", [] (LockupRequest& r) { r.product.descent = 80.0f; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto r = request (320.0f);
        // Shows that the request was valid before the change, so the refusal below comes from the
        // spoiled value alone.
        ASSERT_TRUE (lockup (r).has_value());
        c.spoil (r);
        EXPECT_FALSE (lockup (r).has_value());
    }

    // The maker's descent takes no part.
    auto r = request (320.0f);
    r.maker.descent = -5.0f;
    EXPECT_TRUE (lockup (r).has_value());
}
} // namespace
