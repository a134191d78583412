/*
 * Checks a pane that turns one block of samples into spectra of several FFT sizes and answers
 * power reads at any frequency from the size that suits it. A block is copied into the history,
 * each tier is transformed from it, and the results land in two prefix arrays, smoothed power and
 * held peaks, which the reads and the column walk then use. A tier must be transformed before its
 * values count, so the cases go through feed() or set the primed flags themselves. Expected values
 * come from closed formulas for sines, while noise serves where every band must hold power.
 */
#include "dsp/analysis/MultiResSpectrumPaneT.h"

#include "tests/support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace vendrel::analysis
{
namespace
{
using Pane = MultiResSpectrumPaneT<14, 4, fftpffft::PffftOrderedRealFft>;

constexpr double kRate = 48000.0;
// Equal to 2^14, the frame size of the largest default tier. feed() transforms nothing when the
// block length differs from the size of tier 0.
constexpr int kBlock = 16384;
constexpr double kPi = 3.14159265358979323846;

// Feeds one block the way the editor does at each refresh.
void feed (Pane& pane, const std::vector<float>& block, int newSamples)
{
    const auto length = static_cast<int> (block.size());
    // The copy comes before the length check, so the block has to fit the history even when it is
    // then turned down.
    std::copy (block.begin(), block.end(), pane.history);
    const int expectedOrder = pane.tierCount > 0 ? pane.tiers[0].order : 14;
    if (length != 1 << expectedOrder)
        return;

    pane.newSamples = newSamples;
    // New samples end a starving run, so the next one gets its full hold of 15 updates again.
    pane.starveCount = 0;
    for (int t = 0; t < pane.tierCount; ++t)
    {
        const int n = pane.tiers[t].size;
        if (n > length)
            continue;
        const int hop = n / 2;
        // New samples beyond a single frame. Zero when one frame already covers all that is new.
        const int fresh = std::max (0, std::min (newSamples, 16384) - n);
        // Half-overlapping frames, enough to cover the new samples but no more than the block
        // holds. With n = 4096 and 16384 new samples, fresh is 12288 and both terms give 6, so 7
        // frames. With n = 1024 and 1600 new samples, fresh is 576, which rounds up to 2 hops, so
        // 3 frames.
        const int frames = 1 + std::min ((length - n) / hop, (fresh + hop - 1) / hop);
        // The last argument is true only on a tier's first transform: there the spectrum is taken
        // over whole, while later ones are eased in. The flag must therefore be set after this
        // call, not before.
        pane.transformTier (t, length, frames, ! pane.tiers[t].primed);
        pane.tiers[t].primed = true;
    }
}

// The phase starts at zero on each call, so two blocks of the same frequency are scaled copies of
// each other. The smoothing test relies on that.
std::vector<float> sine (double hz, double amplitude)
{
    std::vector<float> block (kBlock);
    for (int i = 0; i < kBlock; ++i)
        block[static_cast<std::size_t> (i)] = static_cast<float> (amplitude * std::sin (2.0 * kPi * hz * i / kRate));
    return block;
}

// The seed fixes the sequence, so calls with the same seed return equal blocks and panes fed from
// them can be compared.
std::vector<float> noise (unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
    std::vector<float> block (kBlock);
    for (auto& s : block)
        s = distribution (generator);
    return block;
}

std::unique_ptr<Pane> paneFedWith (const std::vector<float>& block)
{
    auto pane = std::make_unique<Pane>();
    // Counting the whole block as new makes every tier average all the frames that fit: 1, 7 and
    // 31 for the default orders 14, 12 and 10.
    feed (*pane, block, kBlock);
    return pane;
}

double toDb (double power)
{
    // Zero power gives minus infinity, which still passes an upper bound such as -60 dB.
    return 10.0 * std::log10 (power);
}

// Sum over every bin of a tier: the last entry of its prefix run.
double tierTotal (const Pane& pane, const double* prefix, int t)
{
    // One entry can stand for the whole sum only because each tier's run starts from zero at its
    // own offset.
    return prefix[pane.tiers[t].prefixOffset + pane.tiers[t].bins];
}

std::vector<double> prefixCopy (const double* prefix)
{
    // A vector lets EXPECT_EQ compare entry by entry and exactly, so a shift of power between bins
    // shows even when the totals agree.
    return { prefix, prefix + 16392 };
}
} // namespace

TEST (MultiResSpectrumPane, SetTiersKeepsTheLargestDistinctClampedOrders)
{
    struct TierCase
    {
        const char* name;
        std::vector<int> orders;
        std::vector<int> expected;
    };
    const TierCase cases[] = {
        { "out of range order clamps and merges", { 20, 10, 14 }, { 14, 10 } },
        { "at most four, the largest", { 8, 9, 10, 11, 12, 13, 14 }, { 14, 13, 12, 11 } },
        { "no orders means the largest alone", {}, { 14 } },
        { "too small clamps to the smallest", { 3 }, { 8 } },
        { "duplicates merge", { 12, 12, 12 }, { 12 } },
    };

    // One pane goes through all the cases, so each call must replace the tiers left by the one
    // before, including a longer list.
    auto pane = std::make_unique<Pane>();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto count = static_cast<int> (c.orders.size());
        // The empty case passes a null pointer with a count of zero, which has to be accepted.
        ASSERT_EQ (pane->setTiers (count > 0 ? c.orders.data() : nullptr, count), static_cast<int> (c.expected.size()));
        for (int t = 0; t < pane->tierCount; ++t)
        {
            EXPECT_EQ (pane->tiers[t].order, c.expected[static_cast<std::size_t> (t)]);
            EXPECT_EQ (pane->tiers[t].size, 1 << c.expected[static_cast<std::size_t> (t)]);
            EXPECT_FALSE (pane->tiers[t].primed);
        }
    }
}

TEST (MultiResSpectrumPane, DefaultTiersAre14And12And10AndReadNothingBeforeTheFirstTransform)
{
    auto pane = std::make_unique<Pane>();
    ASSERT_EQ (pane->tierCount, 3);
    EXPECT_EQ (pane->tiers[0].order, 14);
    EXPECT_EQ (pane->tiers[1].order, 12);
    EXPECT_EQ (pane->tiers[2].order, 10);

    // The frequencies reach into the range of each tier: 20 and 811 Hz lie below the first seam,
    // 1000 Hz above it, 5000 and 24000 Hz above the second.
    for (const double hz : { 20.0, 811.0, 1000.0, 5000.0, 24000.0 })
    {
        EXPECT_EQ (pane->readPower (pane->powerPrefix, hz, kRate), 0.0) << hz;
        EXPECT_EQ (pane->readPower (pane->peakPrefix, hz, kRate), 0.0) << hz;
    }
}

TEST (MultiResSpectrumPane, FullScaleSineSumsToUnitPowerInEveryTier)
{
    // 6000 Hz falls exactly on a bin in every tier (2048, 512 and 128), while 440 and 1000 Hz fall
    // between bins, so the sum is shown not to depend on the position within a bin.
    for (const double hz : { 440.0, 1000.0, 6000.0 })
    {
        SCOPED_TRACE (hz);
        const auto pane = paneFedWith (sine (hz, 1.0));
        for (int t = 0; t < pane->tierCount; ++t)
        {
            // The window's scale makes a sine's power sum to 1; what is left is the tiny leakage
            // of its negative-frequency image and the partial frames' rounding.
            EXPECT_NEAR (toDb (tierTotal (*pane, pane->powerPrefix, t)), 0.0, 0.01) << "tier " << t;
        }
    }
}

TEST (MultiResSpectrumPane, FullScaleSineReadsAboutZeroDbAtItsFrequencyAndLittleAnOctaveAway)
{
    // From 300 Hz up the 1/24-octave band holds the Hann main lobe on whichever tier serves it
    // (the blend keeps the lobe whole just above each seam). Lower down the band is narrower
    // than the lobe of the largest tier and reads less, by design: it is a band power.
    for (const double hz : { 300.0, 440.0, 820.0, 1000.0, 2500.0, 3300.0, 5000.0, 12000.0, 18000.0 })
    {
        SCOPED_TRACE (hz);
        const auto pane = paneFedWith (sine (hz, 1.0));
        EXPECT_NEAR (toDb (pane->readPower (pane->powerPrefix, hz, kRate)), 0.0, 0.25);
        EXPECT_NEAR (toDb (pane->readPower (pane->peakPrefix, hz, kRate)), 0.0, 0.25);
        // The lower octave may come from another tier than the sine itself: 500 Hz is read from
        // tier 0 alone, 1000 Hz from a blend of tiers 0 and 1.
        EXPECT_LT (toDb (pane->readPower (pane->powerPrefix, hz / 2.0, kRate)), -60.0);
    }
}

TEST (MultiResSpectrumPane, ReadsOutsideTheHalfBandOrWithABadRateGiveNothing)
{
    // Noise puts power in every band, so a zero below can come only from the arguments being
    // turned down.
    const auto pane = paneFedWith (noise (1));
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();

    struct ReadCase
    {
        const char* name;
        double hz;
        double rate;
    };
    // The third case exceeds 24000 Hz by about 2.4e-8 Hz, still many steps of a double, so the
    // upper limit has to be exact.
    const ReadCase cases[] = {
        { "zero hertz", 0.0, kRate },
        { "negative frequency", -100.0, kRate },
        { "just above half the rate", kRate / 2 * (1.0 + 1e-12), kRate },
        { "infinite frequency", inf, kRate },
        { "NaN frequency", nan, kRate },
        { "zero rate", 1000.0, 0.0 },
        { "negative rate", 1000.0, -kRate },
        { "infinite rate", 1000.0, inf },
        { "NaN rate", 1000.0, nan },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (pane->readPower (pane->powerPrefix, c.hz, c.rate), 0.0);
        EXPECT_EQ (pane->readPower (pane->peakPrefix, c.hz, c.rate), 0.0);
    }

    // Exactly half the rate still reads: the band from below it up to the centre of the last bin.
    const double atNyquist = pane->readPower (pane->powerPrefix, kRate / 2, kRate);
    EXPECT_GT (atNyquist, 0.0);
    EXPECT_TRUE (std::isfinite (atNyquist));
}

TEST (MultiResSpectrumPane, SeamsLieWhereABandSpansTwoBinsOfTheSmallerTier)
{
    const auto pane = paneFedWith (noise (2));
    // 2 bins of 48000/4096 and 48000/1024 Hz over a 1/24-octave band: 2·binHz / (2^(1/48) - 2^(-1/48)).
    EXPECT_NEAR (pane->seamHz (1, kRate), 811.49, 0.01);
    EXPECT_NEAR (pane->seamHz (2, kRate), 3245.95, 0.01);
    // Seam t separates tier t - 1 from tier t, so index 0 and the index after the last tier have
    // none and give 0, as does a rate of zero.
    EXPECT_EQ (pane->seamHz (0, kRate), 0.0);
    EXPECT_EQ (pane->seamHz (3, kRate), 0.0);
    EXPECT_EQ (pane->seamHz (1, 0.0), 0.0);

    // The seams lie two octaves apart, so the full third of an octave is used at each.
    EXPECT_DOUBLE_EQ (pane->blendWidthOctaves (1, kRate), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ (pane->blendWidthOctaves (2, kRate), 1.0 / 3.0);
}

TEST (MultiResSpectrumPane, BlendNeverReachesPastTheNextSeam)
{
    auto pane = std::make_unique<Pane>();
    // Halving the frame size doubles the bin width and so the seam frequency: these orders put the
    // seams at about 405.74 and 811.49 Hz.
    const int orders[] = { 14, 13, 12 };
    pane->setTiers (orders, 3);
    pane->blendOctaves = 3.0;
    EXPECT_DOUBLE_EQ (pane->blendWidthOctaves (1, kRate), 1.0); // seams one octave apart
    EXPECT_DOUBLE_EQ (pane->blendWidthOctaves (2, kRate), 3.0); // the last tier has no next seam
}

TEST (MultiResSpectrumPane, TierChoiceFollowsTheSeamsOfThePrimedTiers)
{
    struct ChoiceCase
    {
        double hz;
        int allPrimed;
        int onlyFirstAndLastPrimed;
        int nonePrimed;
    };
    // The pairs 811/812 and 3245/3247 close in on the seams at 811.49 and 3245.95 Hz. With the
    // middle tier unprimed, tier 0 serves everything up to the second seam. With no tier primed,
    // the choice is the same as with all of them.
    const ChoiceCase cases[] = {
        { 100.0, 0, 0, 0 },  { 811.0, 0, 0, 0 },  { 812.0, 1, 0, 1 },
        { 3245.0, 1, 0, 1 }, { 3247.0, 2, 2, 2 }, { 24000.0, 2, 2, 2 },
    };

    const auto primed = paneFedWith (noise (3));
    auto partly = paneFedWith (noise (3));
    partly->tiers[1].primed = false;
    const auto unprimed = std::make_unique<Pane>();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hz);
        EXPECT_EQ (primed->tierAt (c.hz, kRate), c.allPrimed);
        EXPECT_EQ (partly->tierAt (c.hz, kRate), c.onlyFirstAndLastPrimed);
        EXPECT_EQ (unprimed->tierAt (c.hz, kRate), c.nonePrimed);
    }

    // A tier that was never transformed is never read, however high the frequency.
    partly->tiers[0].primed = false;
    partly->tiers[2].primed = false;
    partly->tiers[1].primed = true;
    // 20 Hz lies far below the first seam and would belong to tier 0, but the only primed tier has
    // to answer.
    EXPECT_EQ (partly->tierAt (20.0, kRate), 1);
}

TEST (MultiResSpectrumPane, FadesBetweenTiersOverAThirdOfAnOctaveAboveEachSeam)
{
    const auto pane = paneFedWith (noise (4));
    const double* prefix = pane->powerPrefix;
    // Reads a single tier without any blending, as the reference for what readPower() mixes.
    const auto onTier = [&] (int t, double hz) { return pane->bandPower (pane->tiers[t], prefix, hz, kRate); };

    for (const int t : { 1, 2 })
    {
        SCOPED_TRACE (t);
        const double seam = pane->seamHz (t, kRate);

        // A sixth of an octave is half the fade, so both tiers weigh 0.5. For the first seam that
        // is about 910.87 Hz.
        const double middle = seam * std::exp2 (1.0 / 6.0);
        ASSERT_GT (std::abs (onTier (t - 1, middle) - onTier (t, middle)), 0.0)
            << "the tiers must differ to show a blend";
        EXPECT_NEAR (pane->readPower (prefix, middle, kRate), 0.5 * onTier (t - 1, middle) + 0.5 * onTier (t, middle),
                     1e-12 * onTier (t, middle));

        const double below = seam * 0.999;
        EXPECT_DOUBLE_EQ (pane->readPower (prefix, below, kRate), onTier (t - 1, below));
        // Just past the end of the fade, at about 1023.4 Hz for the first seam, well short of the
        // second, so one tier alone must answer.
        const double past = seam * std::exp2 (1.0 / 3.0) * 1.001;
        EXPECT_DOUBLE_EQ (pane->readPower (prefix, past, kRate), onTier (t, past));

        // No step at the seam itself: the smaller tier enters with no weight.
        EXPECT_NEAR (pane->readPower (prefix, seam * (1.0 + 1e-9), kRate),
                     pane->readPower (prefix, seam * (1.0 - 1e-9), kRate), 1e-6 * onTier (t - 1, seam));
    }
}

TEST (MultiResSpectrumPane, SmoothsPowerTowardsEachNewSpectrumWhilePeaksFallOrFollow)
{
    struct SmoothCase
    {
        const char* name;
        double amplitude;
        double powerRatio; // 1 + (a² - 1) · 0.25
        double peakRatio;  // the smoothed level, or 0.8 dB below the held peak when that is higher
    };
    // Amplitude 0.5 has a quarter of the power: 1 + (0.25 - 1) · 0.25 = 0.8125. The held peak, 0.8
    // dB lower, is still at 0.832 and wins over that. Amplitude 2 gives 1 + (4 - 1) · 0.25 = 1.75,
    // above the held peak, so the peak takes the new level.
    const SmoothCase cases[] = {
        { "quieter: power eases down, peaks fall 0.8 dB", 0.5, 0.8125, std::pow (10.0, -0.08) },
        { "louder: power eases up, peaks follow it", 2.0, 1.75, 1.75 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto pane = paneFedWith (sine (1000.0, 1.0));
        std::vector<double> powerBefore, peakBefore;
        for (int t = 0; t < pane->tierCount; ++t)
        {
            powerBefore.push_back (tierTotal (*pane, pane->powerPrefix, t));
            peakBefore.push_back (tierTotal (*pane, pane->peakPrefix, t));
        }

        // The tiers are primed by now, so this second feed is smoothed against the first. Since
        // the block is a scaled copy, the bins share one ratio and the totals show it.
        feed (*pane, sine (1000.0, c.amplitude), kBlock);
        for (int t = 0; t < pane->tierCount; ++t)
        {
            const auto i = static_cast<std::size_t> (t);
            EXPECT_NEAR (tierTotal (*pane, pane->powerPrefix, t) / powerBefore[i], c.powerRatio, 1e-4) << "tier " << t;
            EXPECT_NEAR (tierTotal (*pane, pane->peakPrefix, t) / peakBefore[i], c.peakRatio, 1e-4) << "tier " << t;
        }
    }
}

TEST (MultiResSpectrumPane, StarvingHoldsThePowerFor15UpdatesThenHalvesItWhilePeaksFall)
{
    auto pane = paneFedWith (sine (1000.0, 1.0));
    const auto power = prefixCopy (pane->powerPrefix);
    const double peakTotal = tierTotal (*pane, pane->peakPrefix, 0);

    for (int i = 1; i <= 15; ++i)
        pane->starve();
    // Exact equality: during the hold the power is not touched at all. Peaks get no hold and have
    // fallen 15 · 0.8 = 12 dB by now.
    EXPECT_EQ (prefixCopy (pane->powerPrefix), power);
    EXPECT_NEAR (tierTotal (*pane, pane->peakPrefix, 0) / peakTotal, std::pow (10.0, -0.08 * 15), 1e-4);

    for (const double expected : { 0.5, 0.25, 0.125 })
    {
        pane->starve();
        // The count stops at 16, one past the hold, and each further update halves the power once
        // more.
        EXPECT_EQ (pane->starveCount, 16);
        for (int t = 0; t < pane->tierCount; ++t)
            EXPECT_DOUBLE_EQ (
                tierTotal (*pane, pane->powerPrefix, t),
                expected * power[static_cast<std::size_t> (pane->tiers[t].prefixOffset + pane->tiers[t].bins)]);
    }

    // Long enough for the loudest peak to fall 200 dB and the power to halve below the floor.
    for (int i = 0; i < 300; ++i)
        pane->starve();
    for (int t = 0; t < pane->tierCount; ++t)
    {
        // 303 halvings leave about 6e-92 of the power, which a double can still represent, so an
        // exact zero shows that tiny values are dropped to nothing.
        EXPECT_EQ (tierTotal (*pane, pane->powerPrefix, t), 0.0);
        EXPECT_EQ (tierTotal (*pane, pane->peakPrefix, t), 0.0);
    }
    for (int k = 0; k < 16388; ++k)
        ASSERT_GE (pane->peakDb[k], -200.0f) << k;
}

TEST (MultiResSpectrumPane, NonFiniteSamplesCountAsSilence)
{
    auto block = noise (5);
    auto zeroed = block;
    const float hostile[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity() };
    // 997 leaves a remainder of 1 when divided by 3, so i % 3 runs through 1, 2, 0 and all three
    // values occur among the 17 replaced samples.
    for (std::size_t i = 100; i < block.size(); i += 997)
    {
        block[i] = hostile[i % 3];
        zeroed[i] = 0.0f;
    }

    const auto hostilePane = paneFedWith (block);
    const auto cleanPane = paneFedWith (zeroed);
    // The comparison is exact: a bad sample must act as 0.0f before the transform, since a single
    // NaN going in would spread to every bin of its frame.
    EXPECT_EQ (prefixCopy (hostilePane->powerPrefix), prefixCopy (cleanPane->powerPrefix));
    EXPECT_EQ (prefixCopy (hostilePane->peakPrefix), prefixCopy (cleanPane->peakPrefix));
}

TEST (MultiResSpectrumPane, TransformArgumentsOutsideTheHistoryChangeNothingOrAreLimited)
{
    auto pane = std::make_unique<Pane>();
    const auto block = noise (6);
    std::copy (block.begin(), block.end(), pane->history);
    const auto untouched = prefixCopy (pane->powerPrefix);

    // The default set has tiers 0 to 2, so 3 is the first index past the end.
    pane->transformTier (3, kBlock, 1, true); // no such tier
    pane->transformTier (-1, kBlock, 1, true);
    pane->transformTier (0, 1000, 1, true); // ends before a whole frame
    pane->transformTier (0, kBlock + 1, 1, true);
    pane->transformTier (0, kBlock, 0, true);
    EXPECT_EQ (prefixCopy (pane->powerPrefix), untouched);

    // More frames than fit are cut to those that do: one frame of the largest tier here.
    pane->transformTier (0, kBlock, 1000, true);
    const auto cut = prefixCopy (pane->powerPrefix);
    pane->transformTier (0, kBlock, 1, true);
    EXPECT_EQ (prefixCopy (pane->powerPrefix), cut);
}

TEST (MultiResSpectrumPane, BuildColumnsWalksTheLogAxisWithTiltedLevels)
{
    const auto pane = paneFedWith (sine (1000.0, 1.0));

    struct Column
    {
        int index;
        float x;
        float levelDb;
        float peakDb;
    };
    const auto collect = [&] (float width, double tilt)
    {
        PlotMap map;
        map.width = width;
        map.lowestHz = 20.0;
        map.highestHz = 20000.0;
        std::vector<Column> columns;
        pane->buildColumns (map, kRate, tilt, 1000.0,
                            [&] (int i, float x, float level, float peak) {
                                columns.push_back ({ i, x, level, peak });
                            });
        return columns;
    };

    struct WidthCase
    {
        float width;
        int columns; // the width clamped to 256..900
    };
    for (const auto& c : { WidthCase{ 100.0f, 256 }, WidthCase{ 500.0f, 500 }, WidthCase{ 2000.0f, 900 } })
    {
        SCOPED_TRACE (c.width);
        const auto columns = collect (c.width, 0.0);
        // One more than the clamped width, because both edges of the plot get a column: 257, 501
        // and 901.
        ASSERT_EQ (columns.size(), static_cast<std::size_t> (c.columns + 1));
        for (std::size_t i = 0; i < columns.size(); ++i)
            ASSERT_EQ (columns[i].index, static_cast<int> (i));
        EXPECT_EQ (columns.front().x, 0.0f);
        // Clamping changes the spacing, not the span: 256 columns over a width of 100 lie about
        // 0.39 apart, 900 over 2000 about 2.22.
        EXPECT_FLOAT_EQ (columns.back().x, c.width);
    }

    // 20 Hz to 20 kHz is three decades: 1 kHz sits at log10(50)/3 of the width, where the sine peaks.
    const auto flat = collect (600.0f, 0.0);
    std::size_t loudest = 0;
    for (std::size_t i = 0; i < flat.size(); ++i)
        if (flat[i].levelDb > flat[loudest].levelDb)
            loudest = i;
    // At width 600 a column's index equals its x, and 600 · 1.69897 / 3 is 339.79, so column 340
    // is expected to be the loudest.
    EXPECT_NEAR (static_cast<double> (loudest), 600.0 * std::log10 (50.0) / 3.0, 1.0);
    EXPECT_NEAR (flat[loudest].levelDb, 0.0, 1.0);
    EXPECT_NEAR (flat[loudest].peakDb, 0.0, 1.0);

    // The tilt adds tilt·log2(f / 1 kHz) dB to every column with power.
    const auto tilted = collect (600.0f, 4.5);
    // Columns 200, 340 and 500 stand at 200 Hz, about 1002 Hz and about 6325 Hz, so the tilt adds
    // about -10.45, 0.02 and 11.97 dB: well below, near and above the pivot.
    for (const std::size_t i : { std::size_t{ 200 }, std::size_t{ 340 }, std::size_t{ 500 } })
    {
        const double hz = 20.0 * std::pow (1000.0, static_cast<double> (i) / 600.0);
        EXPECT_NEAR (tilted[i].levelDb - flat[i].levelDb, 4.5 * std::log2 (hz / 1000.0), 1e-3) << i;
    }

    // No power reads as -200 dB.
    const auto empty = std::make_unique<Pane>();
    empty->buildColumns (PlotMap{ 300.0f }, kRate, 0.0, 1000.0,
                         [] (int, float, float level, float peak)
                         {
                             // ASSERT_EQ returns from the function around it, so this callback
                             // must return void. A failure leaves only the callback, and the walk
                             // over the columns goes on.
                             ASSERT_EQ (level, -200.0f);
                             ASSERT_EQ (peak, -200.0f);
                         });
}

TEST (MultiResSpectrumPane, FeedingStarvingAndReadingNeitherAllocateNorLock)
{
    auto pane = std::make_unique<Pane>();
    const auto block = noise (7);
    double sink = 0.0;

    // Counting starts here, so the pane and the block have to be made above, where their
    // allocations do not matter.
    testing_support::RealtimeGuard guard;
    feed (*pane, block, kBlock);
    // The tiers are primed and only 1600 samples are new, so this feed takes the smoothing path
    // with 1, 1 and 3 frames, unlike the first.
    feed (*pane, block, 1600);
    pane->starve();
    sink += pane->readPower (pane->powerPrefix, 1000.0, kRate);
    pane->buildColumns (PlotMap{ 400.0f }, kRate, 4.5, 1000.0, [&] (int, float, float level, float) { sink += level; });
    EXPECT_EQ (guard.allocations(), 0);
    EXPECT_EQ (guard.locks(), 0);
    // Using the sum keeps the reads from being optimized away and shows that they gave finite
    // levels.
    EXPECT_TRUE (std::isfinite (sink));
}
} // namespace vendrel::analysis
