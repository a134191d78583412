/*
 * Shows the processor's load statistics in a small panel that a timer repaints, so new figures
 * appear without any message from the audio thread. Painting and mouse handling both compute the
 * same Layout from the current size, which keeps the drawn buttons and their click areas together.
 * The figures are atomics loaded one by one, so a single paint or report can mix values from
 * before and after an audio block. RESET writes to those shared fields, while COPY only reads them
 * and starts the countdown behind its changed label.
 */
#include "editor/LoadPanel.h"

#include "appkit/Brand.h"
#include "appkit/CallOut.h"
#include "editor/Theme.h"
#include "plugin/ReverbProcessor.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace reverb
{
namespace
{
constexpr int kStages = LoadStats::kStages;
constexpr int kTotal = kStages - 1;
constexpr int kSlots = LoadStats::kHistorySlots;
constexpr float kHistoryTopPercent = 150.0f; // the well's top; 100 % sits a third of the way down
constexpr float kFontPx = 13.0f;

// Formats as printf does into a fixed buffer. vsnprintf cuts the result at 127 characters, so a
// row that outgrows the buffer loses its tail instead of writing past the end.
juce::String line (const char* format, ...)
{
    char text[128];
    va_list args;
    va_start (args, format);
    std::vsnprintf (text, sizeof (text), format, args);
    va_end (args);
    return text;
}
} // namespace

// Stacks the parts from the top and gives each at most the height still left, so in a short panel
// they shrink to nothing and no size turns negative. At 340 x 264 the inner area is 316 x 252, the
// header takes y 6 to 30 and the history 30 to 100.
LoadPanel::Layout LoadPanel::Layout::of (int w, int h) noexcept
{
    Layout l;
    const int iw = std::max (0, w - 24);
    const int ih = std::max (0, h - 12);
    const int bottom = 6 + ih;
    const int headH = std::min (ih, 24);
    const int wellTop = 6 + headH;
    const int wellH = std::min (ih - headH, 70);
    l.header = { 12, 6, iw, headH };
    l.history = { 12, wellTop, iw, wellH };
    l.nameWidth = std::min (iw, 92);

    // The gap under the history is 8 px or what is left. At full size the rows start at 108 and,
    // at 24 px each, end at 204.
    int y = wellTop + wellH + std::min (8, ih - headH - wellH);
    for (auto& row : l.rows)
    {
        row = { 12, y, iw, std::min (24, std::max (0, bottom - y)) };
        y += row.getHeight();
    }
    l.overruns = { 12, y, 12 + l.nameWidth, std::min (26, std::max (0, bottom - y)) };

    // The buttons hang from the bottom edge instead of following the rows: at height 264 they span
    // y 232 to 258, just below the overruns line, which ends at 230.
    const int bw = std::min (90, iw);
    const int bh = std::min (26, ih);
    l.reset = { 12, h - 6 - bh, bw, bh };
    l.copy = { w - 12 - bw, h - 6 - bh, bw, bh };
    return l;
}

LoadPanel::LoadPanel (ReverbProcessor& p) : processor (p) {}

// The timer is started here and not in the constructor, so a panel built directly neither
// refreshes itself nor counts its copied label down.
void LoadPanel::open (ReverbProcessor& processor, juce::Component& anchor)
{
    auto panel = std::make_unique<LoadPanel> (processor);
    panel->setSize (kWidth, kHeight);
    panel->startTimerHz (kTimerHz);
    vendrel::appkit::launchCallOut (anchor, std::move (panel));
}

juce::String LoadPanel::report() const
{
    const auto& stats = processor.loadStats;
    juce::String text = juce::String ("Reverb DSP report  |  ") + juce::String (processor.getSampleRate() / 1000.0, 1)
                        + " kHz  |  block " + juce::String (processor.getBlockSize()) + "\n";
    text << line ("%-10s %8s %8s\n", "STAGE", "MEAN", "WORST");
    for (int stage = 0; stage < kStages; ++stage)
        text << line ("%-10s %7.1f%% %7.0f%%\n", LoadStats::kStageNames[stage], (double) stats.mean[stage].load(),
                      (double) stats.worst[stage].load());
    text << "OVERRUNS " << juce::String (stats.overruns.load()) << "\n";
    return text;
}

// The fields are cleared one after another, not as a whole, so the audio thread may store a new
// worst load or history value while the rest is still being zeroed.
void LoadPanel::reset()
{
    // The audio thread writes the same fields: exchange each one, never read-modify-write.
    auto& stats = processor.loadStats;
    for (auto& worst : stats.worst)
        worst.exchange (0.0f);
    stats.overruns.exchange (0);
    for (auto& slot : stats.history)
        slot.exchange (0.0f);
}

juce::String LoadPanel::copyLabel() const
{
    return copiedTicks > 0 ? "COPIED" : "COPY";
}

void LoadPanel::mouseDown (const juce::MouseEvent& event)
{
    const auto layout = Layout::of (getWidth(), getHeight());
    const auto at = event.getPosition();
    if (layout.reset.contains (at))
    {
        reset();
        repaint();
    }
    else if (layout.copy.contains (at))
    {
        juce::SystemClipboard::copyTextToClipboard (report());
        copiedTicks = kCopiedTicks;
        repaint();
    }
}

void LoadPanel::timerCallback()
{
    if (copiedTicks > 0)
        --copiedTicks;
    repaint();
}

void LoadPanel::paint (juce::Graphics& g)
{
    const auto layout = Layout::of (getWidth(), getHeight());
    const auto header = layout.header.toFloat();
    g.setColour (theme::text);
    theme::drawCaps (g, "DSP LOAD", header, 13.0f, 0.12f, juce::Justification::centredLeft);
    g.setColour (theme::textDim);
    theme::drawCaps (g, "MEAN / WORST", header, 11.0f, 0.1f, juce::Justification::centredRight);

    paintHistory (g, layout.history);

    g.setFont (vendrel::appkit::brand::textFont (kFontPx));
    for (int stage = 0; stage < kStages; ++stage)
        paintStage (g, stage, layout.rows[stage], layout.nameWidth);

    // Loaded once, so the colour and the printed number come from the same count.
    const int overruns = processor.loadStats.overruns.load();
    g.setColour (overruns > 0 ? theme::orange : theme::textDim);
    g.drawText ("Overruns " + juce::String (overruns), layout.overruns, juce::Justification::centredLeft, true);

    const std::pair<juce::Rectangle<int>, juce::String> buttons[] = { { layout.reset, "RESET" },
                                                                      { layout.copy, copyLabel() } };
    for (const auto& [box, label] : buttons)
    {
        const auto face = box.reduced (1).toFloat();
        g.setColour (theme::panelHi);
        g.fillRoundedRectangle (face, 4.0f);
        g.setColour (theme::lineHi);
        g.drawRoundedRectangle (face, 4.0f, 1.0f);
        g.setColour (theme::text);
        theme::drawCaps (g, label, box.toFloat(), 11.0f, 0.1f, juce::Justification::centred);
    }
}

// Draws the history ring as bars on a scale of 0 to 150 %. A load of 75 fills half the height, and
// anything from 150 up fills all of it.
void LoadPanel::paintHistory (juce::Graphics& g, juce::Rectangle<int> well) const
{
    const auto area = well.toFloat();
    g.setColour (theme::well);
    g.fillRoundedRectangle (area, 3.0f);
    g.setColour (theme::lineHi);
    g.fillRect (area.getX(), area.getY() + area.getHeight() / 3.0f, area.getWidth(), 1.0f);

    const auto& stats = processor.loadStats;
    const float column = area.getWidth() / (float) kSlots;
    // With more slots than pixels a column is narrower than one pixel; the bars then stay 1 px
    // wide and overlap, so that single peaks remain visible.
    const float barWidth = std::max (column, 1.0f);
    const int newest = stats.historyIndex.load();
    for (int i = 0; i < kSlots; ++i)
    {
        // Oldest first, at the left.
        const float v = stats.history[(newest + 1 + i) % kSlots].load();
        // Written as a negated comparison so that a NaN is skipped along with the near-zero slots.
        if (! (v > 0.01f))
            continue;
        const float height = std::min (1.0f, v / kHistoryTopPercent) * area.getHeight();
        g.setColour (v > 100.0f ? theme::orange : theme::violet.withAlpha (0.75f));
        g.fillRect (area.getX() + (float) i * column, area.getBottom() - height, barWidth, height);
    }
}

void LoadPanel::paintStage (juce::Graphics& g, int stage, juce::Rectangle<int> row, int nameWidth) const
{
    const auto& stats = processor.loadStats;
    const float mean = stats.mean[stage].load();
    const float worst = stats.worst[stage].load();
    const bool total = stage == kTotal;
    const auto ink = total ? theme::text : theme::textDim;

    // The columns are handed out from the right: worst first, then mean, and the bar gets the
    // rest. In a row 316 wide with a name of 92, worst takes 52 and mean 56, which leaves a track
    // of 316 - 92 - 52 - 56 - 12 = 104 px with 6 px free on either side.
    const int worstWidth = std::min (row.getWidth() - nameWidth, 52);
    const int meanWidth = std::min (row.getWidth() - nameWidth - worstWidth, 56);
    const auto worstBox = row.withLeft (row.getRight() - worstWidth);
    const auto meanBox = worstBox.withX (worstBox.getX() - meanWidth).withWidth (meanWidth);

    g.setColour (ink);
    theme::drawCaps (g, LoadStats::kStageNames[stage], row.withWidth (nameWidth).toFloat(), 11.0f, 0.1f,
                     juce::Justification::centredLeft);

    g.setColour (worst > 100.0f ? theme::orange : theme::textFaint);
    g.drawText (juce::String (juce::roundToInt (worst)) + " %", worstBox, juce::Justification::centredRight, true);
    g.setColour (mean > 50.0f ? theme::orange : ink);
    g.drawText (juce::String (mean, 1) + " %", meanBox, juce::Justification::centredRight, true);

    const juce::Rectangle<float> track ((float) (row.getX() + nameWidth + 6), (float) row.getY() + 8.0f,
                                        (float) std::max (0, row.getWidth() - nameWidth - worstWidth - meanWidth - 12),
                                        (float) std::max (0, row.getHeight() - 16));
    g.setColour (theme::line);
    g.fillRoundedRectangle (track, 2.0f);
    g.setColour (total ? theme::violet : theme::lilac.withAlpha (0.8f));
    // The bar shows the mean clamped to 0..100 %, so an overloaded stage fills the track and goes
    // no further; the number beside it is not clamped.
    g.fillRoundedRectangle (track.withWidth (std::clamp (mean / 100.0f, 0.0f, 1.0f) * track.getWidth()), 2.0f);
}
} // namespace reverb
