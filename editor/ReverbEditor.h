#pragma once

#include "appkit/IconButton.h"
#include "appkit/JuceCompat.h"
#include "appkit/VersionBadge.h"
#include "appkit/VersionStamp.h"
#include "appkit/XVisibility.h"
#include "editor/Fader.h"
#include "editor/Footer.h"
#include "editor/GearButton.h"
#include "editor/Header.h"
#include "editor/HoverTips.h"
#include "editor/Inks.h"
#include "editor/MenuRows.h"
#include "editor/MixColumn.h"
#include "editor/ModeBar.h"
#include "editor/PickCurve.h"
#include "editor/PowerButton.h"
#include "editor/SpectrumView.h"
#include "editor/TooltipLook.h"
#include "editor/TrimPot.h"
#include "editor/Views.h"
#include "editor/WinSize.h"
#include "plugin/Params.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace reverb
{
class ReverbProcessor;
class Workspace;

/** The reverb's editor. While it lives it is the consumer of the processor's telemetry, and thirty times a
    second it pulls the meters, the spectrum taps and the parameters. It draws a canvas 600 design pixels
    high, scaled to its height, and remembers the size the user gives it. Its state is public for the
    widgets that grow around it; everything runs on the message thread. */
class ReverbEditor : public juce::AudioProcessorEditor, public juce::Timer, private juce::FocusChangeListener
{
public:
    /** The window's bounds constrainer: keeps the canvas width in range, and a full-screen window within
        the size it was given. */
    class Aspect : public juce::ComponentBoundsConstrainer
    {
    public:
        void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                          const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                          bool isStretchingBottom, bool isStretchingRight) override;

        std::function<bool()> isFull; // whether the window is full screen; empty counts as not
    };

    /** The design-space child that holds every widget, scaled to the editor's height. Its background, a
        gradient with the plate over it, is kept as a picture at the display's pixel scale. */
    class Canvas : public juce::Component
    {
    public:
        explicit Canvas (ReverbEditor& owner);
        ~Canvas() override;

        void paint (juce::Graphics& g) override;
        void resized() override;

        /** The background is drawn again at the next paint. */
        void backgroundChanged();

    private:
        ReverbEditor* editor;
        juce::Image background;
        float backgroundScale = 0.0f;
    };

    /** Standalone only: names the interface's input that plays and opens the input menu on a click. */
    class InputButton : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        InputButton();
        ~InputButton() override;

        void mouseEnter (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

        /** The wider of the text and "IN 88" in font(), in whole pixels, plus room for the arrow. */
        int width() const;
        /** JUCE's default font, 11 high, bold. */
        static juce::Font font();

        juce::String text;
        std::function<void()> onClick; // empty: a click does nothing
        juce::Colour normal, hover;
    };

    /** Standalone only: the input button and, 18 px to its right, the 26 px power button, as one header slot. */
    class PowerRun : public juce::Component
    {
    public:
        PowerRun (InputButton& input, ui::PowerButton& power);
        ~PowerRun() override;

        void resized() override;

        InputButton* inputButton; // not owned
        ui::PowerButton* powerButton;
    };

    /** One trim on the footer, which owns it. */
    struct FaceTrim
    {
        const char* id; // the parameter's
        ui::TrimPot* pot;
        bool duckInk; // takes the duck ink instead of the primary one
    };

    explicit ReverbEditor (ReverbProcessor& owner);
    ~ReverbEditor() override;

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    /** Names the window again whenever the editor is put into one. */
    void parentHierarchyChanged() override;
    /** The sizing steps, then one refresh; while nobody can see the editor, only what keeps time. */
    void timerCallback() override;

    /** One refresh. The first only records the time and drops what the audio thread published before the
        editor existed. A dt of 0 or less is measured from the previous refresh, at most 0.2 s. */
    void pull (bool first, double dt);

    /** The room for the editor on its display, in editor pixels; (0, 0) when no display is found. */
    ui::winsize::Size screenArea() const;
    /** Sets the window's scale to one of the zoom steps, keeping the canvas width, and saves it. */
    void zoomTo (double factor);
    /** Remembers the current size in the product settings. */
    void saveSize();
    /** Places the widgets on the canvas. */
    void layout();
    /** The plate behind the faders and the mix column, over the canvas's gradient. */
    void paintPlate (juce::Graphics& g) const;

    /** Recomputes the inks from the mode and "colourfulModes" and moves a running cross-fade one step. */
    void pushInks();
    /** Hands a set of inks to the widgets. */
    void applyInks (const ui::Inks& set);

    /** Starts the demo loop (loading the first one if none is loaded) or stops and rewinds it. */
    void togglePlay();

    /** What the about panel shows of this build, in the editor's colours. */
    static vendrel::appkit::VersionBadge::Config badgeConfig();

    /** A number from the product settings; the fallback when it is missing or not finite. */
    double setting (const char* key, double fallback) const;

    /** Standalone only: starts the application's input picker, once per run, with this editor's colours
        and menu font, keeping the choices in the product settings. */
    void startInputs();
    /** The input menu: the picker's input list and help, or a hint that no interface is open. */
    juce::PopupMenu inputMenu() const;
    /** Shows the input menu at the input button, in the header's menu look; the picker's own list item acts on
        clicks. */
    void showInputMenu();
    /** The Options menu, built afresh: tail rows, mix switches, display options, the decay picture's span and
        the zoom steps. */
    juce::PopupMenu optionsMenu();
    /** Applies an Options result; ids it does not know do nothing. */
    void optionPicked (int id);
    /** Shows the Options menu at the gear button. */
    void showOptions();
    /** Shows the demo loops at the footer's loop name; a pick loads that loop, playing or not as before. */
    void showLoopMenu();
    /** Loads a demo loop; one that cannot be loaded leaves the loop as it was and shows the "Loop not loaded"
        alert with the file's name and the reason. */
    void loadLoop (const juce::File& file);
    /** The input button's text: the routed inputs ("IN 1, IN 2"), or "IN –" when there are none. */
    juce::String inputWords() const;

    /** Standalone only: gives the main window the product's full name. */
    void titleWindow();
    /** Standalone only: the header shows the full-screen button that matches the window's state. */
    void showFullScreenGlyph();

    /** Whether the footer shows the trim of parameter `id`. */
    bool onFace (const char* id) const;
    /** Shows or hides the footer trim of parameter `id`, and remembers it in the settings. */
    void setOnFace (const char* id, bool shown);
    /** Binds the Decay and Tone faders to the current mode's parameters, when they hold another mode's. */
    void syncModeFaders();

    /** A grip on parameter `id` for a control, carrying the editor's gesture hook: every control writes its
        parameter through one, so that its gestures reach the host and the compare history. */
    params::Handle handle (const char* id);

    ui::winsize::Size wantedSize; // the size asked for: from the settings, then each save
    bool sizeDirty = false;       // the user resized and it is not saved yet
    bool mouseResize = false;     // a recorded resize happened while the resize corner was held
    double lastResizeAt = 0.0;    // seconds, by clock
    ui::winsize::Size fittedSize; // the size the editor last gave itself
    bool placed = false;          // the first-show fit has run
    ReverbProcessor& processor;
    Workspace& workspace;
    params::Raw raw;
    juce::PropertiesFile* settings; // the processor's product settings, which it always has; not owned
    ui::TooltipLook tipLook;
    ui::HoverTips tooltips;
    Aspect aspect;
    Canvas canvas;
    ui::GearButton gear;
    ui::PowerButton power;
    InputButton inputButton;
    PowerRun powerRun;
    vendrel::appkit::VersionStamp stamp; // the header's rightmost item; a click opens the about panel
    vendrel::appkit::IconButton fullScreenButton;
    vendrel::appkit::IconButton leaveFullScreenButton;
    bool fullScreenShown = false; // which of the two the header shows
    ui::Header header;
    std::array<std::unique_ptr<views::SpectrumPane>, 3> panes; // input, wet mid, wet side
    std::array<views::Silence, 3> silences;                    // what each pane's last snapshot held, the same order
    std::vector<float> scratch;                                // receives the taps drained at start
    ui::ModeBar modeBar;
    ui::Fader decay, pre, tone, bass;
    int boundMode = -1; // the mode whose decay and tone the Decay and Tone faders hold
    std::vector<FaceTrim> faceTrims;
    ui::SpectrumView graph;
    ui::MixColumn mixColumn;
    ui::Footer footer;
    params::Handle bypassHandle; // no hook: the bypass is not an edit of the sound
    views::DeEssLive live;
    vendrel::appkit::VersionBadge badge; // hidden: it only opens the about panel over the editor
    ui::PickCurve curve;
    ui::Inks inks;                 // last handed to the widgets
    ui::Inks fadeFrom;             // the running cross-fade's start
    ui::Inks fadeTo;               // and end
    bool fadeStarted = false;      // false until the first push
    float fadeAt = 1.0f;           // cross-fade position; 1: finished
    double lastTickAt = 0.0;       // seconds, by clock; 0 before the first refresh
    std::function<double()> clock; // seconds; tests hand in their own

    /** The room on the display in place of screenArea's own answer when set; tests hand in their own. */
    std::function<ui::winsize::Size()> screen;
    /** Whether anyone can see the editor: on screen, its window mapped and not covered; tests hand in their own.
        Empty counts as seen. */
    std::function<bool()> seen;
    bool hidden = false; // the last tick found the editor unseen

    juce::ScopedMessageBox loopAlert; // the last "Loop not loaded" alert; closes with the editor

    /** The Options menu's tail rows that may still be open: they let go of their parameters when the editor goes. */
    std::vector<juce::Component::SafePointer<ui::SetupRow>> tailRows;

private:
    /** dt as given, or measured from the previous refresh when 0 or less (at most 0.2 s); records the time. */
    double elapsed (double dt);
    /** Takes the telemetry's frame when a fresh one waits. */
    bool takeFrame (TelemetryFrame& frame);
    /** Holds the de-esser's and ducker's reductions from a fresh frame. */
    void hold (const TelemetryFrame& frame, double dt);
    /** A tick nobody sees: the meters, holds and decay picture keep time; the taps go back unread. */
    void tickHidden();
    /** On the first tick seen after hidden ones: the panes start afresh, the inks are the mode's at once, and
        everything is repainted. */
    void redrawAfterHidden();
    /** Brings the decay picture up to the settings and moves its scale; true when what it paints changed. */
    bool updateCurve (double dt);
    /** Counts open gestures in the Workspace and drives the history's gesture bursts. */
    void gesture (bool isBegin, const juce::String& parameterName);
    /** Standalone only: whether the window around the editor is full screen. */
    bool inFullScreen() const;
    /** Standalone only: enters or leaves full screen. */
    void setFullScreen (bool full);
    /** The mode index of the "mode" parameter as it is now. */
    int modeIndex() const;
    /** Standalone only: the input button takes the words, and the power run in the header its width. */
    void showInputWords (const juce::String& words);
    /** Flips the bypass in one change gesture of its own. */
    void toggleBypass();
    /** The power button lights while the bypass is engaged. */
    void showBypass();
    /** The mix column shows the switches as the Workspace offers and sets them now. */
    void showSwitches();
    bool cornerHeld() const;
    void setSizeTo (ui::winsize::Size size);
    /** The keyboard focus that lands on the window around the editor, or on nothing while that window holds the
        system's focus (it opens, is activated, or gets a new editor), goes on to the editor: its keys work at
        once, without a click. */
    void globalFocusChanged (juce::Component* focused) override;

    vendrel::appkit::XVisibility xWindow; // what X tells of the editor's window
    juce::Colour headerInk;               // the mode ink the header was last handed
    bool headerInked = false;
    bool pictured = false;                           // the decay picture was assembled once
    vendrel::space::reverb::ChainParams picturedFor; // the settings it was assembled from
    double picturedRate = 0.0;                       // and the rate
};
} // namespace reverb
