#include "editor/SpectrumView.h"

#include "dsp/space/reverb/PickAtlas.h"
#include "editor/Halo.h"
#include "editor/PickCurve.h"
#include "editor/Theme.h"
#include "tests/editor/GraphRig.h"
#include "tests/editor/PaneFeed.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// A real window on a private display: the graph alone at the editor's 1010 x 480, its edits recorded.
namespace reverb::ui
{
namespace
{
using graph::Target;
using testing_support::PeerInput;
using testing_support::pumpMessages;

constexpr double kRate = 48000.0;

struct Graph : testing::GraphRig
{
    Graph()
    {
        screen = std::make_unique<testing_support::OnScreen> (*view);
        tick();
    }

    /** One editor tick: the parameters as they are now, then the paints it asked for. */
    void tick (bool newSpectrum = false, views::DeEssLive live = {})
    {
        CurveFrame frame;
        frame.params = raw.read();
        frame.sampleRate = rate;
        view->refresh (frame, newSpectrum, live);
        settle();
    }

    void settle()
    {
        pumpMessages();
        view->getPeer()->performAnyPendingRepaintsNow();
    }

    void set (const char* id, float plain)
    {
        auto* p = processor->parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
        tick();
        log.clear();
    }

    juce::Image picture (const juce::String& suffix = {})
    {
        settle();
        auto image = testing_support::snapshot (*view);
        testing_support::savePicture (image, suffix);
        return image;
    }

    std::unique_ptr<testing_support::OnScreen> screen;
    double rate = kRate;
};

// The smallest rectangle of an area holding every pixel that differs between two pictures.
juce::Rectangle<int> changedBounds (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area,
                                    int tolerance = 3)
{
    juce::Rectangle<int> found;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y);
            const auto q = b.getPixelAt (x, y);
            if (std::abs (p.getRed() - q.getRed()) > tolerance || std::abs (p.getGreen() - q.getGreen()) > tolerance
                || std::abs (p.getBlue() - q.getBlue()) > tolerance)
                found = found.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : found.getUnion ({ x, y, 1, 1 });
        }
    return found;
}

} // namespace

TEST (SpectrumViewWindow, PicturesOfItsStates)
{
    Graph graph;
    graph.picture ("defaults");
    EXPECT_EQ (graph.view->model.sideShow, SideLine::Hidden);

    graph.set ("lpfon", 1.0f);
    graph.set ("monoon", 1.0f);
    graph.set ("deesson", 1.0f);
    graph.set ("width", 70.0f);
    graph.tick (false, { -30.0f, -6.0f, 0.0f });
    graph.picture ("every feature");
    EXPECT_TRUE (graph.view->model.engaged);
    EXPECT_TRUE (graph.view->model.dipOn);
    EXPECT_EQ (graph.view->model.sideShow, SideLine::Shown);

    graph.view->setShowStrip (false);
    graph.picture ("strip hidden");
    EXPECT_EQ (graph.view->model.chips[0].getY(), 10.0f);
}

TEST (SpectrumViewWindow, HoveringTheWidthLineShowsItDashedWithItsBubble)
{
    Graph graph;
    graph.set ("width", 80.0f); // the line shows
    testing_support::feedNoise (*graph.wet, 0.5f, 0.0f, 7u);
    testing_support::feedNoise (*graph.side, 0.5f, 0.0f, 7u);
    graph.tick (true);
    const auto before = graph.picture ("width line not hovered");

    PeerInput input (*graph.view);
    const auto line = graph.view->handlePos (Target::Width);
    input.move (graph.at (line));
    graph.settle();
    EXPECT_EQ (graph.view->hover, Target::Width);
    EXPECT_EQ (graph.view->readout (Target::Width),
               "Width " + graph.processor->parameters.getParameter ("width")->getCurrentValueAsText());
    const auto hovered = graph.picture ("width line hovered");

    // The bubble sits 34 px above the line's handle, in the mono ink's outline.
    const juce::Rectangle<int> bubble ((int) line.x - 40, (int) line.y - 34, 80, 22);
    EXPECT_GT (testing_support::shareChanged (before, hovered, bubble), 0.3f);
    // The halo brightens from 0.26 to 0.45 around the wet trace.
    const auto area = graph.view->model.curveArea.toNearestInt();
    EXPECT_GT (testing_support::shareChanged (before, hovered, area.withTrimmedTop (area.getHeight() / 2)), 0.02f);
    EXPECT_EQ (graph.view->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));
}

TEST (SpectrumViewWindow, TheHaloReachesFourteenPixelsEachSideWhereSideEqualsMidAndAMonoWetHasNone)
{
    Graph wide;
    testing_support::feedNoise (*wide.dry, 0.5f, 0.0f, 3u);
    testing_support::feedNoise (*wide.wet, 0.5f, 0.0f, 7u);
    testing_support::feedNoise (*wide.side, 0.5f, 0.0f, 7u); // as loud as the mid
    wide.tick (true);
    const auto withHalo = wide.picture ("side equals mid");

    Graph mono;
    testing_support::feedNoise (*mono.dry, 0.5f, 0.0f, 3u);
    testing_support::feedNoise (*mono.wet, 0.5f, 0.0f, 7u); // and no side at all
    mono.tick (true);
    const auto withoutHalo = mono.picture ("mono wet");

    auto halo = std::make_unique<views::Halo>();
    const auto in = wide.view->model.input;
    views::Halo::build (*halo, *wide.wet, *wide.side, in.map(), kRate);
    const auto area = in.curveArea();
    for (const int column : { 300, 450, 600 })
    {
        // The halo's edges over the pixel column that holds this halo column: where the wet trace climbs,
        // the edges cross several rows within the pixel.
        const int x = (int) (area.getX() + halo->x[column]);
        float top = 1.0e9f;
        float bottom = -1.0e9f;
        for (const int i : { column - 1, column, column + 1 })
        {
            EXPECT_NEAR (halo->thickness[i], 14.0f, 0.01f);
            top = std::min (top, area.getY() + halo->y[i] - halo->thickness[i]);
            bottom = std::max (bottom, area.getY() + halo->y[i] + halo->thickness[i]);
        }
        SCOPED_TRACE (x);
        const auto rows = changedBounds (withHalo, withoutHalo, { x, 0, 1, withHalo.getHeight() });
        EXPECT_GE ((float) rows.getY(), top - 1.5f);
        EXPECT_LE ((float) rows.getBottom(), bottom + 1.5f);
        EXPECT_GE ((float) rows.getBottom() - (float) rows.getY(), 27.0f); // 14 px each side of the trace
    }

    // Lighting the halo up (hovering the WIDTH chip) changes nothing around a mono wet trace.
    const auto chip = mono.view->handlePos (Target::WidthChip);
    PeerInput input (*mono.view);
    input.move (mono.at (chip));
    const auto hinted = mono.picture ("mono wet, width chip hovered");
    const auto lower = area.toNearestInt().withTrimmedTop ((int) (area.getHeight() / 2));
    EXPECT_EQ (testing_support::shareChanged (withoutHalo, hinted, lower), 0.0f);
}

TEST (SpectrumViewWindow, TheStripShowsOnlyItsCaptionUntilTheBandsRise)
{
    Graph graph;
    const auto empty = graph.picture ("strip empty");
    const auto strip = graph.view->model.stripBox.toNearestInt();
    const auto caption = graph.view->stripCaptionBox().toNearestInt();
    const auto right = strip.withLeft (caption.getRight() + 2);

    // A dry signal and a darker wet: their ratio departs from its median across the spectrum.
    testing_support::feedNoise (*graph.dry, 0.5f, 0.0f, 3u);
    testing_support::feedNoise (*graph.wet, 0.5f, 0.9f, 7u);
    graph.tick (false);
    EXPECT_EQ (testing_support::shareChanged (empty, graph.picture ("strip, no new spectrum"), right), 0.0f);

    for (int tick = 0; tick < 10; ++tick)
        graph.tick (true);
    EXPECT_GT (testing_support::shareChanged (empty, graph.picture ("strip with bands"), right), 0.2f);
}

TEST (SpectrumViewWindow, TheBubbleFlipsBelowAHandleNearTheTop)
{
    // Only a short graph puts a corner this high: 38 px tall, the plot ends 20 px down and the corner sits
    // on its bottom edge, 20 px under its top.
    Graph graph;
    graph.set ("lowcut", 800.0f); // right of the chips, which share the short plot
    graph.view->setShowStrip (false);
    graph.view->setSize (1010, 38);
    graph.tick();
    const auto corner = graph.view->handlePos (Target::LowCut);
    ASSERT_FLOAT_EQ (corner.y, 20.0f);
    const auto before = graph.picture ("short graph");

    PeerInput input (*graph.view);
    input.press (graph.at (corner));
    const auto pressed = graph.picture ("short graph, low cut pressed");
    input.release (graph.at (corner));
    // Flipped below the corner, the bubble is held in what the plot leaves inside its 4 px margin: 4..16 px
    // (its 1 px outline straddles both edges).
    const auto changed = changedBounds (before, pressed, { (int) corner.x + 20, 0, 40, 20 });
    EXPECT_NEAR (changed.getY(), 4, 1);
    EXPECT_NEAR (changed.getBottom(), 16, 1);
}

TEST (SpectrumViewWindow, TheBubbleStaysFourPixelsInsideAtTheRightEdge)
{
    Graph graph;
    graph.set ("lpfon", 1.0f);
    graph.set ("lpf", 20000.0f);
    const auto before = graph.picture();
    const auto edge = graph.view->handlePos (Target::Lpf);
    ASSERT_GT (edge.x, 1008.0f);

    PeerInput input (*graph.view);
    input.move ({ edge.x - 3.0f, edge.y });
    const auto hovered = graph.picture ("low-pass hovered at the right edge");
    EXPECT_EQ (graph.view->readout (Target::Lpf), juce::String (L"Low-pass 20.0 kHz  6 dB/oct"));
    // The bubble's rows, left of the corner's guide line at the right edge.
    const auto bubble = changedBounds (before, hovered, { 700, (int) edge.y - 34, 308, 22 });
    EXPECT_NEAR (bubble.getRight(), 1010 - 4, 1);
    EXPECT_EQ (graph.view->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::DraggingHandCursor));
}

TEST (SpectrumViewWindow, TheDeEsserFillsTheExcessOnlyAboveItsThreshold)
{
    Graph graph;
    graph.set ("deesson", 1.0f);
    const auto& m = graph.view->model;
    graph.tick (false, { -50.0f, 0.0f, 0.0f });
    const auto below = graph.picture ("de-ess detector below the threshold");
    graph.tick (false, { -30.0f, -3.0f, 0.0f });
    const auto above = graph.picture ("de-ess detector above the threshold");

    // Between the -30 dB detector and the -45 dB threshold the band is filled more strongly.
    const auto excess = juce::Rectangle<float> (m.deessLoX + 8.0f, m.input.yDet (-30.0) + 2.0f,
                                                m.deessHiX - m.deessLoX - 16.0f, m.thrY - m.input.yDet (-30.0) - 4.0f);
    EXPECT_GT (testing_support::shareChanged (below, above, excess.toNearestInt()), 0.8f);
}

TEST (SpectrumViewWindow, SpectraOfKnownSignalsOverTheDecayPicture)
{
    PickCurve curve;
    Graph graph;
    vendrel::space::reverb::PickAtlas atlas;
    atlas.measureAll();
    curve.setPicture (atlas.assemble (graph.raw.read(), kRate));
    graph.view->backdrop = [&curve] (juce::Rectangle<float> box, PickCurve::Shapes& shapes)
    { curve.shape (box, 0.65f, shapes); };
    graph.view->backdropChanged();
    graph.tick();
    const auto decayOnly = graph.picture ("decay picture");

    testing_support::feedNoise (*graph.dry, 0.5f, 0.0f, 3u);   // white noise in
    testing_support::feedNoise (*graph.wet, 0.35f, 0.8f, 7u);  // a darker wet
    testing_support::feedNoise (*graph.side, 0.35f, 0.8f, 7u); // as wide as it is loud
    graph.tick (true);
    const auto spectra = graph.picture ("spectra over the decay picture");

    const auto area = graph.view->model.curveArea.toNearestInt();
    EXPECT_GT (testing_support::shareChanged (decayOnly, spectra, area), 0.2f);
}

TEST (SpectrumViewWindow, EditsAreGesturesAsTheHostExpectsThem)
{
    Graph graph;
    auto& log = graph.log;
    auto& view = *graph.view;
    PeerInput input (view);

    // A press and release on the low-cut corner: its two gestures, no value.
    const auto corner = graph.at (view.handlePos (Target::LowCut));
    input.press (corner);
    input.release (corner);
    EXPECT_EQ (log["lowcut"].begins, 1);
    EXPECT_EQ (log["lowcut"].ends, 1);
    EXPECT_EQ (log["cutslope"].begins, 1);
    EXPECT_EQ (log["cutslope"].ends, 1);
    EXPECT_TRUE (log["lowcut"].values.empty());
    EXPECT_TRUE (log["cutslope"].values.empty());
    log.clear();

    // A drag far right stops at the cap (1 kHz with the low-pass off), every value inside the gesture.
    input.press (corner);
    input.drag (corner + juce::Point<float> (300.0f, 0.0f));
    input.drag (corner + juce::Point<float> (700.0f, 0.0f));
    input.release (corner + juce::Point<float> (700.0f, 0.0f));
    EXPECT_TRUE (log.oneGesture ("lowcut"));
    EXPECT_FALSE (log["lowcut"].values.empty());
    EXPECT_NEAR (graph.plain ("lowcut"), 1000.0f, 1.0f);
    graph.tick();
    log.clear();

    // The width line: a press without vertical motion opens nothing.
    graph.set ("monoon", 1.0f); // shows the line
    const auto line = graph.at (view.handlePos (Target::Width));
    input.press (line);
    input.drag (line + juce::Point<float> (30.0f, 0.0f));
    input.release (line + juce::Point<float> (30.0f, 0.0f));
    EXPECT_EQ (log["width"].begins, 0);
    EXPECT_TRUE (log["width"].values.empty());

    // A width drag opens its gesture on the first move that changes the value, closes it at release.
    input.press (line);
    EXPECT_EQ (log["width"].begins, 0);
    input.drag (line + juce::Point<float> (0.0f, 20.0f));
    EXPECT_EQ (log["width"].begins, 1);
    input.drag (line + juce::Point<float> (0.0f, 40.0f));
    EXPECT_EQ (log["width"].ends, 0);
    input.release (line + juce::Point<float> (0.0f, 40.0f));
    EXPECT_TRUE (log.oneGesture ("width"));
    EXPECT_LT (graph.plain ("width"), 100.0f);
    graph.tick();
    log.clear();

    // A chip click is one complete gesture at the release; released outside the chip, nothing.
    const auto chip = graph.at (view.handlePos (Target::DeEssChip));
    input.press (chip);
    EXPECT_EQ (log["deesson"].begins, 0);
    input.release (chip);
    EXPECT_TRUE (log.oneGesture ("deesson"));
    EXPECT_EQ (graph.plain ("deesson"), 1.0f);
    graph.tick();
    log.clear();
    input.press (chip);
    input.drag (chip + juce::Point<float> (0.0f, 200.0f));
    input.release (chip + juce::Point<float> (0.0f, 200.0f));
    EXPECT_EQ (log["deesson"].begins, 0);
    EXPECT_EQ (graph.plain ("deesson"), 1.0f);

    // A double-click on the low-pass corner: 8000 Hz inside one host gesture.
    graph.set ("lpfon", 1.0f);
    graph.set ("lpf", 3000.0f);
    const auto lpf = graph.at (view.handlePos (Target::Lpf));
    input.doubleClick (lpf);
    // JUCE 7 delivers the double click after the second release: each press holds a gesture of its own
    // without a value, and the default comes in a third, complete one.
    EXPECT_EQ (log["lpf"].begins, 3);
    EXPECT_EQ (log["lpf"].ends, 3);
    EXPECT_EQ (log["lpf"].values.size(), 1u);
    EXPECT_EQ (log["lpf"].valuesOutsideGesture, 0);
    EXPECT_EQ (graph.plain ("lpf"), 8000.0f);
}

TEST (SpectrumViewWindow, TheCursorNamesWhatThePointerWouldMove)
{
    Graph graph;
    graph.set ("monoon", 1.0f);
    auto& view = *graph.view;
    PeerInput input (view);
    struct Case
    {
        Target target;
        juce::MouseCursor::StandardCursorType cursor;
    };
    const Case cases[] = {
        { Target::Width, juce::MouseCursor::UpDownResizeCursor },
        { Target::LowCut, juce::MouseCursor::DraggingHandCursor },
        { Target::Mono, juce::MouseCursor::DraggingHandCursor },
        { Target::CutChip, juce::MouseCursor::DraggingHandCursor },
    };
    for (const auto& c : cases)
    {
        input.move (graph.at (view.handlePos (c.target)));
        EXPECT_EQ (view.hover, c.target);
        EXPECT_EQ (view.getMouseCursor(), juce::MouseCursor (c.cursor));
    }
    input.move ({ 700.0f, 300.0f });
    EXPECT_EQ (view.hover, Target::None);
    EXPECT_EQ (view.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}
} // namespace reverb::ui
