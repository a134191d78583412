#include "dsp/space/reverb/RenderPick.h"

#include "tests/dsp/space/reverb/EngineDecay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vendrel::space::reverb
{
namespace
{
constexpr double kSampleRate = 48000.0;
constexpr float kBroadbandFloorDb = -140.0f; // 10 log10 (1e-14)
constexpr float kBandFloorDb = -160.0f;      // 10 log10 (1e-16)

PickPicture rendered (const ChainParams& p, double sampleRate = kSampleRate)
{
    PickPicture picture;
    EXPECT_TRUE (renderPick (p, sampleRate, picture, {}));
    return picture;
}

// The first window whose level comes within 20 dB of the loudest one.
long firstLoudWindow (const std::vector<float>& levels)
{
    const float peak = *std::max_element (levels.begin(), levels.end());
    return std::find_if (levels.begin(), levels.end(), [peak] (float v) { return v >= peak - 20.0f; }) - levels.begin();
}

TEST (RenderPick, MeasuresTheDecayOfTheActiveEngineAlone)
{
    // The same engine rendered on its own, outside any chain: the chain must add nothing to the tail but a
    // constant gain, so the two decay times agree to the float rounding of that gain. The default mix keeps
    // the dry impulse in the chain's output, so this also shows it is taken out again.
    struct Case
    {
        int engine;
        double decay;
        double tone;
    };
    constexpr Case kCases[] = { { 0, 1.0, 5000.0 }, { 3, 2.5, 9000.0 }, { 4, 1.2, 1500.0 }, { 6, 0.5, 20000.0 } };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE (c.engine);
        auto p = fixture::recordFor (c.engine, c.decay, c.tone);
        p.mix = 30.0f;
        p.predelay = 15.0f;
        const auto picture = rendered (p);
        EXPECT_NEAR (picture.t60 / fixture::measuredMidT60 (p), 1.0, 1e-3);
    }
}

TEST (RenderPick, FillsEveryFieldOfThePicture)
{
    struct Case
    {
        const char* name;
        double sampleRate;
        float mode, mix, decay, predelay;
        std::size_t windows; // whole windows in the render
        double step;         // s
        float referenceDb;   // a window holding only the dry impulse: 10 log10 (dry gain squared / window)
    };
    const Case kCases[] = {
        // 1.6 x 1 s + 0.4 s = 2 s: 96000 samples, 400 windows of 240.
        { "plate at 48 kHz, wet only", 48000.0, 0.0f, 100.0f, 1.0f, 0.0f, 400, 0.005, kBroadbandFloorDb },
        // 0.03 + 1.6 x 0.5 + 0.4 = 1.23 s: 54243 samples; 220.5 rounds up to 221, so 245 whole windows.
        { "ambience at 44.1 kHz, 75 % wet", 44100.0, 2.7f, 75.0f, 0.5f, 30.0f, 245, 221.0 / 44100.0,
          static_cast<float> (10.0 * std::log10 (1.0 / 9.0 / 221.0)) },
        // The room's floor is 0.25 s, the plate's 0.6 s: 1.6 x 0.25 s + 0.4 s = 0.8 s, 160 windows.
        { "room at 48 kHz, 30 % wet", 48000.0, 3.0f, 30.0f, 0.1f, 0.0f, 160, 0.005,
          static_cast<float> (10.0 * std::log10 (1.0 / 240.0)) },
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE (c.name);
        ChainParams p;
        p.mode = c.mode;
        p.mix = c.mix;
        p.decay = c.decay;
        p.predelay = c.predelay;
        const auto picture = rendered (p, c.sampleRate);
        EXPECT_TRUE (picture.valid);
        EXPECT_EQ (picture.levels.size(), c.windows);
        EXPECT_EQ (picture.bandLevels.size(), c.windows);
        EXPECT_DOUBLE_EQ (picture.step, c.step);
        EXPECT_FLOAT_EQ (picture.referenceDb, c.referenceDb);
        EXPECT_EQ (picture.predelay, c.predelay);
        EXPECT_EQ (picture.mode, static_cast<std::int32_t> (c.mode));
        EXPECT_GT (picture.t60, 0.0);
        EXPECT_TRUE (
            std::all_of (picture.levels.begin(), picture.levels.end(), [] (float v) { return std::isfinite (v); }));

        // Windows wholly inside the pre-delay hold nothing: the dry impulse is gone and the tail not yet there.
        const auto silent = static_cast<std::size_t> (0.001 * c.predelay / c.step);
        for (std::size_t i = 0; i < silent; ++i)
        {
            EXPECT_EQ (picture.levels[i], kBroadbandFloorDb) << "window " << i;
            EXPECT_EQ (picture.bandLevels[i], kBandFloorDb) << "window " << i;
        }
        EXPECT_GT (picture.levels[silent + 2], kBroadbandFloorDb + 40.0f);
    }
}

TEST (RenderPick, DrySignalAloneLeavesNoTail)
{
    // At 0 % wet the chain passes the impulse untouched and no engine is heard: once the dry impulse is
    // subtracted every window is silent and there is no decay to measure.
    ChainParams p;
    p.mix = 0.0f;
    p.decay = 0.6f;
    const auto picture = rendered (p);
    ASSERT_FALSE (picture.levels.empty());
    for (std::size_t i = 0; i < picture.levels.size(); ++i)
    {
        ASSERT_EQ (picture.levels[i], kBroadbandFloorDb) << "window " << i;
        ASSERT_EQ (picture.bandLevels[i], kBandFloorDb) << "window " << i;
    }
    EXPECT_EQ (picture.t60, 0.0);
    EXPECT_FLOAT_EQ (picture.referenceDb, static_cast<float> (10.0 * std::log10 (1.0 / 240.0)));
}

TEST (RenderPick, PredelayMovesTheTailByWholeWindows)
{
    ChainParams p;
    p.decay = 0.8f;
    p.predelay = 0.0f;
    const auto early = rendered (p);
    p.predelay = 50.0f;
    const auto late = rendered (p);
    EXPECT_EQ (firstLoudWindow (late.bandLevels) - firstLoudWindow (early.bandLevels), 10);
    EXPECT_EQ (late.levels.size(), early.levels.size() + 10); // the render grows by the pre-delay too
    EXPECT_NEAR (late.t60, early.t60, 0.01 * early.t60);
}

TEST (RenderPick, NonFiniteSettingsRenderAsTheirDefaultsAndRendersRepeat)
{
    ChainParams nan;
    nan.decay = std::numeric_limits<float>::quiet_NaN();
    nan.predelay = std::numeric_limits<float>::infinity();
    nan.mix = 100.0f;
    ChainParams plain;
    plain.mix = 100.0f;
    const auto a = rendered (nan);
    const auto b = rendered (plain);
    EXPECT_EQ (a.levels, b.levels);
    EXPECT_EQ (a.bandLevels, b.bandLevels);
    EXPECT_EQ (a.t60, b.t60);
    EXPECT_EQ (a.predelay, 10.0);
}

TEST (RenderPick, AsksToGoOnAfterTheFirstBlockAndEverySixtyFourth)
{
    // 1.36 s at 48 kHz is 65280 samples: blocks start at 0, 16384, 32768 and 49152 on the question grid.
    ChainParams p;
    p.decay = 0.6f;
    p.predelay = 0.0f;

    int asked = 0;
    PickPicture picture;
    EXPECT_TRUE (renderPick (p, kSampleRate, picture, [&asked] { return ++asked > 0; }));
    EXPECT_EQ (asked, 4);
    EXPECT_TRUE (picture.valid);
}

TEST (RenderPick, StoppingLeavesThePictureAsItWas)
{
    ChainParams p;
    p.decay = 0.6f;
    for (const int stopAt : { 1, 3 })
    {
        SCOPED_TRACE (stopAt);
        PickPicture picture;
        picture.levels = { 1.0f, 2.0f };
        picture.t60 = 7.0;
        picture.mode = 5;
        int asked = 0;
        EXPECT_FALSE (renderPick (p, kSampleRate, picture, [&] { return ++asked < stopAt; }));
        EXPECT_EQ (asked, stopAt);
        EXPECT_EQ (picture.levels, (std::vector<float>{ 1.0f, 2.0f }));
        EXPECT_TRUE (picture.bandLevels.empty());
        EXPECT_EQ (picture.t60, 7.0);
        EXPECT_EQ (picture.mode, 5);
        EXPECT_FALSE (picture.valid);
    }
}

TEST (RenderPick, RefusesARateThatIsNotAPositiveNumber)
{
    for (const double rate :
         { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        SCOPED_TRACE (rate);
        PickPicture picture;
        picture.t60 = 3.0;
        EXPECT_FALSE (renderPick (ChainParams{}, rate, picture, {}));
        EXPECT_EQ (picture.t60, 3.0);
        EXPECT_FALSE (picture.valid);
    }
}
} // namespace
} // namespace vendrel::space::reverb
