#pragma once

#include "appkit/Blister.h"
#include "appkit/Lockup.h"
#include "appkit/ProductCard.h"

#include <functional>
#include <optional>

namespace vendrel::appkit::chrome
{
/** The brand lockup as one component: the maker logo in a square, the maker name above the product name in
    the wordmark face, and in full mode the product emblem in a second square. A click opens the product page.
    The inks were measured once at 100 px, so a layout is arithmetic only. Message thread. */
class BrandMark : public BlisterMark
{
public:
    using Emblem = std::function<void (juce::Graphics&, juce::Rectangle<float>, bool hovered)>;

    /** Where everything goes at one height. */
    struct Layout
    {
        juce::Rectangle<float> logo;
        juce::Rectangle<float> emblem;
        float textX = 0.0f;
        float textY = 0.0f;
        Lockup lines;
    };

    BrandMark (const ProductCard& card, Emblem emblem);
    ~BrandMark() override;

    /** The upper bound of the product-to-maker size ratio; ignored unless in [0.9, 1e30). */
    void setPitch (float newPitch);

    /** The wordmark face at a height. */
    static juce::Font wordmark (float height);
    /** Ink bounds of one line of text with its baseline origin at (0, 0). */
    static juce::Rectangle<float> inkOf (const juce::Font& font, const juce::String& text);

    /** Nothing when the height leaves no room or the inks are degenerate. */
    std::optional<Layout> layout (int height) const;
    int preferredContentWidth (int height) const override;
    /** Where the content starts from the mark's left edge: the blister's inset inside one, else a fixed margin. */
    float contentLeft() const;
    /** Draws one line so that its ink's left edge sits exactly at x. */
    static void drawLine (juce::Graphics& g, const juce::String& text, float size, float x, float baseline,
                          juce::Colour colour);

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    juce::Colour makerInk{ juce::Colours::white };
    juce::Colour productInk{ juce::Colours::white };
    std::function<void (const juce::URL&)> openPage; // what a click does with the page
    const juce::String makerText;
    const juce::String productText;
    const juce::String pageUrl;
    Emblem productEmblem;
    InkMetrics makerMetrics;   // at 100 px
    InkMetrics productMetrics; // at 100 px
    juce::Colour logoInk{ juce::Colours::white };
    int mode = 0; // 0 full, 1 compact: no emblem, tighter gap
    std::optional<juce::Colour> makerHover;
    std::optional<juce::Colour> productHover;
    float capRatio = 0.0f;  // ascent per pixel of font height
    float descRatio = 0.0f; // descent per pixel of font height
    float pitch = 1.6f;     // changed only through setPitch
    bool hovered = false;

private:
    JUCE_DECLARE_NON_COPYABLE (BrandMark)
};
} // namespace vendrel::appkit::chrome
