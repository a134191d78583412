#include "editor/Views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace reverb::views
{
namespace
{
struct Feeding
{
    std::unique_ptr<Taps::Tap> tap = std::make_unique<Taps::Tap>();
    std::unique_ptr<SpectrumPane> pane = std::make_unique<SpectrumPane>();

    // Publishes 2^order samples of a 1 kHz sine at 48 kHz (full scale by default), all of them new.
    void publish (int order, double amplitude = 1.0)
    {
        tap->size = 1 << order;
        tap->order = order;
        tap->newSamples = tap->size;
        for (int i = 0; i < tap->size; ++i)
            tap->snapshot[i] = static_cast<float> (amplitude * std::sin (2.0 * M_PI * 1000.0 * i / 48000.0));
        tap->ready.store (true);
    }

    double powerAt (double hz) const { return pane->readPower (pane->powerPrefix, hz, 48000.0); }
};
} // namespace

TEST (ViewsTick, TransformsEveryTierOfAFullSnapshotAndHandsTheMailboxBack)
{
    Feeding fed;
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
    Feeding fed;
    fed.publish (14);
    tick (*fed.tap, *fed.pane);
    const double held = fed.powerAt (1000.0);

    // The smoothed power stays for 15 updates, then halves with each.
    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE (tick (*fed.tap, *fed.pane)); // the peaks fall meanwhile
    EXPECT_DOUBLE_EQ (fed.powerAt (1000.0), held);
    EXPECT_TRUE (tick (*fed.tap, *fed.pane));
    EXPECT_NEAR (fed.powerAt (1000.0), held / 2.0, held * 1.0e-6);
}

TEST (ViewsTick, ASnapshotOfAnotherOrderIsDroppedWithoutTransformOrDecay)
{
    Feeding fed;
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
TEST (ViewsTick, SilenceLeavesAPaneAtRestUntransformed)
{
    Feeding fed;
    EXPECT_TRUE (atRest (*fed.pane));
    fed.publish (14, 0.0); // the first silence still marks every tier as read from
    EXPECT_TRUE (tick (*fed.tap, *fed.pane));
    EXPECT_TRUE (atRest (*fed.pane));

    // At rest, silence and starving leave every bin as it is, and no transform runs.
    fed.pane->smoothing = std::numeric_limits<float>::quiet_NaN(); // a transform would leave NaN in every bin
    fed.publish (14, 0.0);
    EXPECT_TRUE (tick (*fed.tap, *fed.pane));
    EXPECT_FALSE (fed.tap->ready.load());
    EXPECT_TRUE (tick (*fed.tap, *fed.pane));
    EXPECT_TRUE (atRest (*fed.pane));
}

TEST (ViewsTick, SilenceAfterSilenceIsReadOnlyWhereItIsNew)
{
    // A pane at rest is fed a silent snapshot with one sample of sound; what is known of the last snapshot
    // decides whether that sample is read, and a transform shows as a pane no longer at rest.
    struct Case
    {
        const char* what;
        int known;  // newest samples of the last snapshot known to be zeros
        int fresh;  // samples new in this one
        int soundAt;
        bool transformed;
    };
    const Case cases[] = {
        { "sound among the older samples, known to be zeros", 16384, 1600, 0, false },
        { "sound in the last of the older samples", 16384, 1600, 14783, false },
        { "sound in the first of the new samples", 16384, 1600, 14784, true },
        { "sound in the newest sample", 16384, 1600, 16383, true },
        { "just enough known", 14784, 1600, 0, false },
        { "one sample too few known", 14783, 1600, 0, true },
        { "nothing known", 0, 1600, 0, true },
        { "every sample new", 16384, 16384, 0, true },
        { "more new samples than a snapshot holds", 16384, 20000, 0, true },
    };
    for (const auto& c : cases)
    {
        Feeding fed;
        fed.publish (14, 0.0);
        tick (*fed.tap, *fed.pane);
        fed.pane->smoothing = std::numeric_limits<float>::quiet_NaN(); // a transform would leave NaN in every bin

        Silence silence{ c.known };
        fed.publish (14, 0.0);
        fed.tap->newSamples = c.fresh;
        fed.tap->snapshot[c.soundAt] = 0.5f;
        EXPECT_TRUE (tick (*fed.tap, *fed.pane, &silence)) << c.what;
        EXPECT_FALSE (fed.tap->ready.load()) << c.what;
        EXPECT_EQ (! atRest (*fed.pane), c.transformed) << c.what;
        EXPECT_EQ (silence.zerosAtEnd, c.transformed ? 0 : 16384) << c.what;

        // An update without a snapshot leaves what is known of the last one.
        const int known = silence.zerosAtEnd;
        tick (*fed.tap, *fed.pane, &silence);
        EXPECT_EQ (silence.zerosAtEnd, known) << c.what;
    }
}

TEST (ViewsTick, SilenceAfterSoundDecaysThePaneUntilItRests)
{
    Feeding fed;
    fed.publish (14, 0.5);
    tick (*fed.tap, *fed.pane);
    ASSERT_FALSE (atRest (*fed.pane));

    // Silent snapshots smooth the power towards zero and let the peaks fall 0.8 dB a tick: a few hundred ticks.
    // The power fades out before the held peak has fallen away: a pane holding only a peak is not at rest.
    int ticks = 0, peakOnlyTicks = 0;
    while (! atRest (*fed.pane) && ticks < 1000)
    {
        fed.publish (14, 0.0);
        EXPECT_TRUE (tick (*fed.tap, *fed.pane));
        ++ticks;
        if (fed.powerAt (1000.0) == 0.0 && fed.pane->readPower (fed.pane->peakPrefix, 1000.0, 48000.0) > 0.0)
            ++peakOnlyTicks;
    }
    EXPECT_TRUE (atRest (*fed.pane));
    EXPECT_GT (ticks, 100);
    EXPECT_GT (peakOnlyTicks, 0);
    for (int t = 0; t < fed.pane->tierCount; ++t)
    {
        const auto& tier = fed.pane->tiers[t];
        EXPECT_TRUE (std::all_of (fed.pane->power + tier.binOffset, fed.pane->power + tier.binOffset + tier.bins,
                                  [] (float p) { return p == 0.0f; }));
        EXPECT_TRUE (std::all_of (fed.pane->peakDb + tier.binOffset, fed.pane->peakDb + tier.binOffset + tier.bins,
                                  [] (float p) { return p == -200.0f; }));
    }
}
} // namespace reverb::views
