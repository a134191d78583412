/*
 * Feeds synthetic level pictures to a scale and checks the targets it picks and how the drawn
 * values follow them. The first picture sets both drawn values and targets; later ones move only
 * the targets, and tick then carries the drawn values over. The steps within a test depend on
 * order, as each target is judged against the one before.
 */
#include "editor/graph/PickScale.h"

#include <gtest/gtest.h>

namespace reverb::graph
{
namespace
{
using vendrel::space::reverb::PickPicture;

/** A picture that peaks at peakDb at its first level and stays 10 dB under it for tailSeconds, then drops
    far under the peak for another second. */
PickPicture tail (float peakDb, double tailSeconds)
{
    PickPicture picture;
    picture.valid = true;
    // The added half rounds to the nearest level, since a quotient such as 1.2 / 0.005 may land
    // just under a whole number.
    const auto tailLevels = static_cast<size_t> (tailSeconds / picture.step + 0.5);
    picture.levels.assign (tailLevels + 200, peakDb - 100.0f);
    std::fill (picture.levels.begin(), picture.levels.begin() + static_cast<long> (tailLevels), peakDb - 10.0f);
    // Written after the fill, which covers the first level too.
    picture.levels[0] = peakDb;
    return picture;
}
} // namespace

TEST (PickScale, FirstPictureSetsTheScaleAtOnce)
{
    PickScale scale;
    scale.see (tail (-20.0f, 3.0));
    EXPECT_FALSE (scale.fresh);
    EXPECT_DOUBLE_EQ (scale.top, -17.0);
    EXPECT_DOUBLE_EQ (scale.topTarget, -17.0);
    EXPECT_NEAR (scale.span, 3.0, 1.0e-9);
    EXPECT_NEAR (scale.spanTarget, 3.0, 1.0e-9);
}

TEST (PickScale, TopMovesUpAtOnceButDownOnlyPastNineDecibels)
{
    PickScale scale;
    scale.see (tail (-20.0f, 3.0));
    // A peak of -25 asks for a top of -22, only 5 dB under -17, so the target stays; -30 asks for
    // -27, 10 dB under, and is taken.
    scale.see (tail (-25.0f, 3.0));
    EXPECT_DOUBLE_EQ (scale.topTarget, -17.0);
    scale.see (tail (-30.0f, 3.0));
    EXPECT_DOUBLE_EQ (scale.topTarget, -27.0);
    scale.see (tail (-29.0f, 3.0));
    EXPECT_DOUBLE_EQ (scale.topTarget, -26.0);
}

TEST (PickScale, SpanFollowsTheTailWithHysteresis)
{
    PickScale scale;
    scale.see (tail (-20.0f, 1.2));
    EXPECT_NEAR (scale.spanTarget, 2.5, 1.0e-9); // the shortest span

    struct Step
    {
        double tailSeconds;
        double target;
    };
    // Each step starts from the target the last one left: 3.3 s is 0.825 of 4 s and is held, 3.1 s
    // is 0.775 and is taken.
    const Step steps[] = { { 4.0, 4.0 }, { 4.1, 4.0 }, { 3.3, 4.0 }, { 3.1, 3.1 } };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.tailSeconds);
        scale.see (tail (-20.0f, s.tailSeconds));
        EXPECT_NEAR (scale.spanTarget, s.target, 1.0e-9);
    }
}

TEST (PickScale, RaisingTheShortestSpanLiftsTheTargetAtOnce)
{
    PickScale scale;
    scale.see (tail (-20.0f, 3.0));
    scale.setMinSpan (5.0);
    EXPECT_DOUBLE_EQ (scale.spanTarget, 5.0);
    // Lowering the limit leaves the target alone; only a later picture can shorten it.
    scale.setMinSpan (2.5);
    EXPECT_DOUBLE_EQ (scale.spanTarget, 5.0);
    scale.see (tail (-20.0f, 4.5)); // within the band of 5 s
    EXPECT_DOUBLE_EQ (scale.spanTarget, 5.0);
    scale.see (tail (-20.0f, 3.0));
    EXPECT_NEAR (scale.spanTarget, 3.0, 1.0e-9);

    scale.setMinSpan (60.0);
    EXPECT_DOUBLE_EQ (scale.minSpan, 10.0);
}

TEST (PickScale, InvalidPicturesAreIgnored)
{
    PickScale scale;
    auto picture = tail (-20.0f, 3.0);
    picture.valid = false;
    scale.see (picture);
    EXPECT_TRUE (scale.fresh);
    scale.see (PickPicture{ {}, {}, -120.0f, 0.005, 0.0, 0.0, 0, true });
    EXPECT_TRUE (scale.fresh);
    EXPECT_EQ (scale.top, 0.0);
}

TEST (PickScale, GlidesAFifthOfTheWayPerTickAndSnaps)
{
    PickScale scale;
    scale.see (tail (-20.0f, 2.0));
    scale.see (tail (0.0f, 4.0));
    scale.tick (1.0 / 30.0);
    // The top covers 2/9 of its 20 dB in one tick, to about -12.56, while the span moves by ratio,
    // from 2.5 to about 2.78.
    EXPECT_NEAR (scale.top, -17.0 + 20.0 * (0.2 / 0.9), 1.0e-9);
    EXPECT_NEAR (scale.span, 2.5 * std::pow (4.0 / 2.5, 0.2 / 0.9), 1.0e-9);
    for (int i = 0; i < 60; ++i)
        scale.tick (1.0 / 30.0);
    // Exact equality needs the snap: gliding alone would still leave a few millionths of a decibel
    // after 61 ticks.
    EXPECT_EQ (scale.top, 3.0);
    EXPECT_EQ (scale.span, scale.spanTarget);
    scale.see (tail (-20.0f, 2.0));
    scale.tick (1.0); // a long stall jumps straight there
    EXPECT_EQ (scale.top, scale.topTarget);
}
} // namespace reverb::graph
