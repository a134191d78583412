/*
 * Checks the sizing, texts and click handling of `BrandMark`, which sets a maker line and a
 * product line beside a logo. The tests build a mark from a card, set its fields directly and read
 * back the results, with no window involved. `layout` returns an optional that stays empty when
 * the height is too small or the product text is empty.
 */
#include "appkit/BrandMark.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace vendrel::appkit;
using namespace vendrel::appkit::chrome;

ProductCard cardOf (std::string_view maker, std::string_view product)
{
    // Besides the two names, the URL is the one field a test reads back.
    return { maker, product, "x", "https://example.org/x", "x", "x", "", juce::Colour (0xff9778ff) };
}

TEST (BrandMark, FitsTheCompactLockupInABlister)
{
    BrandMark mark (cardOf ("Pelloway", "Reverb"), {});
    mark.mode = 1;
    mark.leftInset = 47.0f;
    mark.inBlister = true;

    const auto l = mark.layout (60);
    ASSERT_TRUE (l.has_value());
    EXPECT_EQ (l->logo, juce::Rectangle<float> (47.0f, 5.0f, 49.0f, 49.0f));
    // The text starts 10 px after the logo: 47 + 49 + 10 = 106.
    EXPECT_FLOAT_EQ (l->textX, 106.0f);
    EXPECT_FLOAT_EQ (l->textY, 5.0f);

    // The two lines are exactly as tall as their ink, centred in the 49 px.
    const float inkTop = l->lines.makerBaseline - mark.makerMetrics.ascent / 100.0f * l->lines.makerSize;
    // The metrics belong to a font size of 100, so they are scaled by size / 100. Baselines count
    // from the logo's top, which makes the gap below the ink 49 minus `inkBottom`.
    const float inkBottom = l->lines.productBaseline + mark.productMetrics.descent / 100.0f * l->lines.productSize;
    EXPECT_NEAR (inkTop, 49.0f - inkBottom, 1e-3f);
    // `leftInset` is not part of this width. A widest line of 100.2 px gives 161.2, rounded up to
    // 162.
    EXPECT_EQ (
        mark.preferredContentWidth (60),
        static_cast<int> (std::ceil (49.0f + 10.0f + std::max (l->lines.makerWidth, l->lines.productWidth) + 2.0f)));

    // The logo's x equals `leftInset` with the flag off at 47 and with it on at 5.
    mark.inBlister = false;
    EXPECT_FLOAT_EQ (mark.layout (60)->logo.getX(), 47.0f);
    mark.leftInset = 5.0f;
    mark.inBlister = true;
    EXPECT_FLOAT_EQ (mark.layout (60)->logo.getX(), 5.0f);
}

TEST (BrandMark, PitchBoundsTheProductLine)
{
    struct Case
    {
        const char* product;
        bool raisePitch;
        // 0 when the product line reaches the maker line's width, 1 when its size stops at the
        // lower bound, 2 when it stops at `pitch`.
        int clamp;
    };
    const Case cases[] = {
        { "Ox", false, 2 },                                    // far narrower than the maker line: 1.6 times
        { "Reverb", true, 0 },                                 // after the header's setPitch: as wide as the maker line
        { "A very much wider product name indeed", false, 1 }, // never below 0.9 times the maker size
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.product);
        BrandMark mark (cardOf ("Pelloway", c.product), {});
        // Raises the upper bound just far enough for equal widths. If the maker text measures 400
        // and the product 200, the pitch becomes 2; at 1.6 the line would stay narrower.
        if (c.raisePitch)
            mark.setPitch (std::max (1.6f, mark.makerMetrics.width / mark.productMetrics.width));
        const auto l = mark.layout (200);
        ASSERT_TRUE (l.has_value());
        EXPECT_EQ (l->lines.clamp, c.clamp);
        if (c.clamp == 0)
        {
            EXPECT_NEAR (l->lines.productWidth, l->lines.makerWidth, 1e-3f);
        }
        if (c.clamp == 2)
        {
            EXPECT_FLOAT_EQ (l->lines.productSize, 1.6f * l->lines.makerSize);
        }
    }
}

TEST (BrandMark, SetPitchIgnoresValuesOutOfRange)
{
    BrandMark mark (cardOf ("Pelloway", "Reverb"), {});
    // NaN compares false with every number, so a range test that only looks for too small or too
    // large would let it through.
    for (const float bad :
         { 0.89f, 1e30f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        // A bad value is dropped, not clamped: 0.89 leaves the default 1.6 and does not become
        // 0.9.
        mark.setPitch (bad);
        EXPECT_FLOAT_EQ (mark.pitch, 1.6f);
    }
    mark.setPitch (0.9f);
    EXPECT_FLOAT_EQ (mark.pitch, 0.9f);
}

TEST (BrandMark, NoRoomOrNoInkGivesNoLayout)
{
    BrandMark mark (cardOf ("Pelloway", "Reverb"), {});
    EXPECT_FALSE (mark.layout (11).has_value());
    // A width comes back even without a layout, and the fallback depends on `mode`.
    EXPECT_EQ (mark.preferredContentWidth (11), 36);
    mark.mode = 1;
    EXPECT_EQ (mark.preferredContentWidth (11), 10);
    EXPECT_TRUE (mark.layout (12).has_value());

    BrandMark empty (cardOf ("Pelloway", ""), {});
    EXPECT_FALSE (empty.layout (60).has_value());
}

TEST (BrandMark, WritesTypographicApostrophes)
{
    const BrandMark mark (cardOf ("Maker's", "Thing's"), {});
    // The bytes are U+2019 in UTF-8. The `s` can follow directly because it is no hex digit; a
    // letter from a to f would be read as part of the escape.
    EXPECT_EQ (mark.makerText, juce::String (juce::CharPointer_UTF8 ("Maker\xe2\x80\x99s")));
    EXPECT_EQ (mark.productText, juce::String (juce::CharPointer_UTF8 ("Thing\xe2\x80\x99s")));
}

TEST (BrandMark, OpensThePageOnlyOnAReleaseInside)
{
    BrandMark mark (cardOf ("Pelloway", "Reverb"), {});
    mark.setSize (300, 60);
    juce::StringArray opened;
    mark.openPage = [&opened] (const juce::URL& url) { opened.add (url.toString (false)); };

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto releaseAt = [&] (juce::Point<float> at)
    {
        // Both releases carry the same press point inside the mark and count as drags, so only the
        // release position can decide the outcome.
        const juce::MouseEvent e (source, at, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &mark, &mark, juce::Time(),
                                  { 10.0f, 10.0f }, juce::Time(), 1, true);
        mark.mouseUp (e);
    };
    releaseAt ({ 400.0f, 10.0f });
    EXPECT_TRUE (opened.isEmpty()) << "dragged off before release";
    releaseAt ({ 20.0f, 10.0f });
    EXPECT_EQ (opened, juce::StringArray ({ "https://example.org/x" }));
}
} // namespace
