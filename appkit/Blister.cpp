/*
 * Paints a panel that hangs below the bar, and a line that runs along the bar and around the
 * panel's lower edge. Both painters trace that edge through appendBottomLine with the same bar
 * height and a bottom one pixel inside the panel, so fill and line stay aligned. The panel and the
 * line hold bare pointers to components they do not own. They register as component listeners so
 * that the pointer is cleared if the other side is deleted first, and unregister in their
 * destructors otherwise.
 */
#include "appkit/Blister.h"

#include <algorithm>

namespace vendrel::appkit::chrome
{
namespace
{
constexpr float kShoulder = 12.0f; // flat part of a tab's left side, at bar height
constexpr float kRamp = 30.0f;     // width of each ramp
// The 30 px of the ramp plus 12 px of flat line at bar height.
constexpr float kRightRun = 42.0f; // from the right ramp's start to the blister's right edge
constexpr int kRampSteps = 30;
constexpr float kInsetWithTab = 47.0f;
constexpr float kInsetWithoutTab = 5.0f;

// Expects t in 0 to 1. The slope is zero at both ends, so a ramp joins the level parts without a
// corner.
float smoothstep (float t)
{
    return t * t * (3.0f - 2.0f * t);
}
} // namespace

BrandBlister::BrandBlister (const ChromeMetrics& chromeMetrics, const ChromeTheme& chromeTheme)
    : metrics (chromeMetrics), theme (chromeTheme)
{
    setInterceptsMouseClicks (false, true);
}

BrandBlister::~BrandBlister()
{
    if (mark != nullptr)
        mark->removeComponentListener (this);
}

// Continues the path's current point, so the caller must have started a sub-path. With x 0, width
// 200 and a tab, the line is level to 12, falls until 42, runs along the bottom to 158, rises
// until 188 and ends level at 200. Below a width of 84 the two ramps of a tab would overlap.
void BrandBlister::appendBottomLine (juce::Path& path, float x, float width, float barY, float bottomY, bool tab)
{
    const float right = x + width;
    const float depth = bottomY - barY;

    if (tab)
    {
        path.lineTo (x + kShoulder, barY);
        for (int i = 1; i <= kRampSteps; ++i)
        {
            const float t = static_cast<float> (i) / kRampSteps;
            path.lineTo (x + kShoulder + kRamp * t, barY + depth * smoothstep (t));
        }
    }
    else
    {
        path.lineTo (x, bottomY);
    }

    path.lineTo (right - kRightRun, bottomY);
    for (int i = 1; i <= kRampSteps; ++i)
    {
        const float t = static_cast<float> (i) / kRampSteps;
        // Runs from 29/30 down to 0, which mirrors the left ramp and brings the line back up to
        // barY.
        const float q = std::clamp (1.0f - t, 0.0f, 1.0f);
        path.lineTo (right - kRightRun + kRamp * t, barY + depth * smoothstep (q));
    }
    path.lineTo (right, barY);
}

void BrandBlister::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    juce::Path outline;
    outline.startNewSubPath (0.0f, metrics.barHeight);
    appendBottomLine (outline, 0.0f, width, metrics.barHeight, static_cast<float> (getHeight()) - 1.0f, metrics.tab);
    outline.lineTo (width, 0.0f);
    outline.lineTo (0.0f, 0.0f);
    outline.closeSubPath();
    g.setColour (theme.panel);
    g.fillPath (outline);
}

void BrandBlister::resized()
{
    if (mark != nullptr)
        mark->setBounds (getLocalBounds());
}

void BrandBlister::setMark (BlisterMark* newMark)
{
    if (newMark == mark)
        return;

    // The old mark must be unhooked before the pointer is overwritten, since the destructor
    // unregisters from the current mark alone.
    if (mark != nullptr)
    {
        mark->removeComponentListener (this);
        removeChildComponent (mark);
        mark->inBlister = false;
    }

    mark = newMark;
    if (mark == nullptr)
        return;

    // A tab's left ramp ends at 42, so its content starts 5 px after that; a straight edge needs
    // just the 5 px.
    mark->leftInset = metrics.tab ? kInsetWithTab : kInsetWithoutTab;
    mark->inBlister = true;
    addAndMakeVisible (mark);
    mark->addComponentListener (this);
    // resized() runs on later size changes, so a mark set on an already sized blister gets its
    // bounds here.
    mark->setBounds (getLocalBounds());
}

void BrandBlister::componentBeingDeleted (juce::Component& component)
{
    if (&component == mark)
        mark = nullptr;
}

ChromeUnderline::ChromeUnderline (BrandBlister* brandBlister, const ChromeMetrics& chromeMetrics,
                                  const ChromeTheme& chromeTheme)
    : blister (brandBlister), metrics (chromeMetrics), theme (chromeTheme)
{
    setInterceptsMouseClicks (false, false);
    if (blister != nullptr)
        blister->addComponentListener (this);
}

ChromeUnderline::~ChromeUnderline()
{
    if (blister != nullptr)
        blister->removeComponentListener (this);
}

void ChromeUnderline::paint (juce::Graphics& g)
{
    if (blister == nullptr)
        return;

    // The blister's bounds are in its parent's coordinates; converting them lets the line have a
    // different parent.
    const auto b = getLocalArea (blister->getParentComponent(), blister->getBounds()).toFloat();
    const float barY = metrics.barHeight;
    const float bottom = b.getBottom() - 1.0f;
    const bool tab = blister->metrics.tab;

    juce::Path line;
    // A straight-edged blister at or beyond the left border starts at its bottom instead, so no
    // vertical stroke is drawn down that edge.
    if (tab || b.getX() > 0.0f)
    {
        line.startNewSubPath (std::min (b.getX(), 0.0f), barY);
        if (b.getX() > 0.0f)
            line.lineTo (b.getX(), barY);
    }
    else
    {
        line.startNewSubPath (b.getX(), bottom);
    }
    BrandBlister::appendBottomLine (line, b.getX(), b.getWidth(), barY, bottom, tab);
    line.lineTo (static_cast<float> (getWidth()), barY);

    g.setColour (theme.line);
    g.strokePath (line, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

// paint() reads the blister's bounds afresh, so a repaint is enough to move the dip.
void ChromeUnderline::componentMovedOrResized (juce::Component&, bool, bool)
{
    repaint();
}

void ChromeUnderline::componentBeingDeleted (juce::Component& component)
{
    if (&component == blister)
        blister = nullptr;
}
} // namespace vendrel::appkit::chrome
