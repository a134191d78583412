/*
 * Fits two lines of text, the maker above the product, into a given height by arithmetic alone.
 * The maker's size follows from the height, the product's from the ratio of the two widths, and
 * the pair is then centred vertically.
 */
#include "appkit/Lockup.h"

namespace vendrel::appkit::chrome
{
namespace
{
constexpr float kHuge = 1e30f;
constexpr float kLeastRatio = 0.9f;
constexpr float kSlack = 1.00001f; // rounding room when the lines exactly fill the height

bool positive (float v)
{
    // The upper bound also turns away infinity.
    return v > 0.0f && v < kHuge;
}

bool nonNegative (float v)
{
    return v >= 0.0f && v < kHuge;
}
} // namespace

std::optional<Lockup> lockup (const LockupRequest& r)
{
    // The comparisons are written so that NaN fails each of them.
    if (! (positive (r.height) && positive (r.scale) && positive (r.reference) && positive (r.maker.width)
           && positive (r.maker.ascent) && positive (r.product.width) && positive (r.product.ascent)
           && positive (r.capRatio) && nonNegative (r.product.descent) && nonNegative (r.descRatio)
           && nonNegative (r.gap) && r.pitch >= kLeastRatio && r.pitch < kHuge))
        return std::nullopt;

    Lockup l;
    l.makerSize = r.scale * r.height;
    l.ratio = r.maker.width / r.product.width;
    if (l.ratio > r.pitch)
    {
        l.applied = r.pitch;
        l.clamp = 2;
    }
    else if (l.ratio < kLeastRatio)
    {
        l.applied = kLeastRatio;
        l.clamp = 1;
    }
    else
    {
        l.applied = l.ratio;
    }

    const float limit = kSlack * r.height;
    // Tests the font's metrics at the full pitch, whatever ratio was applied, so this result does
    // not depend on the texts' widths. The measured ink is tested below.
    if (((r.descRatio + r.capRatio) * r.pitch + r.capRatio + r.gap) * l.makerSize > limit)
        return std::nullopt;

    l.productSize = l.makerSize * l.applied;
    const float total = (r.maker.ascent / r.reference + r.gap) * l.makerSize
                        + ((r.product.ascent + r.product.descent) / r.reference) * l.productSize;
    if (total > limit)
        return std::nullopt;

    const float top = (r.height - total) * 0.5f;
    l.makerBaseline = (r.maker.ascent / r.reference) * l.makerSize + top;
    l.productBaseline = l.makerBaseline + r.gap * l.makerSize + (r.product.ascent / r.reference) * l.productSize;
    l.makerWidth = r.maker.width * l.makerSize / r.reference;
    l.productWidth = r.product.width * l.productSize / r.reference;
    return l;
}
} // namespace vendrel::appkit::chrome
