#pragma once

#include "appkit/Chrome.h"

namespace vendrel::appkit::chrome
{
/** A mark shown inside a brand blister. While `inBlister` is set its content starts `leftInset` pixels from
    its left edge. */
class BlisterMark : public juce::Component
{
public:
    /** The content width the mark wants at a height, in pixels. */
    virtual int preferredContentWidth (int height) const = 0;

    float leftInset = 0.0f;
    bool inBlister = false;
};

/** The panel that carries the brand mark at the left of the bar and hangs below it, as a tab or with a
    straight left edge. It takes no clicks itself; its mark does. */
class BrandBlister : public juce::Component, private juce::ComponentListener
{
public:
    BrandBlister (const ChromeMetrics& chromeMetrics, const ChromeTheme& chromeTheme);
    ~BrandBlister() override;

    /** Shows a mark over the whole blister; null detaches the current one. */
    void setMark (BlisterMark* newMark);

    /** Appends the blister's lower outline, left to right, from the bar's height down to its bottom and back. */
    static void appendBottomLine (juce::Path& path, float x, float width, float barY, float bottomY, bool tab);

    void paint (juce::Graphics& g) override;
    void resized() override;

    const ChromeMetrics metrics;
    const ChromeTheme theme;
    BlisterMark* mark = nullptr; // not owned

private:
    void componentBeingDeleted (juce::Component& component) override;

    JUCE_DECLARE_NON_COPYABLE (BrandBlister)
};

/** The one-pixel line along the bottom of the bar that dips around the blister, following it as it moves.
    It takes no clicks. */
class ChromeUnderline : public juce::Component, private juce::ComponentListener
{
public:
    ChromeUnderline (BrandBlister* brandBlister, const ChromeMetrics& chromeMetrics, const ChromeTheme& chromeTheme);
    ~ChromeUnderline() override;

    void paint (juce::Graphics& g) override;

    BrandBlister* blister; // not owned; null once deleted
    const ChromeMetrics metrics;
    const ChromeTheme theme;

private:
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void componentBeingDeleted (juce::Component& component) override;

    JUCE_DECLARE_NON_COPYABLE (ChromeUnderline)
};
} // namespace vendrel::appkit::chrome
