#pragma once

#include "appkit/Chrome.h"
#include "appkit/PresetMenu.h"

#include <functional>

namespace vendrel::appkit::chrome
{
/** Draws one line of text letter-spaced by `tracking` times the font height, placed in the area by the
    justification's left and right flags (centred otherwise), its baseline centred by the font's metrics. */
void drawTracked (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, const juce::Font& font,
                  float tracking, juce::Justification justification);

/** The width drawTracked gives a text: its glyphs' box plus the letter spacing between them. */
float trackedWidth (const juce::Font& font, const juce::String& text, float tracking);

/** The dot that marks unsaved edits, at x, level with the upper half of letters centred on cy. */
void paintEditedDot (juce::Graphics& g, float x, float cy, const ChromeTheme& theme);

/** A flat text button: a letter-spaced label, optionally preceded by a dimmed prefix and cut with "..." to
    its width. */
class FlatItem : public juce::TextButton
{
public:
    explicit FlatItem (const ChromeTheme& chromeTheme);
    ~FlatItem() override;

    juce::Font font() const;
    /** Width of a text in this item's font and tracking, trailing spaces included. */
    float lettersWidth (const juce::String& label) const;
    /** Room the prefix takes before the label, gap included; 0 without a prefix. */
    float prefixRoom() const;
    /** The label as drawn in a button of that width: unchanged when it fits, else cut and ended by "...". */
    juce::String fitted (float width) const;

    void paintButton (juce::Graphics& g, bool hovered, bool pressed) override;

    ChromeTheme theme;
    float height = 12.0f;
    bool fitToWidth = false;
    juce::String prefix;
};

/** A chevron that steps to the previous or next preset. */
class StepArrow : public juce::Button
{
public:
    StepArrow (const juce::String& name, const ChromeTheme& chromeTheme, bool isForward);
    ~StepArrow() override;

    void paintButton (juce::Graphics& g, bool hovered, bool pressed) override;

    ChromeTheme theme;
    bool forward = false;
};

/** The owner's side of the preset slot; an empty function makes its click do nothing. */
struct PresetSlotActions
{
    std::function<void (juce::Component&)> openMenu;    // the name button was clicked; it anchors the menu
    std::function<void (const presetmenu::Step&)> step; // an arrow was clicked; the preset to load
};

/** The preset part of the header: previous and next arrows, the current preset's name as a button that opens
    the menu, and a dot while it has unsaved edits. It measures the widest label the header must make room for.
    Message thread. */
class PresetSlotCell : public juce::Component
{
public:
    explicit PresetSlotCell (const ChromeTheme& chromeTheme);
    ~PresetSlotCell() override;

    /** Shows a new model; true when the widest label changed, so that the owner lays the header out again. */
    bool setPresets (const presetmenu::Input& presets);
    void setActions (PresetSlotActions newActions);
    /** Width of a cell holding that label and prefix in the name button's font. */
    int lettersCell (const juce::String& label, const juce::String& labelPrefix) const;

    void paint (juce::Graphics& g) override;
    void resized() override;

    ChromeTheme theme;
    StepArrow prev;
    StepArrow next;
    FlatItem nameButton;
    PresetSlotActions actions;
    presetmenu::Input input;
    bool measured = false;
    int widest = 0;       // widest label in pixels: the default's and every factory preset's
    int currentWidth = 0; // the current label's
    int nameLimit = 48;   // largest name button width, set by the header
    int nameWidth = 0;    // as laid out
    int dotX = 0;

private:
    JUCE_DECLARE_NON_COPYABLE (PresetSlotCell)
};
} // namespace vendrel::appkit::chrome
