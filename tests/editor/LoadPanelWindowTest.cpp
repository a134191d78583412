#include "editor/LoadPanel.h"

#include "editor/Theme.h"
#include "plugin/ReverbProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// A real window on a private display, for the clipboard and the pointer.
namespace reverb
{
namespace
{
// The history well's column of ring slot `slot` when the newest value sits in the last slot.
int historyColumnX (int slot)
{
    return 12 + (int) std::ceil ((float) slot * 316.0f / 120.0f);
}

// The topmost row of the well (30..99) whose pixel at x is near the colour, or -1.
int topOfBar (const juce::Image& image, int x, juce::Colour colour)
{
    const auto found = testing_support::boundsOf (image, { x, 30, 1, 70 }, colour, 29);
    return found.isEmpty() ? -1 : found.getY();
}
} // namespace

TEST (LoadPanelWindow, HistoryBarsTurnOrangeAboveOneHundredPercentAndStopAtTheTopAtOneHundredAndFifty)
{
    auto processor = std::make_unique<ReverbProcessor>();
    auto& stats = processor->loadStats;
    stats.historyIndex = LoadStats::kHistorySlots - 1; // slot i is drawn i-th from the left
    stats.history[30] = 120.0f;
    stats.history[60] = 400.0f;
    stats.history[90] = 75.0f;

    LoadPanel panel (*processor);
    panel.setSize (LoadPanel::kWidth, LoadPanel::kHeight);
    const auto image = testing_support::snapshot (panel);
    testing_support::savePicture (image);

    EXPECT_EQ (topOfBar (image, historyColumnX (30), theme::orange), 100 - 56); // 120 / 150 of 70 px
    EXPECT_EQ (topOfBar (image, historyColumnX (60), theme::orange), 30);       // held at the top
    EXPECT_EQ (topOfBar (image, historyColumnX (90), theme::orange), -1);
    EXPECT_NEAR (topOfBar (image, historyColumnX (90), theme::well.overlaidWith (theme::violet.withAlpha (0.75f))), 65,
                 1);
    EXPECT_EQ (topOfBar (image, historyColumnX (45), theme::orange), -1); // an empty slot draws nothing
}

TEST (LoadPanelWindow, CopyPutsTheReportOnTheClipboardAndSaysSoForTwentyFourTicks)
{
    const auto processor = std::make_unique<ReverbProcessor>();
    processor->loadStats.mean[0] = 7.0f;
    LoadPanel panel (*processor); // its timer is this test's to drive
    panel.setSize (LoadPanel::kWidth, LoadPanel::kHeight);
    testing_support::OnScreen screen (panel);
    testing_support::PeerInput input (panel);
    const auto layout = LoadPanel::Layout::of (LoadPanel::kWidth, LoadPanel::kHeight);

    EXPECT_EQ (panel.copyLabel(), "COPY");
    input.click (layout.copy.getCentre().toFloat());
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), panel.report());
    EXPECT_EQ (panel.copyLabel(), "COPIED");
    testing_support::savePicture (testing_support::snapshot (panel), "copied");

    for (int tick = 1; tick < LoadPanel::kCopiedTicks; ++tick)
        panel.timerCallback();
    EXPECT_EQ (panel.copyLabel(), "COPIED");
    panel.timerCallback();
    EXPECT_EQ (panel.copyLabel(), "COPY");

    // A second copy starts the count again.
    input.click (layout.copy.getCentre().toFloat());
    for (int tick = 1; tick < LoadPanel::kCopiedTicks; ++tick)
        panel.timerCallback();
    EXPECT_EQ (panel.copyLabel(), "COPIED");
}

TEST (LoadPanelWindow, ResetClearsTheWorstValuesAndAPressElsewhereNothing)
{
    const auto processor = std::make_unique<ReverbProcessor>();
    auto& stats = processor->loadStats;
    stats.worst[3] = 140.0f;
    stats.overruns = 5;
    stats.history[10] = 90.0f;
    LoadPanel panel (*processor);
    panel.setSize (LoadPanel::kWidth, LoadPanel::kHeight);
    testing_support::OnScreen screen (panel);
    testing_support::PeerInput input (panel);
    const auto layout = LoadPanel::Layout::of (LoadPanel::kWidth, LoadPanel::kHeight);
    testing_support::savePicture (testing_support::snapshot (panel), "before reset");

    input.click (layout.rows[3].getCentre().toFloat());
    EXPECT_EQ (stats.worst[3].load(), 140.0f);

    input.click (layout.reset.getCentre().toFloat());
    EXPECT_EQ (stats.worst[3].load(), 0.0f);
    EXPECT_EQ (stats.overruns.load(), 0);
    EXPECT_EQ (stats.history[10].load(), 0.0f);
    testing_support::savePicture (testing_support::snapshot (panel), "after reset");
}
} // namespace reverb
