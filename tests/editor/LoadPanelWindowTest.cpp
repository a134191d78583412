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
/** A load panel as the footer's load box shows it: in a call-out box over the editor's backdrop, on screen. The
    panel's timer is the test's to drive. */
struct InCallOut
{
    explicit InCallOut (ReverbProcessor& processor) : panel (processor)
    {
        panel.setSize (LoadPanel::kWidth, LoadPanel::kHeight);
        backdrop.setSize (LoadPanel::kWidth + 160, LoadPanel::kHeight + 120);
        box = std::make_unique<juce::CallOutBox> (panel, juce::Rectangle<int> (backdrop.getWidth() / 2, 4, 40, 20),
                                                  &backdrop);
        screen = std::make_unique<testing_support::OnScreen> (backdrop);
    }

    /** What a user sees where the panel is: the panel over the call-out's background, in the panel's coordinates. */
    juce::Image picture()
    {
        return backdrop.createComponentSnapshot (backdrop.getLocalArea (&panel, panel.getLocalBounds()));
    }

    struct Backdrop : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (theme::bg); }
    } backdrop;
    LoadPanel panel;
    std::unique_ptr<juce::CallOutBox> box; // goes before the panel it holds
    std::unique_ptr<testing_support::OnScreen> screen;
};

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

    InCallOut shown (*processor);
    const auto image = shown.picture();
    testing_support::savePicture (image);

    // The panel draws no ground of its own: the call-out's is under it, opaque, and its faintest text stands out.
    const auto ground = testing_support::meanColour (image, { 0, 0, 10, 6 });
    EXPECT_EQ (static_cast<int> (ground.getAlpha()), 255);
    EXPECT_GT (ground.overlaidWith (theme::textFaint).getPerceivedBrightness() - ground.getPerceivedBrightness(), 0.2f);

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
    InCallOut shown (*processor);
    auto& panel = shown.panel;
    testing_support::PeerInput input (panel);
    const auto layout = LoadPanel::Layout::of (LoadPanel::kWidth, LoadPanel::kHeight);

    EXPECT_EQ (panel.copyLabel(), "COPY");
    input.click (layout.copy.getCentre().toFloat());
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), panel.report());
    EXPECT_EQ (panel.copyLabel(), "COPIED");
    testing_support::savePicture (shown.picture(), "copied");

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
    InCallOut shown (*processor);
    testing_support::PeerInput input (shown.panel);
    const auto layout = LoadPanel::Layout::of (LoadPanel::kWidth, LoadPanel::kHeight);
    testing_support::savePicture (shown.picture(), "before reset");

    input.click (layout.rows[3].getCentre().toFloat());
    EXPECT_EQ (stats.worst[3].load(), 140.0f);

    input.click (layout.reset.getCentre().toFloat());
    EXPECT_EQ (stats.worst[3].load(), 0.0f);
    EXPECT_EQ (stats.overruns.load(), 0);
    EXPECT_EQ (stats.history[10].load(), 0.0f);
    testing_support::savePicture (shown.picture(), "after reset");
}
} // namespace reverb
