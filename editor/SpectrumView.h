#pragma once

#include "editor/Balance.h"
#include "editor/CurveFrame.h"
#include "editor/Inks.h"
#include "editor/Tips.h"
#include "editor/Views.h"
#include "editor/graph/Drag.h"
#include "editor/graph/Input.h"
#include "editor/graph/Model.h"
#include "plugin/Params.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace reverb::ui
{
/** The response graph: live dry and wet spectra with the side halo and the wet/dry balance strip, the
    input filters, bass mono, width line, de-esser and decay contours, whose handles and chips edit fifteen
    parameters. The background is a cached child; everything else is painted over it on every repaint.
    Message thread. */
class SpectrumView : public juce::Component, public TipParts
{
public:
    using Pane = views::SpectrumPane;

    /** The fifteen parameters the graph edits, in a fixed order; destroyed last to first. */
    struct Handles
    {
        static constexpr int kCount = 15;
        static constexpr const char* kIds[kCount] = { "lowcut",   "cutslope", "lpf",     "lpfslope", "monoon",
                                                      "monobass", "deesson",  "deesslo", "deesshi",  "deessthr",
                                                      "cuton",    "lpfon",    "duckon",  "duck",     "width" };

        /** The fifteen handles, each made by `make` from its id (the editor passes its own handle maker). */
        static Handles of (const std::function<params::Handle (const char* id)>& make);

        /** The handle of an id, or null for an id the graph does not edit. */
        params::Handle* find (const char* id) noexcept;
        const params::Handle* find (const char* id) const noexcept;
        params::Handle& operator[] (const char* id) noexcept { return *find (id); }

        std::array<params::Handle, kCount> grips;
    };

    /** The cached background layer. */
    class Ground : public juce::Component
    {
    public:
        explicit Ground (SpectrumView& owner) : view (owner) {}
        void paint (juce::Graphics& g) override { view.paintGround (g); }

    private:
        SpectrumView& view;
    };

    SpectrumView (Handles handles, const Pane& dry, const Pane& wet, const Pane& side);

    /** One tick: the next frame, whether any pane changed, the live de-esser values. Repaints only on a
        change. */
    void refresh (const CurveFrame& next, bool newSpectrum, views::DeEssLive liveValues);

    /** The spectra's and overlays' inks; repaints on a change. */
    void setInks (const Inks& newInks);
    /** The background's inks; redraws the cached background on a change. */
    void setGroundInks (const Inks& newInks);
    /** Shows or hides the balance strip; the bands restart from zero. */
    void setShowStrip (bool show);

    /** The frame's parameters with the filters' and the width's taken live from their parameters. */
    vendrel::space::reverb::ChainParams liveParams() const;
    /** Where a target's handle or chip sits. */
    graph::Pt handlePos (graph::Target target) const;
    /** The value bubble's text for a target; empty when it has none. */
    juce::String readout (graph::Target target) const;
    juce::String tipAt (juce::Point<float> point) override;
    /** Writes count changes to their parameters, each in a gesture of its own when `gesture` is set. */
    void apply (const graph::Change* changes, int count, bool gesture);

    void paintGround (juce::Graphics& g);
    void paintSpectrum (juce::Graphics& g, const Pane& pane, juce::Colour colour, float fillAlpha,
                        float lineAlpha) const;
    void paintSideHalo (juce::Graphics& g) const;
    void paintBalance (juce::Graphics& g) const;
    juce::Rectangle<float> stripCaptionBox() const;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    /** Paints the decay picture behind the spectra, in the curve area; the editor sets it once. */
    std::function<void (juce::Graphics&, juce::Rectangle<float>)> backdrop;

    graph::Drag drag;
    graph::Model model;
    Handles handles;
    const Pane* dryPane;
    const Pane* wetPane;
    const Pane* sidePane;
    CurveFrame frame;
    graph::Target pressed = graph::Target::None;
    graph::Target hover = graph::Target::None;
    views::DeEssLive live{ -120.0f, 0.0f, 0.0f };
    Inks inks;
    Inks groundInks;
    bool showStrip = true;
    views::Balance balance;
    Ground ground{ *this };

private:
    graph::Input input() const;
    SideLine::Show sideShow() const;
    bool isHot (graph::Target target) const noexcept { return hover == target || pressed == target; }
    void paintCornerHandle (juce::Graphics& g, graph::Target target, graph::Pt p) const;
    void paintChip (juce::Graphics& g, graph::Target target, const juce::String& label, bool on,
                    juce::Colour ink) const;
    void paintDeEsser (juce::Graphics& g) const;
    void paintBubble (juce::Graphics& g) const;
};

/** A faint fixed noise the background is grained with: 256 x 256, the same in every run. */
const juce::Image& grainTile();
} // namespace reverb::ui
