#include "dsp/space/reverb/PickAtlas.h"

#include "dsp/space/reverb/Contours.h"
#include "dsp/space/reverb/RenderPick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>

namespace vendrel::space::reverb
{
namespace
{
constexpr double kSampleRate = 48000.0;
constexpr float kBefore = -200.0f; // level of the windows before the onset

// The real atlas, measured once per test process and shared by the tests that need it.
const PickAtlas& measuredAtlas()
{
    static const auto atlas = []
    {
        auto a = std::make_unique<PickAtlas>();
        a->measureAll();
        return a;
    }();
    return *atlas;
}

// An atlas filled by hand with simple shapes, so the arithmetic of the assembly can be read off: every
// engine's head is a rise to 0 dB followed by a short fall, and its onset is one window later per engine
// index, so the entry used shows in the silence before the head.
void fillByHand (PickAtlas& atlas, std::vector<float> residuals = { 0.0f }, float endDb = -6.3f)
{
    for (int e = 0; e < kEngineCount; ++e)
    {
        auto& entry = atlas.entries[static_cast<std::size_t> (e)];
        entry.head = { -30.0f, -10.0f, 0.0f };
        for (int i = 0; i <= e; ++i)
            entry.head.push_back (-0.5f * static_cast<float> (i + 1));
        entry.residuals = residuals;
        entry.endDb = endDb;
        entry.onset = 1 + e;
        entry.ratio1s = 0.8f;
        entry.ratio4s = 1.2f;
    }
    atlas.ready.store (true, std::memory_order_release);
}

std::size_t leadingSilence (const PickPicture& picture)
{
    return static_cast<std::size_t> (
        std::find_if (picture.levels.begin(), picture.levels.end(), [] (float v) { return v != kBefore; })
        - picture.levels.begin());
}

ChainParams plate (float decay, float predelay = 0.0f)
{
    ChainParams p;
    p.decay = decay;
    p.predelay = predelay;
    return p;
}

// Seconds to -60 dB of a picture's levels, from the -5 to -35 dB span of their backward energy sum.
double decayOfLevels (const std::vector<float>& levels, double step)
{
    std::vector<double> energy (levels.size() + 1, 0.0);
    for (auto i = levels.size(); i-- > 0;)
        energy[i] = energy[i + 1] + std::pow (10.0, levels[i] / 10.0);
    const auto firstBelow = [&] (double db)
    {
        std::size_t i = 0;
        while (i < levels.size() && energy[i] > energy[0] * std::pow (10.0, db / 10.0))
            ++i;
        return static_cast<double> (i);
    };
    return 2.0 * (firstBelow (-35.0) - firstBelow (-5.0)) * step;
}

long firstLoudWindow (const std::vector<float>& levels)
{
    const float peak = *std::max_element (levels.begin(), levels.end());
    return std::find_if (levels.begin(), levels.end(), [peak] (float v) { return v >= peak - 20.0f; }) - levels.begin();
}

TEST (PickAtlas, GivesNoPictureBeforeItIsReady)
{
    PickAtlas atlas;
    fillByHand (atlas);
    atlas.ready.store (false);
    const auto picture = atlas.assemble (ChainParams{}, kSampleRate);
    EXPECT_FALSE (picture.valid);
    EXPECT_TRUE (picture.levels.empty());
    EXPECT_TRUE (picture.bandLevels.empty());
    EXPECT_EQ (picture.referenceDb, -120.0f);
    EXPECT_EQ (picture.step, 0.005);
    EXPECT_EQ (picture.t60, 0.0);
}

TEST (PickAtlas, MeasuringAReadyAtlasChangesNothing)
{
    // Once ready the entries are read without a lock, so a second measurement must not write them.
    PickAtlas atlas;
    fillByHand (atlas);
    atlas.measureAll();
    EXPECT_TRUE (atlas.ready.load());
    EXPECT_EQ (atlas.entries[6].residuals, std::vector<float>{ 0.0f });
    EXPECT_EQ (atlas.entries[6].ratio4s, 1.2f);
}

TEST (PickAtlas, PlacesTheHeadAfterThePredelayInWholeWindows)
{
    struct Case
    {
        float predelayMs;
        std::size_t extraWindows;
    };
    constexpr Case kCases[] = {
        { 0.0f, 0 },   { 100.0f, 20 }, { 12.5f, 3 }, // 2.5 windows round away from zero
        { 12.4f, 2 },  { 150.0f, 20 },               // the engines hold the pre-delay to 100 ms
        { -20.0f, 0 },
    };
    PickAtlas atlas;
    fillByHand (atlas);
    const auto& entry = atlas.entries[3];
    for (const auto& c : kCases)
    {
        SCOPED_TRACE (c.predelayMs);
        const auto picture = atlas.assemble (plate (2.0f, c.predelayMs), kSampleRate);
        const auto start = static_cast<std::size_t> (entry.onset) + c.extraWindows;
        EXPECT_EQ (leadingSilence (picture), start);
        ASSERT_GE (picture.levels.size(), start + entry.head.size());
        EXPECT_TRUE (
            std::equal (entry.head.begin(), entry.head.end(), picture.levels.begin() + static_cast<long> (start)));
        EXPECT_EQ (picture.predelay, c.predelayMs);
    }
}

TEST (PickAtlas, BlendsTheMeasuredSlopesOnALogTimeAxis)
{
    // For PLATE the predicted decay is the setting itself, held to 0.6 s, so the slope per 5 ms window is
    // ratio x -0.3 dB / T. The ratio is ratio1s up to 1 s, ratio4s from 4 s, and log-time between.
    struct Case
    {
        float decay;
        double t60;
        double ratio;
    };
    constexpr Case kCases[] = {
        { 0.3f, 0.6, 0.8 }, { 1.0f, 1.0, 0.8 }, { 2.0f, 2.0, 1.0 }, { 4.0f, 4.0, 1.2 }, { 8.0f, 8.0, 1.2 },
    };
    PickAtlas atlas;
    fillByHand (atlas);
    const auto& entry = atlas.entries[3];
    for (const auto& c : kCases)
    {
        SCOPED_TRACE (c.decay);
        const auto picture = atlas.assemble (plate (c.decay), kSampleRate);
        const auto tail = static_cast<std::size_t> (entry.onset) + entry.head.size();
        const double slope = c.ratio * -0.3 / c.t60;
        EXPECT_EQ (picture.t60, c.t60);
        EXPECT_NEAR (picture.levels[tail], entry.endDb + slope, 1e-5);
        EXPECT_NEAR (picture.levels[tail + 1] - picture.levels[tail], slope, 1e-5);
    }
}

TEST (PickAtlas, EndsTheTailTwoWindowsAfterItsStraightDecayReachesSixtySixDecibels)
{
    PickAtlas atlas;
    fillByHand (atlas);
    const auto& entry = atlas.entries[3];
    const auto tail = static_cast<std::size_t> (entry.onset) + entry.head.size();
    for (const float decay : { 0.6f, 1.3f, 2.0f, 5.0f, 10.0f, 40.0f })
    {
        SCOPED_TRACE (decay);
        const auto picture = atlas.assemble (plate (decay), kSampleRate);
        const auto& levels = picture.levels;
        ASSERT_GT (levels.size(), tail + 3);
        const auto k = levels.size() - 2 - tail; // the window at which the straight decay reached -66 dB
        EXPECT_LE (levels[tail + k - 1], -66.0f);
        EXPECT_GT (levels[tail + k - 2], -66.0f);
        EXPECT_TRUE (
            std::all_of (levels.begin() + static_cast<long> (tail), levels.end(), [] (float v) { return v > -70.0f; }));
    }
    // A 40 s setting is held to 10 s: the tail is as long as at 10 s.
    EXPECT_EQ (atlas.assemble (plate (40.0f), kSampleRate).levels.size(),
               atlas.assemble (plate (10.0f), kSampleRate).levels.size());
}

TEST (PickAtlas, RepeatsTheMeasuredDeviationsAlongTheTail)
{
    PickAtlas atlas;
    const std::vector<float> residuals{ 1.5f, -1.0f, 0.25f };
    fillByHand (atlas, residuals);
    const auto& entry = atlas.entries[3];
    const auto tail = static_cast<std::size_t> (entry.onset) + entry.head.size();
    const auto picture = atlas.assemble (plate (1.0f), kSampleRate);
    const double slope = 0.8 * -0.3;
    ASSERT_GT (picture.levels.size(), tail + 10);
    for (std::size_t i = 0; tail + i < picture.levels.size(); ++i)
        ASSERT_NEAR (picture.levels[tail + i] - (entry.endDb + slope * static_cast<double> (i + 1)), residuals[i % 3],
                     1e-4)
            << i;
}

TEST (PickAtlas, AStraightDecayAlreadyBelowTheEndGivesNoTail)
{
    PickAtlas atlas;
    fillByHand (atlas, { 0.0f }, -80.0f);
    const auto& entry = atlas.entries[3];
    const auto picture = atlas.assemble (plate (0.6f), kSampleRate);
    const auto tail = static_cast<std::size_t> (entry.onset) + entry.head.size();
    ASSERT_EQ (picture.levels.size(), tail + 1);
    EXPECT_EQ (picture.levels.back(), kBefore);
    EXPECT_TRUE (picture.valid);
}

TEST (PickAtlas, UsesTheEntryOfTheActiveEngineAndDescribesTheSettings)
{
    struct Case
    {
        float mode;
        float variant;
        int engine;
    };
    constexpr Case kCases[] = { { 0.0f, 3.0f, 3 }, { 0.0f, -2.0f, 0 }, { 0.0f, 1.9f, 1 }, { 1.0f, 3.0f, 4 },
                                { 2.7f, 3.0f, 5 }, { 3.0f, 0.0f, 6 },  { 7.0f, 3.0f, 6 } };
    PickAtlas atlas;
    fillByHand (atlas);
    for (const auto& c : kCases)
    {
        SCOPED_TRACE (c.mode);
        SCOPED_TRACE (c.variant);
        ChainParams p;
        p.mode = c.mode;
        p.variant = c.variant;
        p.predelay = 0.0f;
        p.tone = 1000.0f; // dark enough that the hall, ambience and room predict less than the setting
        const auto picture = atlas.assemble (p, 44100.0);
        const auto& entry = atlas.entries[static_cast<std::size_t> (c.engine)];
        const auto start = static_cast<std::size_t> (entry.onset);
        EXPECT_EQ (leadingSilence (picture), start);
        ASSERT_GT (picture.levels.size(), start + entry.head.size());
        EXPECT_TRUE (
            std::equal (entry.head.begin(), entry.head.end(), picture.levels.begin() + static_cast<long> (start)));
        EXPECT_TRUE (picture.valid);
        EXPECT_EQ (picture.mode, static_cast<std::int32_t> (c.mode));
        EXPECT_EQ (picture.t60, contours::midT60 (p, 44100.0));
        EXPECT_EQ (picture.bandLevels, picture.levels);
        EXPECT_EQ (picture.referenceDb, -120.0f);
        EXPECT_EQ (picture.step, 0.005);
    }
}

TEST (PickAtlas, HostileSettingsGiveAFinitePictureAndAnUnknownRateNone)
{
    PickAtlas atlas;
    fillByHand (atlas);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    ChainParams hostile;
    hostile.decay = nan;
    hostile.predelay = -inf;
    hostile.mode = 1e30f;
    hostile.tone = nan;
    const auto picture = atlas.assemble (hostile, kSampleRate);
    ChainParams room;
    room.mode = 1e30f;
    EXPECT_EQ (picture.levels, atlas.assemble (room, kSampleRate).levels); // the defaults, in the room
    EXPECT_EQ (picture.mode, std::numeric_limits<std::int32_t>::max());
    EXPECT_TRUE (
        std::all_of (picture.levels.begin(), picture.levels.end(), [] (float v) { return std::isfinite (v); }));

    for (const double rate : { 0.0, -1.0, static_cast<double> (nan) })
        EXPECT_FALSE (atlas.assemble (ChainParams{}, rate).valid) << rate;
}

TEST (PickAtlas, MeasuresASteadyDecayShapeForEveryEngine)
{
    const auto& atlas = measuredAtlas();
    ASSERT_TRUE (atlas.ready.load());
    for (int e = 0; e < kEngineCount; ++e)
    {
        SCOPED_TRACE (e);
        const auto& entry = atlas.entries[static_cast<std::size_t> (e)];
        // The head rises from within 40 dB of the peak to the peak, then runs 12 more windows.
        ASSERT_GE (entry.head.size(), 13u);
        EXPECT_GE (entry.head.front(), -40.0f);
        EXPECT_EQ (entry.head[entry.head.size() - 12], 0.0f);
        EXPECT_LE (*std::max_element (entry.head.begin(), entry.head.end()), 0.0f);
        EXPECT_GE (entry.onset, 0);
        // A 2 s tail measured down to 50 dB below its peak spans about 1.6 s of windows; least-squares
        // deviations from the fitted line average to zero.
        EXPECT_GT (entry.residuals.size(), 150u);
        const double mean = std::accumulate (entry.residuals.begin(), entry.residuals.end(), 0.0)
                            / static_cast<double> (entry.residuals.size());
        EXPECT_NEAR (mean, 0.0, 1e-3);
        EXPECT_LT (entry.endDb, 0.0f);
        EXPECT_GT (entry.endDb, -20.0f);
        // The calibration holds the measured decay close to the prediction at both ends.
        EXPECT_NEAR (entry.ratio1s, 1.0f, 0.1f);
        EXPECT_NEAR (entry.ratio4s, 1.0f, 0.1f);
    }
}

TEST (PickAtlas, AssembledDecayAgreesWithTheRenderedChain)
{
    struct Case
    {
        const char* name;
        float mode, variant, decay, predelay, tone;
    };
    constexpr Case kCases[] = {
        { "plate 0, 1 s", 0, 0, 1.0f, 0, 5000 },         { "plate 1, 4 s, 30 ms", 0, 1, 4.0f, 30, 5000 },
        { "plate 2 at its floor", 0, 2, 0.6f, 0, 5000 }, { "plate 3, 8 s", 0, 3, 8.0f, 0, 12000 },
        { "plate 3, 100 ms", 0, 3, 2.0f, 100, 5000 },    { "hall at its floor", 1, 3, 0.25f, 0, 5000 },
        { "hall, 3 s, 20 ms", 1, 3, 3.0f, 20, 5000 },    { "dark hall", 1, 3, 2.0f, 0, 1000 },
        { "ambience, 1.5 s", 2, 3, 1.5f, 10, 8000 },     { "ambience, 6 s", 2, 3, 6.0f, 0, 11000 },
        { "short room", 3, 3, 0.4f, 0, 20000 },          { "room, 5 s, 50 ms", 3, 3, 5.0f, 50, 3000 },
        { "room, 10 s", 3, 3, 10.0f, 0, 20000 },
    };
    const auto& atlas = measuredAtlas();
    for (const auto& c : kCases)
    {
        SCOPED_TRACE (c.name);
        ChainParams p;
        p.mode = c.mode;
        p.variant = c.variant;
        p.decay = c.decay;
        p.predelay = c.predelay;
        p.tone = c.tone;
        const auto assembled = atlas.assemble (p, kSampleRate);
        PickPicture measured;
        ASSERT_TRUE (renderPick (p, kSampleRate, measured, {}));

        // The tail starts where the chain's does, to the window.
        EXPECT_NEAR (firstLoudWindow (assembled.levels), firstLoudWindow (measured.bandLevels), 1);
        // The picture falls as fast as the sound. The head is measured once at 2 s, so its build-up does not
        // scale: up to 12 windows (0.06 s) of the extrapolated decay come from it.
        const double pictureT60 = decayOfLevels (assembled.levels, assembled.step);
        const double soundT60 = decayOfLevels (measured.bandLevels, measured.step);
        EXPECT_NEAR (pictureT60, soundT60, std::max (0.06, 0.05 * soundT60));
        // The predicted mid-band decay agrees with the measured one.
        EXPECT_NEAR (assembled.t60, measured.t60, 0.06 * measured.t60);
    }
}
} // namespace
} // namespace vendrel::space::reverb
