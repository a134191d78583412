/*
 * Checks the band drawn along the mid pane's trace, whose thickness grows with the side pane's
 * level relative to the mid's. Noise is fed to the panes, the halo is built from them through a
 * plot map, and its columns are compared with worked values. Position comes from the mid pane
 * alone; the side pane adds thickness.
 */
#include "editor/Halo.h"

#include "tests/editor/PaneFeed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace reverb::views
{
namespace
{
constexpr double kRate = 48000.0;

vendrel::analysis::PlotMap mapOfWidth (float width)
{
    vendrel::analysis::PlotMap map;
    map.width = width;
    map.height = map.curveHeight = 300.0f;
    map.lowestHz = 20.0;
    map.highestHz = 20000.0;
    map.topDb = -6.0;
    map.bottomDb = -102.0;
    return map;
}

struct Panes
{
    std::unique_ptr<SpectrumPane> mid = std::make_unique<SpectrumPane>();
    std::unique_ptr<SpectrumPane> side = std::make_unique<SpectrumPane>();
};
} // namespace

// Thickness is 14 px times the ratio of side to mid amplitude, capped at 17.5: half the gain gives
// 7, and 2 dB is a factor of 1.259, which would give 17.6.
TEST (Halo, ReachesFourteenPixelsWhereTheSideIsAsLoudAsTheMidAndSeventeenAndAHalfAtMost)
{
    struct Case
    {
        const char* name;
        float sideGain;
        float thicknessPx;
    };
    const Case cases[] = {
        { "side equals mid", 1.0f, 14.0f },
        { "side 2 dB louder: capped", std::pow (10.0f, 2.0f / 20.0f), 17.5f },
        { "side 6 dB quieter", 0.5f, 7.0f },
        { "mono: no side", 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Panes panes;
        // With one seed for both panes the ratio is the same in every band, so all columns share
        // one thickness.
        testing_support::feedNoise (*panes.mid, 0.5f, 0.0f, 0x9e3779b9u);
        testing_support::feedNoise (*panes.side, 0.5f * c.sideGain, 0.0f, 0x9e3779b9u); // the same noise, scaled
        auto halo = std::make_unique<Halo>();
        Halo::build (*halo, *panes.mid, *panes.side, mapOfWidth (1000.0f), kRate);
        ASSERT_EQ (halo->count, 901);
        for (int i = 0; i < halo->count; i += 50)
            EXPECT_NEAR (halo->thickness[i], c.thicknessPx, 0.01f) << "column " << i;
    }
}

TEST (Halo, ASilentMidGivesNoHalo)
{
    Panes panes;
    testing_support::feedNoise (*panes.mid, 1.0e-6f, 0.0f, 1u); // about -125 dB per band: under the -110 dB floor
    // A side this loud over such a quiet mid would hit the 17.5 px cap if the floor did not stop
    // it.
    testing_support::feedNoise (*panes.side, 0.5f, 0.0f, 2u);
    auto halo = std::make_unique<Halo>();
    Halo::build (*halo, *panes.mid, *panes.side, mapOfWidth (1000.0f), kRate);
    for (int i = 0; i < halo->count; ++i)
        ASSERT_EQ (halo->thickness[i], 0.0f) << "column " << i;
}

TEST (Halo, FollowsTheWetPanesColumnWalkAndTrace)
{
    Panes panes;
    testing_support::feedNoise (*panes.mid, 0.5f, 0.0f, 3u);
    const auto map = mapOfWidth (200.0f);
    auto halo = std::make_unique<Halo>();
    Halo::build (*halo, *panes.mid, *panes.side, map, kRate);
    ASSERT_EQ (halo->count, 257); // a narrow view still walks 256 steps

    int checked = 0;
    // The walk must use the same settings as the halo's own, as the columns are compared exactly.
    panes.mid->buildColumns (map, kRate, 4.5, 1000.0,
                             [&] (int i, float x, float levelDb, float)
                             {
                                 EXPECT_EQ (halo->x[i], x);
                                 EXPECT_EQ (halo->y[i], traceY (map, levelDb));
                                 ++checked;
                             });
    // Proves the callback ran at all, or the checks inside it would pass unseen.
    EXPECT_EQ (checked, 257);
}

TEST (Halo, TraceYSpansTheMapsLevelsAndClampsOutside)
{
    // The map puts 96 dB on 300 px, so -54, 48 dB below the top, lands at 150.
    const auto map = mapOfWidth (1000.0f);
    EXPECT_FLOAT_EQ (traceY (map, -6.0f), 0.0f);
    EXPECT_FLOAT_EQ (traceY (map, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ (traceY (map, -54.0f), 150.0f);
    EXPECT_FLOAT_EQ (traceY (map, -102.0f), 300.0f);
    EXPECT_FLOAT_EQ (traceY (map, -200.0f), 300.0f);
}
} // namespace reverb::views
