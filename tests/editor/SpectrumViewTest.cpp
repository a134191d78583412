#include "editor/SpectrumView.h"

#include "tests/editor/GraphRig.h"
#include "tests/editor/PaneFeed.h"
#include "tests/support/RepaintProbe.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ (repaintsOf (frame, false, { -25.0f, 0.0f, 0.0f }), 1);  // the detector, de-esser on
    EXPECT_EQ (repaintsOf (frame, false, { -25.0f, 0.0f, -3.0f }), 0); // the ducker is off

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

TEST (SpectrumView, SpectraDrawnAgainWhereTheyMovedAreTheSpectraDrawnWhole)
{
    // The view sits `inset` units into its parent: an inset of 1 at 150 % puts it off whole device pixels, where
    // its picture is spread over their neighbours.
    struct Case
    {
        float scale;
        int inset;
    };
    for (const auto [scale, inset] : { Case{ 0.75f, 0 }, Case{ 1.0f, 0 }, Case{ 1.5f, 0 }, Case{ 2.0f, 0 },
                                       Case{ 1.5f, 1 } })
    {
        SCOPED_TRACE (::testing::Message() << scale << " inset " << inset);
        Graph graph;
        graph.processor->parameters.getParameter ("deesson")->setValueNotifyingHost (1.0f); // overlays over them
        auto& moving = *graph.view;
        // A second view of the same panes, drawn whole once at the end.
        SpectrumView whole (SpectrumView::Handles::of (
                                [&graph] (const char* id)
                                { return params::Handle (graph.processor->parameters.getParameter (id), {}); }),
                            *graph.dry, *graph.wet, *graph.side);
        whole.setSize (moving.getWidth(), moving.getHeight());
        testing_support::RepaintProbe probe (moving);
        const auto frame = CurveFrame{ graph.raw.read(), 48000.0 };
        const auto bounds = moving.getLocalBounds();
        juce::Component parent;
        parent.setSize (bounds.getWidth() + 2 * inset, bounds.getHeight() + 2 * inset);
        parent.addAndMakeVisible (moving);
        moving.setTopLeftPosition (inset, inset);
        moving.refresh (frame, false, {});
        whole.refresh (frame, false, {});
        // What the window shows, and what the view asked to repaint since it was last painted.
        juce::Image screen;
        juce::RectangleList<int> repaintedSince;
        const auto device = (parent.getLocalBounds().toFloat() * scale).getSmallestIntegerContainer();
        const auto paintWithin = [&moving, scale = scale, inset = inset] (juce::Image& image,
                                                                          const juce::RectangleList<int>& pixels)
        {
            for (const auto& r : pixels) // a window clears what it repaints first
                image.clear (r);
            juce::LowLevelGraphicsSoftwareRenderer context (image, {}, pixels);
            juce::Graphics g (context);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.setOrigin (inset, inset);
            moving.paintEntireComponent (g, true);
        };

        for (int step = 0; step < 10; ++step)
        {
            // Loud, then quieter and duller: the traces move by a little and by a lot. The wet trace falls
            // further, away from the dry trace's peaks as they fall behind it.
            const float gain = step < 6 ? 0.3f : 0.05f;
            testing_support::feedNoise (*graph.dry, gain, 0.5f, 100u + (std::uint32_t) step);
            testing_support::feedNoise (*graph.wet, step < 6 ? gain : 0.1f * gain, step < 6 ? 0.2f : 0.8f,
                                        200u + (std::uint32_t) step);
            testing_support::feedNoise (*graph.side, 0.5f * gain, 0.2f, 300u + (std::uint32_t) step);
            probe.clear();
            moving.refresh (frame, true, {});
            whole.refresh (frame, true, {}); // the balance strip gathers alike
            if (step > 0)
            {
                std::int64_t repainted = 0;
                for (const auto& r : probe.area())
                    repainted += (std::int64_t) r.getWidth() * r.getHeight();
                EXPECT_LT (repainted, (std::int64_t) bounds.getWidth() * bounds.getHeight());
            }
            repaintedSince.add (probe.area());
            if (step < 3 || step >= 7) // the ticks between go unpainted, as for a view not showing
            {
                // Painted as its window paints it, only within what it asked to repaint, the view must show what
                // it shows painted whole: every pixel that changed was repainted, and laid through that clip.
                juce::Image now (juce::Image::ARGB, device.getWidth(), device.getHeight(), true); // as a window's image
                paintWithin (now, juce::RectangleList<int> (device));
                if (step == 0)
                    screen = now.createCopy();
                else
                {
                    juce::RectangleList<int> pixels;
                    for (const auto& r : repaintedSince)
                        pixels.add ((r.translated (inset, inset).toFloat() * scale).getSmallestIntegerContainer());
                    paintWithin (screen, pixels);
                }
                int stale = 0;
                for (int y = 0; y < now.getHeight(); ++y)
                    for (int x = 0; x < now.getWidth(); ++x)
                        stale += screen.getPixelAt (x, y) != now.getPixelAt (x, y) ? 1 : 0;
                EXPECT_EQ (stale, 0) << "step " << step;
                repaintedSince.clear();
            }
        }

        const auto drawn = moving.createComponentSnapshot (bounds, true, scale);
        const auto expected = whole.createComponentSnapshot (bounds, true, scale);
        int differing = 0;
        for (int y = 0; y < expected.getHeight(); ++y)
            for (int x = 0; x < expected.getWidth(); ++x)
                differing += drawn.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0);
    }
}
} // namespace reverb::ui
