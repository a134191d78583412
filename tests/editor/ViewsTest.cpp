#include "editor/Views.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace reverb::views
{
namespace
{
struct Fed
{
    std::unique_ptr<Taps::Tap> tap = std::make_unique<Taps::Tap>();
    std::unique_ptr<SpectrumPane> pane = std::make_unique<SpectrumPane>();

    // Publishes 2^order samples of a full-scale 1 kHz sine at 48 kHz, all of them new.
    void publish (int order)
    {
        tap->size = 1 << order;
        tap->order = order;
        tap->newSamples = tap->size;
        for (int i = 0; i < tap->size; ++i)
            tap->snapshot[i] = static_cast<float> (std::sin (2.0 * M_PI * 1000.0 * i / 48000.0));
        tap->ready.store (true);
    }

    double powerAt (double hz) const { return pane->readPower (pane->powerPrefix, hz, 48000.0); }
};
} // namespace

TEST (ViewsTick, TransformsEveryTierOfAFullSnapshotAndHandsTheMailboxBack)
{
    Fed fed;
    fed.publish (14);
    EXPECT_TRUE (tick (*fed.tap, *fed.pane));

    EXPECT_FALSE (fed.tap->ready.load());
    EXPECT_EQ (fed.pane->newSamples, 16384);
    for (int t = 0; t < fed.pane->tierCount; ++t)
        EXPECT_TRUE (fed.pane->tiers[t].primed) << "tier " << t;
    // A full-scale sine sums to a power of about 1 in its band.
    EXPECT_GT (fed.powerAt (1000.0), 0.5);
    EXPECT_LT (fed.powerAt (5000.0), 1.0e-4);
}

TEST (ViewsTick, NothingNewLetsThePaneDecay)
{
    Fed fed;
    fed.publish (14);
    tick (*fed.tap, *fed.pane);
    const double held = fed.powerAt (1000.0);

    // The smoothed power stays for 15 updates, then halves with each.
    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE (tick (*fed.tap, *fed.pane));
    EXPECT_DOUBLE_EQ (fed.powerAt (1000.0), held);
    EXPECT_TRUE (tick (*fed.tap, *fed.pane));
    EXPECT_NEAR (fed.powerAt (1000.0), held / 2.0, held * 1.0e-6);
}

TEST (ViewsTick, ASnapshotOfAnotherOrderIsDroppedWithoutTransformOrDecay)
{
    Fed fed;
    tick (*fed.tap, *fed.pane); // one starved update
    ASSERT_EQ (fed.pane->starveCount, 1);

    fed.publish (12);
    EXPECT_FALSE (tick (*fed.tap, *fed.pane));
    EXPECT_FALSE (fed.tap->ready.load());
    EXPECT_EQ (fed.pane->starveCount, 1);
    for (int t = 0; t < fed.pane->tierCount; ++t)
        EXPECT_FALSE (fed.pane->tiers[t].primed) << "tier " << t;
    EXPECT_EQ (fed.powerAt (1000.0), 0.0);
}
} // namespace reverb::views
