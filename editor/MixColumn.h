#pragma once

#include "editor/Inks.h"
#include "editor/Meters.h"
#include "editor/MixLayout.h"
#include "editor/Tips.h"
#include "plugin/Params.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace reverb::ui
{
/** The column at the editor's right edge: the mix bar with the dry and wet meters in its well, the value
    with click-to-type, and the optional WET ONLY switch and mix lock above. Every edit of the mix is one
    gesture on its handle. Message thread. */
class MixColumn : public juce::Component, public TipParts, private juce::TextEditor::Listener
{
public:
    MixColumn (params::Handle mixHandle, params::Handle duckHandle);
    ~MixColumn() override;

    /** One tick: folds a fresh meter frame (or none) in and repaints what it changed: when only the meters
        moved, the rows of their lanes that moved. */
    void refresh (const TelemetryFrame* frame, double dt);

    /** Which switches are offered and what they request; WET ONLY counts only while its switch is offered. */
    void setSwitches (bool showLock, bool locked, bool showWet, bool wetOnly);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    juce::String tipAt (juce::Point<float> point) override;

    std::function<void()> onLock;
    std::function<void()> onWetOnly;

    bool showLock = false;
    bool lockEngaged = false; // live and locked
    bool lockLive = false;    // greyed under WET ONLY
    bool showWet = false;
    bool wetOnly = false; // in force
    bool barLive = true;
    bool locked = false; // as requested
    bool lockHover = false;
    bool wetHover = false;

    std::unique_ptr<juce::TextEditor> typer;
    params::Handle mix;
    params::Handle duck; // only compared, to repaint when it changes
    views::Meters meters;
    float shownMix = -1.0f;
    float shownDuck = -1.0f;
    bool dragging = false;
    bool barHover = false;
    float pressY = 0.0f;
    float pressValue = 0.0f;
    Inks inks;

private:
    MixLayout layout() const noexcept;
    float mixValue() const;
    void setMix (float percent);
    bool reread(); // true when a shown value changed
    void openTyper();
    void closeTyper();
    void repaintMeters (const views::Meters& before);
    void paintLane (juce::Graphics& g, juce::Rectangle<float> lane, const MixLayout& l, float rms, float peak,
                    float line, bool dry) const;

    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;
    void textEditorFocusLost (juce::TextEditor& editor) override;
};

/** A padlock drawn in r: the shackle to stroke at `stroke` px, the body to fill. */
struct Padlock
{
    juce::Path shackle;
    juce::Path body;
    float stroke = 1.2f;
};
Padlock padlockIn (juce::Rectangle<float> r, bool closed);

/** The menu icons of the mix lock and WET ONLY options. */
std::unique_ptr<juce::DrawablePath> lockMenuIcon (bool ticked, juce::Colour colour);
std::unique_ptr<juce::DrawablePath> wetOnlyMenuIcon (bool on, juce::Colour colour);

/** The mix bar's value cap, lit while hot. */
void paintFilledCap (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour, bool hot);
} // namespace reverb::ui
