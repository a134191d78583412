/*
 * Styles popup menus with a theme's typeface, tracking and colours. The constructor copies the
 * face and tracking and registers the colours under JUCE's ids, where drawing code looks them up.
 * Without a face, the item font and section headers come from the base classes.
 */
#include "appkit/MenuLook.h"

namespace vendrel::appkit::chrome
{
namespace
{
constexpr float kItemHeight = 14.0f;
constexpr float kHeaderHeight = 12.0f;
} // namespace

MenuLook::MenuLook (const ChromeTheme& theme, const MenuColours& menuColours)
    : face (theme.face), tracking (theme.tracking)
{
    setColour (juce::PopupMenu::backgroundColourId, menuColours.background);
    setColour (juce::PopupMenu::textColourId, menuColours.text);
    setColour (juce::PopupMenu::headerTextColourId, menuColours.headerText);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, menuColours.highlightBackground);
    setColour (juce::PopupMenu::highlightedTextColourId, menuColours.highlightText);
}

MenuLook::~MenuLook() = default;

juce::Font MenuLook::fontAt (float height) const
{
    return makeFont ({ face, height, false, face != nullptr ? tracking : 0.0f });
}

juce::Font MenuLook::getPopupMenuFont()
{
    return face != nullptr ? fontAt (kItemHeight) : FallbackLook::getPopupMenuFont();
}

void MenuLook::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                           const juce::String& text)
{
    if (face == nullptr)
    {
        // Naming the class bypasses any override in FallbackLook.
        juce::LookAndFeel_V4::drawPopupMenuSectionHeader (g, area, text);
        return;
    }
    g.setFont (fontAt (kHeaderHeight));
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    // The text starts 12 pixels in and stops 4 short of the right edge. Its bottom sits at 80% of
    // the height, so a 30 pixel row leaves 6 below.
    g.drawFittedText (text, area.getX() + 12, area.getY(), area.getWidth() - 16,
                      static_cast<int> (static_cast<float> (area.getHeight()) * 0.8f), juce::Justification::bottomLeft,
                      1);
}
} // namespace vendrel::appkit::chrome
