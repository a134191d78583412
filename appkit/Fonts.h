#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vendrel::appkit
{
/** What a font is made of. JUCE 7 has no juce::FontOptions: every font of kit and editor is built from one
    of these by makeFont, so that the move to FontOptions touches one place. */
struct FontSpec
{
    juce::Typeface::Ptr typeface; // null: the default sans
    float height = 14.0f;         // pixels
    bool bold = false;            // the default sans only: an embedded typeface has one weight
    float tracking = 0.0f;        // extra space after each letter, as a fraction of the height
};

/** A new font from a spec, falling back as withFallback does. Message thread. */
juce::Font makeFont (const FontSpec& spec);

/** The font on a typeface that draws each letter in the font's own typeface when that has it, and otherwise in an
    installed font that has it, which fontconfig finds (JUCE 7 draws a letter its typeface lacks as an empty box).
    Height, tracking and width stay; text the typeface holds whole draws exactly as in the font itself. The
    typefaces are made once and kept. Message thread. */
juce::Font withFallback (const juce::Font& font);

/** The text whole when `fits` takes it; otherwise cut letter by letter from its end, trailing spaces dropped,
    until the rest followed by "..." fits, or "..." alone. */
juce::String shortened (const juce::String& text, const std::function<bool (const juce::String&)>& fits);

/** JUCE's own look with fonts that fall back as withFallback does, for the popup menus, alerts and dialogs that
    show a user's text. */
class FallbackLook : public juce::LookAndFeel_V4
{
public:
    FallbackLook();
    ~FallbackLook() override;

    /** One look for every menu and alert that needs no other; it lives as long as the program. */
    static FallbackLook& shared();

    /** A menu row's text as the menu shows it: shortened to a sane width in the menu's font, so that a long name
        does not stretch the menu across the window. */
    juce::String rowText (const juce::String& text);

    juce::Font getPopupMenuFont() override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
};
} // namespace vendrel::appkit
