/*
 * Checks the load panel's report text, its reset and its layout arithmetic without opening a
 * window. The processor's statistics are filled by hand with known values, which the panel reads
 * and resets through its reference to the processor. The layout is computed from a width and
 * height alone, so those tests need neither a panel nor a processor.
 */
#include "editor/LoadPanel.h"

#include "plugin/ReverbProcessor.h"

#include <gtest/gtest.h>

#include <memory>

namespace reverb
{
namespace
{
constexpr float kMeans[] = { 12.34f, 3.05f, 0.0f, 15.5f };
// The total's 123.5 lies above 100 to show that the report does not cap it: it prints 124%.
constexpr float kWorsts[] = { 48.6f, 7.4f, 0.2f, 123.5f };

std::unique_ptr<ReverbProcessor> processorWithLoads()
{
    auto processor = std::make_unique<ReverbProcessor>();
    processor->setRateAndBufferSizeDetails (44100.0, 256);
    auto& stats = processor->loadStats;
    for (int stage = 0; stage < LoadStats::kStages; ++stage)
    {
        stats.mean[stage] = kMeans[stage];
        stats.worst[stage] = kWorsts[stage];
    }
    stats.overruns = 3;
    for (int slot = 0; slot < LoadStats::kHistorySlots; ++slot)
        stats.history[slot] = (float) slot;
    // A position other than zero, so that a reset which also rewound the ring would be noticed.
    stats.historyIndex = 17;
    return processor;
}
} // namespace

TEST (LoadPanel, ReportsTheStatisticsAsTheyAre)
{
    auto processor = processorWithLoads();
    const LoadPanel panel (*processor);
    EXPECT_EQ (panel.report(), juce::String ("Reverb DSP report  |  44.1 kHz  |  block 256\n"
                                             "STAGE          MEAN    WORST\n"
                                             "REVERB        12.3%      49%\n"
                                             "ANALYZERS      3.0%       7%\n"
                                             "LOOP           0.0%       0%\n"
                                             "TOTAL         15.5%     124%\n"
                                             "OVERRUNS 3\n"));
}

TEST (LoadPanel, ResetZeroesTheWorstValuesOverrunsAndHistoryButNotTheMeans)
{
    auto processor = processorWithLoads();
    LoadPanel panel (*processor);
    panel.reset();

    const auto& stats = processor->loadStats;
    for (int stage = 0; stage < LoadStats::kStages; ++stage)
    {
        EXPECT_EQ (stats.worst[stage].load(), 0.0f);
        EXPECT_EQ (stats.mean[stage].load(), kMeans[stage]);
    }
    EXPECT_EQ (stats.overruns.load(), 0);
    for (const auto& slot : stats.history)
        EXPECT_EQ (slot.load(), 0.0f);
    EXPECT_EQ (stats.historyIndex.load(), 17); // the audio thread goes on writing where it was
    EXPECT_TRUE (panel.report().endsWith ("TOTAL         15.5%       0%\nOVERRUNS 0\n"));
}

TEST (LoadPanel, TheEditorsPanelLaysOutItsBandsRowsAndButtons)
{
    using R = juce::Rectangle<int>;
    const auto l = LoadPanel::Layout::of (LoadPanel::kWidth, LoadPanel::kHeight);
    // The bands keep 12 pixels clear on both sides, so the 316 pixel width implies a panel 340
    // wide.
    EXPECT_EQ (l.header, R (12, 6, 316, 24));
    EXPECT_EQ (l.history, R (12, 30, 316, 70));
    // The first row starts 8 pixels below the history, which ends at 100. Rows of 24 then follow
    // without gaps, and the overruns line begins where the last one ends, at 204.
    const int rowTops[] = { 108, 132, 156, 180 };
    for (int stage = 0; stage < 4; ++stage)
        EXPECT_EQ (l.rows[stage], R (12, rowTops[stage], 316, 24));
    EXPECT_EQ (l.overruns.getY(), 204);
    EXPECT_EQ (l.reset, R (12, 232, 90, 26));
    // The copy button ends at 238 + 90 = 328, flush with the right edge of the bands.
    EXPECT_EQ (l.copy, R (238, 232, 90, 26));
}

TEST (LoadPanel, ASmallPanelRunsOutOfRowsWithoutNegativeSizes)
{
    // At full size the first row starts at y = 108, so a height of 90 cannot hold the rows.
    const auto l = LoadPanel::Layout::of (60, 90);
    for (const auto& r : { l.header, l.history, l.rows[0], l.rows[3], l.overruns, l.reset, l.copy })
    {
        EXPECT_GE (r.getWidth(), 0);
        EXPECT_GE (r.getHeight(), 0);
    }
    EXPECT_EQ (l.rows[3].getHeight(), 0);
}
} // namespace reverb
