#pragma once

#include "editor/Balance.h"
#include "editor/CurveFrame.h"
#include "editor/Inks.h"
#include "editor/PickCurve.h"
#include "editor/Raster.h"
#include "editor/Tips.h"
#include "editor/Views.h"
#include "editor/graph/Drag.h"
#include "editor/graph/Input.h"
#include "editor/graph/Model.h"
#include "plugin/Params.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace reverb::ui
{
/** The response graph: live dry and wet spectra with the side halo and the wet/dry balance strip, the
    input filters, bass mono, width line, de-esser and decay contours, whose handles and chips edit fifteen
    parameters. It paints from a picture kept at the display's pixel scale, laid again only where what it shows
    changed: the ground, then the balance strip, the decay picture and the spectra, then the overlays kept in a
    layer of their own. Message thread. */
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

    /** The balance strip as last worked out: a colour for each 2 px column (transparent where it shows nothing)
        and whether the reading had any band to show. */
    struct Strip
    {
        std::vector<juce::Colour> columns;
        bool valid = false;

        bool operator== (const Strip& other) const noexcept { return valid == other.valid && columns == other.columns; }
    };

    SpectrumView (Handles handles, const Pane& dry, const Pane& wet, const Pane& side);

    /** One tick: the next frame, whether any pane took an update, the live de-esser values. Repaints only what
        changed: panes that rest, as they did when last drawn, draw nothing new. */
    void refresh (const CurveFrame& next, bool newSpectrum, views::DeEssLive liveValues);

    /** The spectra's and overlays' inks; repaints on a change. */
    void setInks (const Inks& newInks);
    /** The background's inks; redraws the background on a change. */
    void setGroundInks (const Inks& newInks);
    /** Shows or hides the balance strip; the bands restart from zero. */
    void setShowStrip (bool show);
    /** The decay picture the backdrop shapes has changed: it is drawn again. */
    void backdropChanged();

    /** The frame's parameters with the filters' and the width's taken live from their parameters. */
    vendrel::space::reverb::ChainParams liveParams() const;
    /** Where a target's handle or chip sits. */
    graph::Pt handlePos (graph::Target target) const;
    /** The value bubble's text for a target; empty when it has none. */
    juce::String readout (graph::Target target) const;
    juce::String tipAt (juce::Point<float> point) override;
    /** Writes count changes to their parameters, each in a gesture of its own when `gesture` is set. */
    void apply (const graph::Change* changes, int count, bool gesture);

    /** The background: vignette, grain, frequency and level grids. */
    void paintGround (juce::Graphics& g) const;
    /** Everything over the spectra: the strip's caption, bass mono, width line, contours, input curve, de-esser,
        handles, chips and the value bubble, from the model. */
    void paintOverlays (juce::Graphics& g) const;
    juce::Rectangle<float> stripCaptionBox() const;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    /** Shapes the decay picture in the curve area, which the graph lays behind the spectra; the editor sets it
        once. */
    std::function<void (juce::Rectangle<float> curveArea, PickCurve::Shapes& shapes)> backdrop;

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
    Strip strip;

private:
    /** The pictures the graph is painted from, at the display's pixel scale, and what of them is out of date. */
    struct Layers
    {
        juce::AffineTransform toPixels;  // from the view's units to the pixels, on the device's grid
        int width = 0, height = 0;       // pixels
        juce::Image ground;              // the background alone
        raster::Layer overlays;          // everything over the spectra
        std::vector<juce::PixelARGB> leadColumn; // a column of `overlays` kept while the area right of it is drawn
        juce::Image picture;             // what is shown: the ground, strip, decay picture, spectra and overlays
        PickCurve::Shapes decay;         // as the backdrop last shaped it
        raster::RowInks dryFill, dryPeak, dryLine, well, wetFill, wetPeak, wetLine, halo, decayFill;
        juce::RectangleList<int> overlaysDirty; // pixels of `overlays` to draw again, when not all of it
        juce::RectangleList<int> overlaysClip;  // of one area of them, while it is drawn
        juce::RectangleList<int> pictureDirty; // pixels of `picture` to draw again, when not all of it; may overlap
        raster::Region traceRegion;            // those of them in the plot, as last drawn
        raster::Coverage coverage;             // of each path the picture's pass fills
        juce::Path stripCell;                  // one of the balance strip's, while it is filled
        bool groundStale = true;
        bool decayStale = true;
        bool inksStale = true;
        bool overlaysStale = true;
        bool pictureStale = true;
        bool modelStale = true;
        bool spectraAtRest = false; // the panes rested when the spectra were last marked to be drawn again
    };

    /** One spectrum trace as drawn: its line, its peak line and the area under it, in the view's pixels. */
    struct Trace
    {
        std::vector<graph::Pt> main, peak;
        juce::Path lineOutline, peakOutline, fill; // the lines' stroke outlines, and the fill under the trace
        bool shown = false;
    };

    /** How far up and down the spectra reach in each band of columns across the view: the dry trace, and the
        wet trace with its halo. A band they do not reach holds an empty span. */
    struct Reach
    {
        struct Span
        {
            float top = 1.0e9f, bottom = -1.0e9f;
            bool isEmpty() const noexcept { return bottom < top; }
        };
        std::vector<Span> dry, wet;
        bool dryShown = false, wetShown = false, haloShown = false;
    };

    /** Joins areas met left to right into runs to repaint, each handed on when it ends. Each rectangle is cleared,
        copied and sent to the display on its own, so a few hundred thin ones cost more than the pixels they save:
        a run grows while that adds fewer device pixels than one more rectangle costs. */
    struct RepaintRuns
    {
        static constexpr float kRectanglePx = 1000.0f;
        float scale; // device pixels per unit
        juce::Rectangle<float> run;

        template <typename End>
        void add (juce::Rectangle<float> area, End&& end)
        {
            const auto joined = run.isEmpty() ? area : run.getUnion (area);
            const float added = joined.getWidth() * joined.getHeight() - run.getWidth() * run.getHeight()
                                - area.getWidth() * area.getHeight();
            if (added * scale * scale <= kRectanglePx)
                run = joined;
            else
            {
                finish (end);
                run = area;
            }
        }
        template <typename End>
        void finish (End&& end)
        {
            if (! run.isEmpty())
                end (run);
            run = {};
        }
    };

    graph::Input input() const;
    SideLine::Show sideShow() const;
    bool isHot (graph::Target target) const noexcept { return hover == target || pressed == target; }
    void paintCornerHandle (juce::Graphics& g, graph::Target target, graph::Pt p) const;
    void paintChip (juce::Graphics& g, graph::Target target, const juce::String& label, bool on,
                    juce::Colour ink) const;
    void paintDeEsser (juce::Graphics& g) const;
    void paintBubble (juce::Graphics& g) const;

    /** The pointer's target changed: the overlays and the halo are drawn again. */
    void pointerMoved();
    /** Works the balance strip out again; true when what it shows changed. */
    bool updateStrip();
    // What of the layers is out of date; the caller repaints.
    void staleAll();
    void staleOverlays();
    /** Only the live de-esser values changed since `before`: what shows them is drawn again and repainted. */
    void liveMoved (views::DeEssLive before);
    /** Pixels of the picture to draw again. */
    void redraw (juce::Rectangle<int> pixelArea);
    /** An area of the view, in its units, to draw again and repaint. */
    void redrawAndRepaint (juce::Rectangle<float> area);
    /** Brings every layer up to date at `toPixels`. */
    void render (const juce::AffineTransform& toPixels);
    void renderInks();
    void renderOverlays (const juce::RectangleList<int>& area);
    /** Strokes the model's contours at `scale`. */
    void shapeContours (float scale);
    /** Walks the panes into the traces and the halo, and works out where they reach. */
    void buildTraces();
    /** The traces were built again: only the bands where they moved are drawn again, and repainted. */
    void tracesMoved();
    void renderPicture (const juce::RectangleList<int>& area);
    juce::Rectangle<int> pixels (juce::Rectangle<float> area) const;

    Layers layers;
    Trace dryTrace, wetTrace;
    views::Halo halo;
    juce::Path haloPath;
    Reach reach, lastReach; // of the traces as built now, and as built before them
    juce::Path centreLine; // a trace line's centre, which its outline is stroked from
    std::array<juce::Path, graph::Model::kContourCount> contourOutlines; // stroked once for each fill of the model
    /** The input curve's part that an area of the overlays is drawn with: its centre line, its outline and the
        area under it. */
    struct CurveShapes
    {
        juce::Path centre, outline, under;
    };
    mutable CurveShapes curveShapes;
    /** A dashed line's outline, stroked again only when its line or its width changes. */
    struct Dashes
    {
        juce::Path centre, outline;
        float width = 0.0f;
        bool stale = true;
        const juce::Path& along (const std::vector<graph::Pt>& points, float dash, float gap, float thickness);
    };
    mutable Dashes sideDashes, curveDashes; // the width line, and the input curve while it shapes nothing
    // The overlays' two-colour gradients, set in place for each fill.
    mutable juce::ColourGradient inkScratch{
        juce::Colours::black, 0.0f, 0.0f, juce::Colours::black, 1.0f, 0.0f, false
    };
    /** The de-esser's reduction as its readout last showed it. */
    struct ReductionText
    {
        float value = 0.0f;
        juce::String text;
    };
    mutable ReductionText reductionText;
    /** A caption of the model's as last drawn: made into a juce::String again only when it changes. */
    struct ShownText
    {
        char source[sizeof (graph::Label::text)]{};
        juce::String text;
        const juce::String& of (const char* now);
    };
    mutable std::array<ShownText, graph::Model::kContourCount> contourTexts;
    mutable std::array<ShownText, graph::Model::kTickCount> tickTexts;
    /** The overlays' fonts, made once. */
    struct Fonts
    {
        juce::Font label, tick, bubble;
    };
    static Fonts makeFonts();
    const Fonts fonts = makeFonts();
    Strip nextStrip; // worked out beside `strip`, so that neither allocates once grown
    std::vector<graph::Pt> lastCurve; // the input curve before the live values last moved it

    /** Where each column of the balance strip reads the bands, for the plot's width and rate it was made for. */
    struct StripBands
    {
        float width = -1.0f;
        float mapWidth = -1.0f;
        double highestHz = -1.0;
        struct Column
        {
            int i0, i1;
            double u;
        };
        std::vector<Column> columns;
    };
    StripBands stripBands;
};

/** A faint fixed noise the background is grained with: 256 x 256, the same in every run. */
const juce::Image& grainTile();
} // namespace reverb::ui
