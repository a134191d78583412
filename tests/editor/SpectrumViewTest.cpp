#include "editor/SpectrumView.h"

#include "tests/editor/GraphRig.h"
#include "tests/editor/PaneFeed.h"
#include "tests/support/RealtimeGuard.h"
#include "tests/support/RepaintProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace reverb::ui
{
namespace
{
using graph::Target;

struct Graph : testing::GraphRig
{
    Graph() { view->refresh ({ raw.read(), 48000.0 }, false, {}); }
};
} // namespace

TEST (SpectrumView, TipsNameTheTargetUnderThePointAndTheStrip)
{
    Graph graph;
    auto& view = *graph.view;
    struct Case
    {
        Target target;
        const char* tip;
    };
    const Case cases[] = {
        { Target::CutChip, "Low cut" },    { Target::LpfChip, "Low-pass" }, { Target::MonoChip, "Bass mono" },
        { Target::DeEssChip, "De-esser" }, { Target::WidthChip, "Width" },  { Target::LowCut, "Low cut corner" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (view.tipAt (graph.at (view.handlePos (c.target))), c.tip);

    EXPECT_EQ (view.tipAt ({ 600.0f, 10.0f }), "Wet/dry balance");
    EXPECT_EQ (view.tipAt ({ 600.0f, 20.0f }), "");
    EXPECT_EQ (view.tipAt ({ 600.0f, 300.0f }), "");
    view.setShowStrip (false);
    EXPECT_EQ (view.tipAt ({ 600.0f, 10.0f }), "");
}

TEST (SpectrumView, ChipsAnchorTheirBubbleAtTheirCentre)
{
    Graph graph;
    const auto pos = graph.view->handlePos (Target::MonoChip);
    EXPECT_FLOAT_EQ (pos.x, 154.0f + 56.0f);
    EXPECT_FLOAT_EQ (pos.y, 34.0f + 11.0f);
    EXPECT_FLOAT_EQ (graph.view->handlePos (Target::None).x, 0.0f);
}

TEST (SpectrumView, ApplyWritesKnownParametersAndSkipsTheRest)
{
    Graph graph;
    const graph::Change changes[] = {
        { "lowcut", 400.0f }, { "duck", 5.0f }, { "nonsense", 1.0f }, { "deesson", 1.0f }
    };
    graph.view->apply (changes, 4, false);
    EXPECT_FLOAT_EQ (graph.plain ("lowcut"), 400.0f);
    EXPECT_FLOAT_EQ (graph.plain ("deesson"), 1.0f);
    EXPECT_EQ (graph.log["lowcut"].begins, 0);
    EXPECT_EQ (graph.log["lowcut"].valuesOutsideGesture, 1);

    graph.log.clear();
    graph.view->apply (changes, 1, true);
    EXPECT_TRUE (graph.log.oneGesture ("lowcut"));
    EXPECT_EQ (graph.log["lowcut"].values.size(), 1u); // written again though unchanged
}

TEST (SpectrumView, LiveParametersReadTheFiltersAndWidthFromTheirParameters)
{
    Graph graph;
    auto* lowcut = graph.processor->parameters.getParameter ("lowcut");
    lowcut->setValueNotifyingHost (lowcut->convertTo0to1 (400.0f));
    auto* monobass = graph.processor->parameters.getParameter ("monobass");
    monobass->setValueNotifyingHost (monobass->convertTo0to1 (200.0f));

    const auto live = graph.view->liveParams();
    EXPECT_FLOAT_EQ (live.lowcut, 400.0f);
    EXPECT_FLOAT_EQ (live.monobass, 120.0f); // the frame's, until the next refresh
    EXPECT_FLOAT_EQ (graph.view->frame.params.lowcut, 150.0f);
}

TEST (SpectrumView, AFrameWithANonFiniteValueIsStoredWithTheDefault)
{
    Graph graph;
    auto params = graph.raw.read();
    params.lowcut = std::numeric_limits<float>::quiet_NaN();
    graph.view->refresh ({ params, 48000.0 }, false, {});
    EXPECT_FLOAT_EQ (graph.view->frame.params.lowcut, 150.0f);
    EXPECT_EQ (graph.view->readout (Target::LowCut), juce::String ("Low cut 150 Hz  12 dB/oct"));
    EXPECT_EQ (graph.view->readout (Target::Width),
               juce::String ("Width ") + graph.processor->parameters.getParameter ("width")->getCurrentValueAsText());
}

TEST (SpectrumView, BalanceBandsGatherOnlyWithNewSpectraWhileTheStripShows)
{
    Graph graph;
    for (auto& sample : graph.wet->history)
        sample = 0.1f;
    graph.wet->history[0] = 0.5f;
    for (int t = 0; t < graph.wet->tierCount; ++t)
        graph.wet->transformTier (t, SpectrumView::Pane::kCapacity, 1, true);
    const auto frame = CurveFrame{ graph.raw.read(), 48000.0 };

    graph.view->refresh (frame, false, {});
    EXPECT_FALSE (graph.view->balance.read().valid);
    graph.view->refresh (frame, true, {}); // a pane that took its update, even an unchanged one
    EXPECT_TRUE (graph.view->balance.read().valid);

    graph.view->setShowStrip (false);
    EXPECT_FALSE (graph.view->balance.read().valid);
    graph.view->refresh (frame, true, {});
    EXPECT_FALSE (graph.view->balance.read().valid);
}

TEST (SpectrumView, RepaintsOnlyForAChangedFrameLiveValueOrSpectrum)
{
    Graph graph;
    auto& view = *graph.view;
    testing_support::RepaintProbe viewProbe (view);
    auto frame = CurveFrame{ graph.raw.read(), 48000.0 };
    const auto repaintsOf = [&] (const CurveFrame& next, bool newSpectrum, views::DeEssLive live)
    {
        viewProbe.clear();
        view.refresh (next, newSpectrum, live);
        return viewProbe.count();
    };

    EXPECT_EQ (repaintsOf (frame, false, {}), 0); // the same frame again
    EXPECT_GE (repaintsOf (frame, true, {}), 1);  // resting panes, first drawn
    EXPECT_EQ (repaintsOf (frame, true, {}), 0);  // and resting still, as when drawn
    EXPECT_EQ (repaintsOf (frame, false, { -20.0f, 0.0f, 0.0f }), 0); // the de-esser is off
    for (auto& sample : graph.wet->history)
        sample = 0.1f;
    graph.wet->transformTier (0, SpectrumView::Pane::kCapacity, 1, true);
    EXPECT_GE (repaintsOf (frame, true, { -20.0f, 0.0f, 0.0f }), 1); // a pane that moved, where it moved

    frame.params.deesson = 1.0f;
    EXPECT_EQ (repaintsOf (frame, false, { -20.0f, 0.0f, 0.0f }), 1);  // a new frame
    EXPECT_GE (repaintsOf (frame, false, { -25.0f, 0.0f, 0.0f }), 1);  // the detector, de-esser on
    EXPECT_EQ (repaintsOf (frame, false, { -25.0f, 0.0f, -3.0f }), 0); // the ducker, which no part shows

    // The grid moves with the rate: the frequency labels under the plot are drawn again.
    const auto before = view.createComponentSnapshot (view.getLocalBounds());
    frame.sampleRate = 32000.0;
    EXPECT_EQ (repaintsOf (frame, false, { -25.0f, 0.0f, -3.0f }), 1);
    const auto after = view.createComponentSnapshot (view.getLocalBounds());
    const auto labels = view.model.plot.withTop (view.model.plot.getBottom()).withHeight (18.0f).toNearestInt();
    int moved = 0;
    for (int y = labels.getY(); y < labels.getBottom(); ++y)
        for (int x = labels.getX(); x < labels.getRight(); ++x)
            moved += before.getPixelAt (x, y) != after.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (moved, 100);

    frame.params.lowcut = std::numeric_limits<float>::quiet_NaN(); // stored cleaned, compared raw: every time
    EXPECT_EQ (repaintsOf (frame, false, { -25.0f, 0.0f, -3.0f }), 1);
    EXPECT_EQ (repaintsOf (frame, false, { -25.0f, 0.0f, -3.0f }), 1);
}

namespace
{
/** A graph's window: the graph sits `inset` units into a parent painted at `scale` device pixels per unit, into a
    picture that keeps what was painted before, as a window's does. */
struct Window
{
    Window (SpectrumView& shown, float pixelsPerUnit, int insetUnits) : view (shown), scale (pixelsPerUnit), inset (insetUnits)
    {
        parent.setSize (view.getWidth() + 2 * inset, view.getHeight() + 2 * inset);
        parent.addAndMakeVisible (view);
        view.setTopLeftPosition (inset, inset);
        const auto device = (parent.getLocalBounds().toFloat() * scale).getSmallestIntegerContainer();
        picture = juce::Image (juce::Image::ARGB, device.getWidth(), device.getHeight(), true);
    }

    ~Window() { parent.removeChildComponent (&view); }

    /** Paints the graph within `area` (the graph's units), clearing it first, as a window's peer does. */
    void paint (const juce::RectangleList<int>& area)
    {
        juce::RectangleList<int> pixels;
        for (const auto& r : area)
            pixels.add ((r.translated (inset, inset).toFloat() * scale).getSmallestIntegerContainer());
        pixels.clipTo (picture.getBounds());
        for (const auto& r : pixels)
            picture.clear (r);
        juce::LowLevelGraphicsSoftwareRenderer context (picture, {}, pixels);
        juce::Graphics g (context);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.setOrigin (inset, inset);
        view.paintEntireComponent (g, true);
    }

    void paintWhole() { paint (juce::RectangleList<int> (view.getLocalBounds())); }

    SpectrumView& view;
    const float scale;
    const int inset;
    juce::Component parent;
    juce::Image picture;
};

int differing (const juce::Image& a, const juce::Image& b)
{
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return count;
}

/** The decay picture a graph's backdrop shapes: a band whose height and shade the test moves, fading down its
    rows, under a line. */
struct Decay
{
    void shape (juce::Rectangle<float> area, PickCurve::Shapes& shapes) const
    {
        const auto band = area.withTrimmedTop (area.getHeight() * (1.0f - share)).reduced (0.3f, 0.0f);
        shapes.area.clear();
        shapes.area.addRectangle (band);
        shapes.areaInk = juce::ColourGradient::vertical (juce::Colours::orange.withAlpha (alpha), band.getY(),
                                                         juce::Colours::orange.withAlpha (0.0f), band.getBottom());
        shapes.line.clear();
        shapes.line.addRectangle (band.withHeight (1.2f).translated (0.0f, -0.6f));
        shapes.lineInk = juce::Colours::white.withAlpha (alpha);
    }
    float share = 0.5f;
    float alpha = 0.3f;
};
} // namespace

// After each of these the graph, painted only where it asked to be repainted, shows what a graph made afresh in
// the same state shows painted whole: no picture kept for it is out of date, and each move repaints all it moves.
TEST (SpectrumView, APaintWhereItAskedShowsWhatAFreshGraphPaintsWhole)
{
    struct Step
    {
        const char* name;
        std::function<void (testing::GraphRig&, Decay&, views::DeEssLive&)> change;
        bool newSpectrum;
        bool paintedAfter; // else left unpainted, as while the view does not show
    };
    const auto noise = [] (float gain, float wetShare, float dull, std::uint32_t seed)
    {
        return [=] (testing::GraphRig& rig, Decay&, views::DeEssLive&)
        {
            testing_support::feedNoise (*rig.dry, gain, 0.5f, 100u + seed);
            testing_support::feedNoise (*rig.wet, wetShare * gain, dull, 200u + seed);
            testing_support::feedNoise (*rig.side, 0.5f * gain, 0.2f, 300u + seed);
        };
    };
    const Step steps[] = {
        { "loud spectra", noise (0.3f, 1.0f, 0.2f, 1), true, true },
        { "moved a little", noise (0.3f, 1.0f, 0.2f, 2), true, true },
        { "unpainted", noise (0.3f, 1.0f, 0.2f, 3), true, false },
        { "quieter and duller after an unpainted tick", noise (0.05f, 0.1f, 0.8f, 4), true, true },
        { "the decay picture moves",
          [] (testing::GraphRig& rig, Decay& decay, views::DeEssLive&)
          {
              decay.share = 0.8f;
              rig.view->backdropChanged();
          },
          false, true },
        { "the decay picture moves under covering fills",
          [] (testing::GraphRig& rig, Decay& decay, views::DeEssLive&)
          {
              testing_support::feedNoise (*rig.dry, 0.5f, 0.0f, 11u);
              testing_support::feedNoise (*rig.wet, 0.5f, 0.0f, 12u);
              rig.view->refresh ({ rig.raw.read(), 48000.0 }, true, {});
              decay.alpha = 0.6f;
              rig.view->backdropChanged();
          },
          false, true },
        { "a new mode",
          [] (testing::GraphRig& rig, Decay&, views::DeEssLive&)
          {
              rig.view->setGroundInks (inksFor (3, true));
              rig.view->setInks (inksFor (3, true));
          },
          false, true },
        { "the de-esser's detector rises over its threshold",
          [] (testing::GraphRig&, Decay&, views::DeEssLive& live) { live = { -6.0f, -2.0f, 0.0f }; }, false, true },
        { "its reduction deepens", [] (testing::GraphRig&, Decay&, views::DeEssLive& live) { live = { -8.0f, -7.5f, 0.0f }; },
          false, true },
        { "and falls away with new spectra",
          [&noise] (testing::GraphRig& rig, Decay& decay, views::DeEssLive& live)
          {
              noise (0.2f, 0.5f, 0.4f, 5) (rig, decay, live);
              live = { -40.0f, -0.5f, -6.0f };
          },
          true, true },
    };

    // The view sits off whole device pixels at an inset of 1 at 150 %; at a zoom dragged to any size the bands of
    // the traces split device pixels.
    struct Case
    {
        float scale;
        int inset;
    };
    for (const auto [scale, inset] : { Case{ 0.75f, 0 }, Case{ 1.0f, 0 }, Case{ 1.5f, 0 }, Case{ 2.0f, 0 },
                                       Case{ 1.5f, 1 }, Case{ 1.195f, 0 }, Case{ 1.195f, 3 } })
    {
        SCOPED_TRACE (::testing::Message() << scale << " inset " << inset);
        testing::GraphRig rig;
        for (const char* id : { "deesson", "monoon", "lpfon" }) // every overlay over the spectra
            rig.processor->parameters.getParameter (id)->setValueNotifyingHost (1.0f);
        auto& view = *rig.view;
        Decay decay;
        view.backdrop = [&decay] (juce::Rectangle<float> area, PickCurve::Shapes& shapes) { decay.shape (area, shapes); };
        views::DeEssLive live;
        view.refresh ({ rig.raw.read(), 48000.0 }, false, live);
        Window window (view, scale, inset);
        window.paintWhole();
        testing_support::RepaintProbe probe (view);
        juce::RectangleList<int> asked;

        for (const auto& step : steps)
        {
            SCOPED_TRACE (step.name);
            probe.clear();
            step.change (rig, decay, live);
            view.refresh ({ rig.raw.read(), 48000.0 }, step.newSpectrum, live);
            asked.add (probe.area());
            if (! step.paintedAfter)
                continue;
            window.paint (asked);
            asked.clear();

            // A graph made afresh on the same panes, in the same state, painted whole.
            SpectrumView fresh (SpectrumView::Handles::of (
                                    [&rig] (const char* id)
                                    { return params::Handle (rig.processor->parameters.getParameter (id), {}); }),
                                *rig.dry, *rig.wet, *rig.side);
            fresh.setSize (view.getWidth(), view.getHeight());
            fresh.backdrop = view.backdrop;
            fresh.balance = view.balance;
            fresh.strip = view.strip;
            fresh.setGroundInks (view.groundInks);
            fresh.setInks (view.inks);
            fresh.refresh (view.frame, false, live);
            Window whole (fresh, scale, inset);
            whole.paintWhole();
            EXPECT_EQ (differing (window.picture, whole.picture), 0);
        }
    }
}

// Live de-esser values repaint only what shows them, and the ducker's, which the graph does not draw, nothing.
TEST (SpectrumView, LiveValuesRepaintOnlyWhatShowsThem)
{
    Graph graph;
    graph.processor->parameters.getParameter ("deesson")->setValueNotifyingHost (1.0f);
    auto& view = *graph.view;
    auto frame = CurveFrame{ graph.raw.read(), 48000.0 };
    frame.params.duckon = 1.0f;
    view.refresh (frame, false, { -30.0f, -1.0f, -2.0f });
    view.createComponentSnapshot (view.getLocalBounds()); // drawn once, as shown
    testing_support::RepaintProbe probe (view);
    const auto area = [&] (views::DeEssLive live)
    {
        probe.clear();
        view.refresh (frame, false, live);
        std::int64_t pixels = 0;
        for (const auto& r : probe.area())
            pixels += (std::int64_t) r.getWidth() * r.getHeight();
        return pixels;
    };
    const std::int64_t whole = (std::int64_t) view.getWidth() * view.getHeight();
    EXPECT_EQ (area ({ -30.0f, -1.0f, -8.0f }), 0);        // the ducker's reduction
    EXPECT_GT (area ({ -12.0f, -1.0f, -8.0f }), 0); // the detector
    EXPECT_EQ (area ({ -12.0f, -1.0f, -8.0f }), 0); // the same again
    const auto detector = area ({ -20.0f, -1.0f, -8.0f });
    EXPECT_GT (detector, 0);
    EXPECT_LT (detector * 10, whole);
    // Only the rows between the detector's two places, and a line's reach past them.
    const auto rows = juce::Range<float> (view.model.input.yDet (-12.0), view.model.input.yDet (-20.0)).expanded (3.0f);
    for (const auto& r : probe.area())
        EXPECT_TRUE (rows.contains ({ (float) r.getY(), (float) r.getBottom() })) << r.toString();
    const auto reduction = area ({ -20.0f, -6.0f, -8.0f });
    EXPECT_GT (reduction, 0);
    EXPECT_LT (reduction * 4, whole);
    const auto band = view.model.band.getSmallestIntegerContainer();
    for (const auto& r : probe.area())
        EXPECT_TRUE (r.intersects (band) || r.getRight() == view.model.plot.toNearestInt().getRight()) << r.toString();
}

// Where the graph's origin falls between device pixels (a zoom dragged to any size, a window border at a
// fractional desktop scale) it is as sharp as the same state drawn straight onto the device: its one-pixel lines
// and texts are not a resampled picture.
TEST (SpectrumView, OffWholeDevicePixelsItIsDrawnAsSharpAsAVectorDraw)
{
    struct Case
    {
        float scale;
        int inset;
    };
    for (const auto [scale, inset] : { Case{ 1.5f, 1 }, Case{ 1.195f, 3 }, Case{ 1.0f, 2 } })
    {
        SCOPED_TRACE (::testing::Message() << scale << " inset " << inset);
        testing::GraphRig rig;
        for (const char* id : { "deesson", "monoon", "lpfon" })
            rig.processor->parameters.getParameter (id)->setValueNotifyingHost (1.0f);
        auto& view = *rig.view;
        view.refresh ({ rig.raw.read(), 48000.0 }, false, {});
        Window window (view, scale, inset);
        window.paintWhole();

        // The ground, then the overlays within the plot, drawn straight at the same place.
        juce::Image vector (juce::Image::ARGB, window.picture.getWidth(), window.picture.getHeight(), true);
        {
            juce::Graphics g (vector);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.setOrigin (inset, inset);
            view.paintGround (g);
            g.reduceClipRegion (view.model.plot.toNearestInt());
            view.paintOverlays (g);
        }
        // Layering the overlays before laying them rounds a level or two apart from drawing each straight on; a
        // resampled picture spreads every one-pixel line over its neighbours, tens of levels away.
        int largest = 0;
        const auto shown = (view.getBounds().toFloat() * scale).getSmallestIntegerContainer().reduced (1);
        for (int y = shown.getY(); y < shown.getBottom(); ++y)
            for (int x = shown.getX(); x < shown.getRight(); ++x)
            {
                const auto a = window.picture.getPixelAt (x, y);
                const auto b = vector.getPixelAt (x, y);
                largest = std::max ({ largest, std::abs (a.getRed() - b.getRed()),
                                      std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()) });
            }
        EXPECT_LE (largest, 4);
    }
}
} // namespace reverb::ui

namespace reverb::ui
{
// Once warm, a live tick (new spectra, and the de-esser's values swinging as music swings them) and its paint
// allocate nothing of their own: paths, coverage tables, regions, fonts and captions keep their storage. What is
// left is inside JUCE calls that allocate on every call, named here.
TEST (SpectrumView, ALiveTickOnceWarmAllocatesOnlyInsideJuceCallsThatMust)
{
    const auto named = {
        // the stroker, of the traces and the dashed lines
        "juce::PathStrokeType::",
        "juce::PathStrokeHelpers::",
        // the software renderer's state, clips and edge tables, and the merging of an area into a list
        "juce::Graphics::",
        "juce::RenderingHelpers::",
        "juce::RectangleList<int>::add",
        // the readout's text, made again when its value changes
        "juce::String::String(float",
        "juce::operator+",
        // the probe's record of repaints
        "testing_support::",
    };
    for (const bool swinging : { false, true })
    {
        SCOPED_TRACE (swinging ? "the de-esser swinging" : "spectra alone");
        testing::GraphRig rig;
        for (const char* id : { "deesson", "monoon", "lpfon" }) // every overlay over the spectra
            rig.processor->parameters.getParameter (id)->setValueNotifyingHost (1.0f);
        auto& view = *rig.view;
        view.refresh ({ rig.raw.read(), 48000.0 }, false, {});
        juce::Image picture (juce::Image::ARGB, 2 * view.getWidth(), 2 * view.getHeight(), true);
        testing_support::RepaintProbe probe (view);
        int left = 0;
        for (int tick = 0; tick < 40; ++tick)
        {
            const auto seed = static_cast<std::uint32_t> (tick);
            testing_support::feedNoise (*rig.dry, 0.3f, 0.5f, 100u + seed);
            testing_support::feedNoise (*rig.wet, 0.3f, 0.2f, 200u + seed);
            testing_support::feedNoise (*rig.side, 0.15f, 0.2f, 300u + seed);
            const auto phase = (float) tick * 0.9f;
            const auto live = swinging ? views::DeEssLive{ -20.0f + 9.0f * std::sin (phase),
                                                           -3.0f + 2.5f * std::cos (phase), -6.0f + std::sin (phase) }
                                       : views::DeEssLive{ -30.0f, -1.0f, -2.0f };
            const bool counted = tick >= 30;
            probe.clear();
            {
                testing_support::RealtimeGuard guard (counted);
                view.refresh ({ rig.raw.read(), 48000.0 }, true, live);
                left += counted ? guard.allocationsOutside (named) : 0;
            }
            juce::RectangleList<int> pixels;
            for (const auto& r : probe.area())
                pixels.add (r * 2);
            juce::LowLevelGraphicsSoftwareRenderer context (picture, {}, pixels);
            juce::Graphics g (context);
            g.addTransform (juce::AffineTransform::scale (2.0f));
            {
                testing_support::RealtimeGuard guard (counted);
                view.paintEntireComponent (g, true);
                left += counted ? guard.allocationsOutside (named) : 0;
            }
        }
        EXPECT_EQ (left, 0);
    }
}
} // namespace reverb::ui
