#include "appkit/MenuLook.h"

#include "appkit/Fonts.h"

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
    return face != nullptr ? fontFor (fontAt (kItemHeight), itemText) : juce::LookAndFeel_V4::getPopupMenuFont();
}

void MenuLook::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                  bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                  const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                  const juce::Colour* textColour)
{
    const juce::ScopedValueSetter<juce::String> row (itemText, text);
    juce::LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text,
                                             shortcutKeyText, icon, textColour);
}

void MenuLook::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                          int& idealWidth, int& idealHeight)
{
    const juce::ScopedValueSetter<juce::String> row (itemText, text);
    juce::LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth,
                                                     idealHeight);
}

void MenuLook::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                           const juce::String& text)
{
    if (face == nullptr)
    {
        juce::LookAndFeel_V4::drawPopupMenuSectionHeader (g, area, text);
        return;
    }
    g.setFont (fontAt (kHeaderHeight));
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    g.drawFittedText (text, area.getX() + 12, area.getY(), area.getWidth() - 16,
                      static_cast<int> (static_cast<float> (area.getHeight()) * 0.8f), juce::Justification::bottomLeft,
                      1);
}
} // namespace vendrel::appkit::chrome
