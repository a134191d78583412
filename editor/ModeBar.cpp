/*
 * Draws four equal tabs and keeps them in step with one parameter, which is read afresh for each
 * paint and click rather than cached as the selection. The mouse handlers record which tab is
 * hovered, and refresh, called once per tick, eases the glows towards that state and repaints
 * while something still moves. A click writes the parameter first and then runs refresh, so the
 * bar answers without waiting for the next tick.
 */
#include "editor/ModeBar.h"

#include "editor/Edits.h"
#include "editor/Inks.h"
#include "editor/Theme.h"

#include <cmath>

namespace reverb::ui
{
namespace
{
constexpr int kTabs = 4;
constexpr int kFirstTip = 12;
constexpr float kGlowStep = 0.28f; // of the remaining distance per tick: 0 to 1 in 12 ticks
// Easing by a fraction takes ever smaller steps; the snap ends it, so the repaints stop.
constexpr float kGlowSnap = 0.02f;
constexpr float kCaptionSize = 18.0f;
constexpr float kCaptionTracking = 0.08f;
constexpr float kSmallestCaption = 8.0f;
constexpr float kCorner = 9.0f;
constexpr int kTabInset = 2;  // air on each side of a tab
constexpr int kTextInset = 8; // caption to the tab's sides
} // namespace

ModeBar::ModeBar (params::Handle modeHandle) : handle (std::move (modeHandle)) {}

ModeBar::~ModeBar() = default;

const char* ModeBar::nameOf (int mode)
{
    static const char* const names[kTabs] = { "PLATE", "HALL", "AMBIENCE", "ROOM" };
    return mode >= 0 && mode < kTabs ? names[mode] : "";
}

int ModeBar::tabAt (int x) const
{
    // Whole-pixel tabs, as in paint: at width 402 each is 100 px and the last 2 px belong to no
    // tab, giving -1. The jmax avoids a division by zero in a bar narrower than four pixels.
    const int tab = x / juce::jmax (1, getWidth() / kTabs);
    return tab >= 0 && tab < kTabs ? tab : -1;
}

int ModeBar::currentMode() const
{
    auto* p = handle.param;
    return static_cast<int> (p->convertFrom0to1 (p->getValue()));
}

void ModeBar::refresh()
{
    auto* p = handle.param;
    const float mode = p->convertFrom0to1 (p->getValue());
    bool changed = false;
    // shown starts at -1, outside modes 0..3, so the first refresh asks for a repaint.
    if (mode != shown || std::isnan (mode) || std::isnan (shown))
    {
        shown = mode;
        changed = true;
    }

    for (int i = 0; i < kTabs; ++i)
    {
        const float target = hover == i ? 1.0f : 0.0f;
        // Exact comparison works because the snap lands a glow precisely on 0 or 1; a settled glow
        // costs nothing.
        if (glow[i] == target)
            continue;
        glow[i] += (target - glow[i]) * kGlowStep;
        if (std::abs (target - glow[i]) < kGlowSnap)
            glow[i] = target;
        changed = true;
    }

    if (changed)
        repaint();
}

void ModeBar::mouseMove (const juce::MouseEvent& e)
{
    const int tab = tabAt (e.x);
    if (tab != hover)
    {
        hover = tab;
        repaint();
    }
}

void ModeBar::mouseExit (const juce::MouseEvent&)
{
    // No tab matches -1, so each glow sinks back to 0 over the following ticks.
    hover = -1;
    repaint();
}

void ModeBar::mouseDown (const juce::MouseEvent& e)
{
    const int tab = tabAt (e.x);
    if (tab < 0)
        return;
    // A click on the selected tab starts no gesture, so the host sees no edit. The parameter takes
    // a normalised value, hence the conversion from the tab index.
    if (tab != currentMode())
        setInGesture (handle, handle.param->convertTo0to1 (static_cast<float> (tab)));
    refresh();
}

juce::String ModeBar::tipAt (juce::Point<float> point)
{
    const int tab = tabAt (static_cast<int> (point.x));
    // Tips are numbered in tab order: tab 2 shows tip 12 + 2 = 14.
    return tab < 0 ? juce::String() : tipText (kFirstTip + tab);
}

void ModeBar::paint (juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    const int mode = currentMode();
    const int tabWidth = width / kTabs;

    // The base line, open under the selected tab.
    const int gapStart = mode * tabWidth + 3;
    // The gap stops 3 px short of the tab at both sides: at width 400, mode 1 leaves it open from
    // 103 to 197.
    const int gapEnd = gapStart + juce::jmax (0, juce::jmax (0, tabWidth - 3) - 3);
    g.setColour (theme::line);
    g.fillRect (0, height - 1, gapStart, 1);
    g.fillRect (gapEnd, height - 1, width - gapEnd, 1);

    for (int i = 0; i < kTabs; ++i)
    {
        const bool selected = i == mode;
        const auto left = static_cast<float> (i * tabWidth + kTabInset);
        const auto boxWidth = static_cast<float> (juce::jmax (0, tabWidth - 2 * kTabInset));
        const auto h = static_cast<float> (height);
        const auto ink = colourful ? modeInk (i) : selected ? theme::orange : theme::violet;

        // Open at the bottom: the square corners lie below the bar.
        juce::Path outline;
        outline.addRoundedRectangle (left, 0.0f, boxWidth, h + 6.0f, kCorner, kCorner, true, true, false, false);

        {
            const juce::Graphics::ScopedSaveState clipped (g);
            // The clip cuts off the outline's bottom edge and the outer half of its side strokes,
            // which are centred on the path. It ends with this block, so the caption is drawn
            // unclipped.
            g.reduceClipRegion (juce::roundToInt (left), 0, juce::roundToInt (boxWidth), height);
            // Hovering doubles an unselected tab's top tint, from 0.07 to 0.14; the selected tab
            // ignores its glow.
            const float top = selected ? 0.3f : 0.07f + 0.07f * glow[i];
            const float bottom = selected ? 0.1f : 0.02f;
            g.setGradientFill (juce::ColourGradient::vertical (ink.withAlpha (top), 0.0f, ink.withAlpha (bottom), h));
            g.fillPath (outline);
            g.setColour (ink.withAlpha (selected ? 0.75f : 0.22f + 0.33f * glow[i]));
            g.strokePath (outline, juce::PathStrokeType (selected ? 1.4f : 1.0f));
            if (selected)
            {
                g.setColour (ink);
                g.fillRoundedRectangle (left + 8.0f, 1.0f, boxWidth - 16.0f, 2.0f, 1.0f);
            }
        }

        g.setColour (selected ? ink.brighter (0.3f)
                              : ink.brighter (0.1f).withAlpha (0.85f).interpolatedWith (ink.brighter (0.4f), glow[i]));

        // The caption, centred in the tab and shrunk (without tracking) until it fits.
        const juce::String name (nameOf (i));
        const float usable = juce::jmax (0.0f, boxWidth - 2 * kTextInset);
        // The 4 px of slack exceed the 2 px taken off for fitWidth, so a caption with enough room
        // passes the width test at full size.
        const float natural =
            (name.isEmpty()
                 ? 0.0f
                 : theme::capsLine (name, kCaptionSize, kCaptionTracking).getBoundingBox (0, -1, true).getWidth())
            + 4.0f;
        const float textWidth = juce::jmin (natural, usable);
        const juce::Rectangle<float> box (left + kTextInset + (usable - textWidth) / 2.0f, 0.0f, textWidth, h);
        const float fitWidth = textWidth - 2.0f;
        const auto widthAt = [&name] (float size, float tracking)
        { return theme::capsLine (name, size, tracking).getBoundingBox (0, -1, true).getWidth(); };

        float size = kCaptionSize, tracking = kCaptionTracking;
        if (widthAt (size, tracking) > fitWidth)
        {
            tracking = 0.0f;
            // Dropping the tracking may be enough; otherwise the size falls in half steps. With 80
            // px usable, a caption must get down to 78. The loop ends at size 8 even if the text
            // is still too wide.
            while (size > kSmallestCaption && widthAt (size, tracking) > fitWidth)
                size -= 0.5f;
        }
        theme::drawCaps (g, name, box, size, tracking, juce::Justification::centredLeft);
    }
}
} // namespace reverb::ui
