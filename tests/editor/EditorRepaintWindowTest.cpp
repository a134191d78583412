#include "editor/ReverbEditor.h"

#include "editor/Inks.h"
#include "plugin/ReverbProcessor.h"
#include "tests/editor/EditorRig.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Noise.h"
#include "tests/support/RepaintProbe.h"
#include "tests/support/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The editor on screen, its clock and its sight of the window in the test's hands: what it repaints while
// nothing changes, while one drawn input changes, and while nobody can see it.
namespace reverb
{
namespace
{
constexpr double kTick = 1.0 / 30.0;

using Tap = views::Taps::Tap;

/** Fills a tap with seeded noise and marks it ready, as the audio thread publishes a tick's worth of samples. */
void publish (Tap& tap, std::uint32_t seed, float gain)
{
    testing_support::Noise noise;
    noise.state = seed;
    for (auto& sample : tap.snapshot)
        sample = gain * noise.next();
    tap.size = Tap::kCapacity;
    tap.order = 14;
    tap.newSamples = 1600;
    tap.ready.store (true);
}

struct Shown
{
    Shown()
    {
        editor = std::make_unique<ReverbEditor> (*processor);
        editor->stopTimer();
        editor->clock = [this] { return now; };
        editor->seen = [this] { return seen; };
        juce::Desktop::setMousePosition ({ 3800, 2100 }); // away from the window: nothing hovered
        screen = std::make_unique<testing_support::OnScreen> (*editor);
        atlasReady = testing_support::pumpUntil ([this] { return processor->atlas.atlas.ready.load(); });
        // The decay picture arrives and its scale glides to rest.
        for (int i = 0; i < 150; ++i)
            tick();
    }

    void tick()
    {
        now += kTick;
        editor->timerCallback();
        testing_support::pumpMessages();
    }

    /** Ticks until a whole second passed without a repaint (at most a minute of ticks); the ticks it took. */
    int settle (testing_support::RepaintProbe& probe)
    {
        int quiet = 0, ticks = 0;
        while (quiet < 30 && ticks < 1800)
        {
            probe.clear();
            tick();
            ++ticks;
            quiet = probe.count() == 0 ? quiet + 1 : 0;
        }
        return ticks;
    }

    void set (const char* id, float plain)
    {
        auto* p = processor->parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    void publishSpectra()
    {
        auto& taps = processor->telemetry.taps;
        publish (*taps.input, 21u, 0.4f);
        publish (*taps.wetMid, 22u, 0.3f);
        publish (*taps.wetSide, 23u, 0.1f);
    }

    void publishMeters()
    {
        auto& telemetry = processor->telemetry;
        telemetry.frame.rmsDry = -14.0f;
        telemetry.frame.rmsWet = -11.0f;
        telemetry.fresh.store (true);
    }

    std::unique_ptr<ReverbProcessor> processor = std::make_unique<ReverbProcessor>();
    testing::SettingKeys keys{ *processor, { "scale", "designWidth", "colourfulModes" } };
    std::unique_ptr<ReverbEditor> editor;
    std::unique_ptr<testing_support::OnScreen> screen;
    double now = 100.0;
    bool seen = true;
    bool atlasReady = false;
};
} // namespace

TEST (EditorRepaintWindow, AStillEditorPaintsNothingAndEachDrawnInputPaintsAgain)
{
    Shown shown;
    ASSERT_TRUE (shown.atlasReady);
    auto& editor = *shown.editor;
    testing_support::RepaintProbe probe (editor);
    shown.settle (probe);

    // No signal, no pointer, no fade: ticks poll and paint nothing.
    probe.clear();
    for (int i = 0; i < 10; ++i)
        shown.tick();
    EXPECT_EQ (probe.count(), 0);

    struct Case
    {
        const char* name;
        std::function<void()> change;
        juce::Component* painted; // the widget the change shows in
    };
    const Case cases[] = {
        { "a spectrum frame", [&] { shown.publishSpectra(); }, &editor.graph },
        { "a meter frame", [&] { shown.publishMeters(); }, &editor.mixColumn },
        { "a value", [&] { shown.set ("lowcut", 400.0f); }, &editor.graph },
        { "a fader's value", [&] { shown.set ("predelay", 40.0f); }, &editor.pre },
        { "an ink step", [&] { shown.set ("mode", 2.0f); }, &editor.mixColumn },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        testing_support::RepaintProbe widget (*c.painted);
        c.change();
        shown.tick();
        EXPECT_GT (widget.count(), 0);
        shown.settle (probe);
        probe.clear();
        shown.tick();
        EXPECT_EQ (probe.count(), 0); // and still again
    }

    // Hover paints at once, without a tick.
    testing_support::RepaintProbe graphProbe (editor.graph);
    testing_support::PeerInput input (editor);
    const auto chip = editor.graph.handlePos (graph::Target::CutChip);
    input.move (editor.getLocalPoint (&editor.graph, juce::Point<float> (chip.x, chip.y)));
    EXPECT_EQ (editor.graph.hover, graph::Target::CutChip);
    EXPECT_GT (graphProbe.count(), 0);
}

TEST (EditorRepaintWindow, AHiddenEditorDoesNoSpectrumWorkAndPaintsNothingThenShowsTheCurrentStateAtOnce)
{
    Shown shown;
    ASSERT_TRUE (shown.atlasReady);
    auto& editor = *shown.editor;
    auto& taps = shown.processor->telemetry.taps;
    testing_support::RepaintProbe probe (editor);
    shown.settle (probe);
    ASSERT_TRUE (views::atRest (*editor.panes[1]));

    // Hidden, with signal, meters, a new value and a new mode arriving all the while.
    shown.seen = false;
    shown.set ("lowcut", 400.0f);
    shown.set ("mode", 3.0f);
    probe.clear();
    for (int i = 0; i < 10; ++i)
    {
        shown.publishSpectra();
        shown.publishMeters();
        shown.tick();
        EXPECT_FALSE (taps.wetMid->ready.load()); // handed back unread, for a fresh one
    }
    EXPECT_EQ (probe.count(), 0);
    for (const auto& pane : editor.panes)
        EXPECT_TRUE (views::atRest (*pane));            // no transform ran
    EXPECT_EQ (editor.mixColumn.meters.wetRms, -11.0f); // the meters kept time

    // Seen again: the first tick brings everything as it is now, and paints it.
    shown.publishSpectra();
    shown.seen = true;
    shown.tick();
    EXPECT_GT (probe.count(), 0);
    EXPECT_FALSE (editor.hidden);
    EXPECT_EQ (editor.graph.frame.params.lowcut, 400.0f);
    EXPECT_EQ (editor.inks, ui::inksFor (3, true)); // no fade from the old mode's inks

    // The pane holds the newest snapshot whole, not smoothed into what it held before it was hidden.
    auto reference = std::make_unique<views::SpectrumPane>();
    auto tap = std::make_unique<Tap>();
    publish (*tap, 22u, 0.3f);
    views::tick (*tap, *reference);
    for (const double hz : { 100.0, 1000.0, 10000.0 })
    {
        const double rate = editor.graph.frame.sampleRate;
        EXPECT_EQ (editor.panes[1]->readPower (editor.panes[1]->powerPrefix, hz, rate),
                   reference->readPower (reference->powerPrefix, hz, rate));
    }

    // Hidden again while a new pre-delay moves the decay picture, which comes to rest before anyone sees it;
    // seen again, the graph shows that picture, as drawn afresh.
    shown.seen = false;
    shown.set ("predelay", 90.0f);
    for (int i = 0; i < 150; ++i)
        shown.tick();
    shown.seen = true;
    shown.tick();
    auto& graph = editor.graph;
    const auto shownNow = testing_support::snapshot (graph);
    graph.setSize (graph.getWidth() + 1, graph.getHeight()); // a new size draws everything again
    graph.setSize (graph.getWidth() - 1, graph.getHeight());
    const auto drawnAfresh = testing_support::snapshot (graph);
    testing_support::savePicture (shownNow, "shown");
    EXPECT_EQ (testing_support::shareChanged (shownNow, drawnAfresh, shownNow.getBounds(), 0), 0.0f);
}

namespace
{
/** A window's content under the editor, counting its paints. */
struct Backdrop : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (juce::Colours::black);
    }
    int paints = 0;
};

/** Counts the paints of a component, as the window's peer performs them. */
struct PaintCount : juce::Component
{
    void paint (juce::Graphics&) override { ++paints; }
    int paints = 0;
};
} // namespace

// Every pixel of the editor is its own or its canvas's: a repaint inside it paints nothing of the window behind.
TEST (EditorRepaintWindow, ARepaintInsideTheEditorPaintsNothingBehindIt)
{
    auto processor = std::make_unique<ReverbProcessor>();
    testing::SettingKeys keys{ *processor, { "scale", "designWidth" } };
    processor->settings->file->setValue ("scale", 2.0); // JUCE sees no opaque child through a scaled canvas
    auto editor = std::make_unique<ReverbEditor> (*processor);
    editor->stopTimer();
    ASSERT_TRUE (editor->canvas.isTransformed());
    Backdrop window;
    window.setSize (editor->getWidth() + 40, editor->getHeight() + 40);
    window.addAndMakeVisible (*editor);
    editor->setTopLeftPosition (20, 20);
    PaintCount mark; // a child of the mix column, painted whenever the column is
    editor->mixColumn.addAndMakeVisible (mark);
    mark.setBounds (0, 0, 4, 4);
    testing_support::OnScreen screen (window);

    // Showing the window may still bring whole-window paints (an expose): a repaint of the mix column alone (its
    // meters, drawn over the canvas) comes once those are done, and then the window behind is not painted for it.
    auto& peer = *window.getPeer();
    EXPECT_TRUE (testing_support::pumpUntil (
        [&]
        {
            window.paints = mark.paints = 0;
            editor->mixColumn.repaint();
            peer.performAnyPendingRepaintsNow();
            return mark.paints > 0 && window.paints == 0;
        }));
    editor->mixColumn.removeChildComponent (&mark);
}
} // namespace reverb
