#pragma once

#include "appkit/Chrome.h"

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

/** The look of the header's popup menus: the chrome typeface, its tracking and quiet section headers. A row whose
    text has letters the typeface lacks is drawn in the default sans. */
class MenuLook : public juce::LookAndFeel_V4
{
public:
    MenuLook (const ChromeTheme& theme, const MenuColours& menuColours);
    ~MenuLook() override;

    void drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                     const juce::String& text) override;
    juce::Font getPopupMenuFont() override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    /** The chrome typeface at a height, letter-spaced; JUCE's default font without one. */
    juce::Font fontAt (float height) const;

private:
    juce::Typeface::Ptr face;
    float tracking = 0.0f;
    juce::String itemText; // the row being measured or drawn, so that its font can fall back for letters the face lacks
};
} // namespace vendrel::appkit::chrome
