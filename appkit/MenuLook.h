#pragma once

#include "appkit/Chrome.h"
#include "appkit/Fonts.h"

namespace vendrel::appkit::chrome
{
/** The five colours of a popup menu. */
struct MenuColours
{
    juce::Colour background;
    juce::Colour text;
    juce::Colour headerText;
    juce::Colour highlightBackground;
    juce::Colour highlightText;
};

/** The look of the header's popup menus: the chrome typeface, its tracking and quiet section headers. Letters the
    typeface lacks come from an installed font that has them. */
class MenuLook : public FallbackLook
{
public:
    MenuLook (const ChromeTheme& theme, const MenuColours& menuColours);
    ~MenuLook() override;

    void drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                     const juce::String& text) override;
    juce::Font getPopupMenuFont() override;

    /** The chrome typeface at a height, letter-spaced; JUCE's default font without one. */
    juce::Font fontAt (float height) const;

private:
    juce::Typeface::Ptr face;
    float tracking = 0.0f;
};
} // namespace vendrel::appkit::chrome
