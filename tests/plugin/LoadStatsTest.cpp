#include "plugin/LoadStats.h"

#include <gtest/gtest.h>

namespace reverb
{
namespace
{
// Seconds for a block of n samples at 48 kHz whose stages take the given shares of its duration.
void addBlock (LoadStats& stats, int n, double reverb, double analyzers, double loop, double total)
{
    const double block = n / 48000.0;
    const double seconds[LoadStats::kStages] = { reverb * block, analyzers * block, loop * block, total * block };
    stats.add (seconds, n, 48000.0);
}
} // namespace

TEST (LoadStats, MeasuresEachStageInPercentOfTheBlock)
{
    LoadStats stats;
    addBlock (stats, 480, 0.2, 0.05, 0.01, 0.3); // 10 ms blocks: smoothing 0.01 per block
    EXPECT_NEAR (stats.worst[0], 20.0f, 1.0e-4f);
    EXPECT_NEAR (stats.worst[3], 30.0f, 1.0e-4f);
    EXPECT_NEAR (stats.mean[1], 0.05f, 1.0e-5f);
    EXPECT_NEAR (stats.smoothedTotal, 0.3f, 1.0e-5f);

    for (int i = 0; i < 1000; ++i) // ten seconds: the means settle on the load
        addBlock (stats, 480, 0.2, 0.05, 0.01, 0.3);
    EXPECT_NEAR (stats.mean[0], 20.0f, 0.01f);
    EXPECT_NEAR (stats.smoothedTotal, 30.0f, 0.01f);
    EXPECT_EQ (stats.overruns, 0);
}

TEST (LoadStats, CountsAnOverrunAndKeepsItsPeakInTheSlot)
{
    LoadStats stats;
    addBlock (stats, 480, 0.1, 0.0, 0.0, 0.2);
    addBlock (stats, 480, 1.1, 0.0, 0.0, 1.5);
    EXPECT_EQ (stats.overruns, 1);
    EXPECT_NEAR (stats.worst[3], 150.0f, 1.0e-3f);

    for (int i = 0; i < 8; ++i) // ten blocks of 10 ms close the first 100 ms slot
        addBlock (stats, 480, 0.1, 0.0, 0.0, 0.2);
    EXPECT_EQ (stats.historyIndex, 1);
    EXPECT_NEAR (stats.history[1], 150.0f, 1.0e-3f);
    EXPECT_EQ (stats.slotSamples, 0);
}

TEST (LoadStats, HistoryWrapsAfterItsLastSlot)
{
    LoadStats stats;
    for (int slot = 1; slot <= LoadStats::kHistorySlots + 2; ++slot)
        addBlock (stats, 4800, 0.0, 0.0, 0.0, slot / 1000.0);
    EXPECT_EQ (stats.historyIndex, 2);
    EXPECT_NEAR (stats.history[2], 12.2f, 1.0e-4f);
    EXPECT_NEAR (stats.history[3], 0.3f, 1.0e-4f); // the oldest slot left
}

TEST (LoadStats, IgnoresABlockWithoutSamples)
{
    LoadStats stats;
    const double seconds[LoadStats::kStages] = { 1.0, 1.0, 1.0, 1.0 };
    stats.add (seconds, 0, 48000.0);
    EXPECT_EQ (stats.worst[3], 0.0f);
    EXPECT_EQ (stats.overruns, 0);
}
} // namespace reverb
