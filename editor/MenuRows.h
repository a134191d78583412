#pragma once

#include "plugin/Params.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace reverb::ui
{
/** Where the parts of a menu row sit, in whole pixels of a row of a given size. */
struct RowGeometry
{
    juce::Rectangle<int> text;   // label left, value right
    juce::Rectangle<int> track;  // the slider's track, 4 high
    juce::Rectangle<int> box;    // the check box; empty without one
    juce::Rectangle<int> boxHit; // the check box's larger hit zone; empty without one

    /** The slider position of a pointer x, 0..1. */
    float positionAt (float x) const;
};

/** The geometry of a row width x height, with or without a check box on its left. */
RowGeometry rowGeometry (int width, int height, bool withBox);

/** A menu row that stays open while used: a slider for a parameter, edited in one gesture from press to
    release, with an optional check box that shows the parameter on the editor's face. An open menu can outlive
    the editor that made it, so the editor makes its rows let go of their parameters before it goes. Message
    thread. */
class SetupRow : public juce::PopupMenu::CustomComponent
{
public:
    /** Both face callbacks or neither; the handle must hold a parameter. */
    SetupRow (params::Handle handle, juce::String label, juce::Colour colour, std::function<bool()> getOnFace,
              std::function<void (bool)> setOnFace);
    ~SetupRow() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void getIdealSize (int& idealWidth, int& idealHeight) override;

    /** Ends a gesture still open and drops the parameter: from then on the row shows its label alone and takes
        no edit. */
    void letGo();

    params::Handle handle; // closes a drag's gesture left open when the menu goes; no parameter once let go
    juce::String label;
    juce::Colour colour;             // track fill and ticked box
    std::function<bool()> getOnFace; // empty: no check box
    std::function<void (bool)> setOnFace;
    bool hovered = false;
    bool dragging = false;
    bool boxHovered = false;

private:
    RowGeometry geometry() const;
    bool inBox (juce::Point<float> at) const;
    void setTo (float normalised);
};

/** A menu row that stays open while used: a slider for an editor setting that is not a parameter. The
    caller maps positions 0..1 to values. Message thread. */
class SettingRow : public juce::PopupMenu::CustomComponent
{
public:
    SettingRow (juce::String label, std::function<float()> position, std::function<void (float)> setPosition,
                std::function<juce::String()> valueText, float defaultPosition);
    ~SettingRow() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void getIdealSize (int& idealWidth, int& idealHeight) override;

    juce::String label;
    std::function<float()> position;
    std::function<void (float)> setPosition;
    std::function<juce::String()> valueText;
    float defaultPosition;
    bool hovered = false;
};
} // namespace reverb::ui
