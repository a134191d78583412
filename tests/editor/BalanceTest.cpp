#include "editor/Balance.h"
#include "editor/Views.h"
#include "tests/editor/PaneFeed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace reverb::views
{
namespace
{
/** Sets band i to wet and dry powers whose ratio is ratioDb. */
void setBand (Balance& b, int band, double ratioDb)
{
    b.dry[band] = 1.0e-6;
    b.wet[band] = 1.0e-6 * std::pow (10.0, ratioDb / 10.0);
}
} // namespace

TEST (Balance, BandsSpanTwentyHertzToTwentyKilohertz)
{
    EXPECT_DOUBLE_EQ (Balance::bandHz (0), 20.0);
    EXPECT_NEAR (Balance::bandHz (1), 22.44, 0.005);
    EXPECT_NEAR (Balance::bandHz (30), 632.5, 0.05);
    EXPECT_NEAR (Balance::bandHz (60), 20000.0, 1.0e-9);
}

TEST (Balance, NothingHeardReadsInvalid)
{
    const auto r = Balance{}.read();
    EXPECT_FALSE (r.valid);
    EXPECT_EQ (r.floor, 0.0);
    EXPECT_EQ (r.medianDb, 0.0);
}

TEST (Balance, MedianOfAnEvenCountIsTheUpperMiddle)
{
    // Apart by three bands, each band and its two neighbours read the same ratio, so four bands give
    // twelve equal triples and the median is the third smallest ratio.
    Balance b;
    setBand (b, 10, 6.0);
    setBand (b, 20, -3.0);
    setBand (b, 30, 1.0);
    setBand (b, 40, 9.0);
    const auto r = b.read();
    ASSERT_TRUE (r.valid);
    EXPECT_NEAR (r.medianDb, 6.0, 1.0e-9);
    EXPECT_NEAR (r.floor, 1.0e-6 * std::pow (10.0, 0.9) * 1.0e-5, 1.0e-18);
}

TEST (Balance, BandsUnderTheFloorAreLeftOut)
{
    Balance b;
    setBand (b, 30, 4.0);
    b.wet[50] = 1.0e-13; // 70 dB under the strongest band, and all wet
    const auto r = b.read();
    ASSERT_TRUE (r.valid);
    EXPECT_NEAR (r.medianDb, 4.0, 1.0e-9);
}

TEST (Balance, APaneAtRestReadsTheLeastPowerBesideOneWithSound)
{
    for (const bool wetSounds : { true, false })
    {
        auto sounding = std::make_unique<SpectrumPane>();
        testing_support::feedNoise (*sounding, 0.3f, 0.5f, 7u);
        const auto resting = std::make_unique<SpectrumPane>();
        ASSERT_FALSE (atRest (*sounding));
        ASSERT_TRUE (atRest (*resting));
        const auto& wetPane = wetSounds ? *sounding : *resting;
        const auto& dryPane = wetSounds ? *resting : *sounding;

        Balance b;
        b.update (wetPane, dryPane, 48000.0);
        for (int i = 0; i < Balance::kBands; ++i)
        {
            // A first update folds in a ninetieth of what each pane reads, at least the least power.
            const auto first = [hz = Balance::bandHz (i)] (const SpectrumPane& pane)
            { return std::max (pane.readPower (pane.powerPrefix, hz, 48000.0), 1.0e-20) / 90.0; };
            EXPECT_EQ (b.wet[i], first (wetPane)) << "band " << i << (wetSounds ? ", wet sounds" : ", dry sounds");
            EXPECT_EQ (b.dry[i], first (dryPane)) << "band " << i << (wetSounds ? ", wet sounds" : ", dry sounds");
        }
    }
}

TEST (Balance, UpdateHoldsTheBandsAboveHalfTheRate)
{
    auto wet = std::make_unique<SpectrumPane>();
    auto dry = std::make_unique<SpectrumPane>();
    Balance b;
    b.update (*wet, *dry, 0.0);
    EXPECT_FALSE (b.read().valid);

    b.wet[60] = b.dry[60] = 1.0;
    b.update (*wet, *dry, 32000.0); // silent panes read the least power there is
    EXPECT_NEAR (b.wet[58], 1.0e-20 / 90.0, 1.0e-30);
    EXPECT_EQ (b.wet[59], 0.0);
    EXPECT_EQ (b.dry[60], 0.0);
    EXPECT_DOUBLE_EQ (Balance::smoothed (b.wet, 59), 0.25 * b.wet[58]);

    const auto r = b.read();
    ASSERT_TRUE (r.valid);
    EXPECT_NEAR (r.medianDb, 0.0, 1.0e-9);
}
} // namespace reverb::views
