#include "editor/ReverbEditor.h"
#include "plugin/ReverbProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Noise.h"
#include "tests/support/Window.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>

#include <time.h>

// The editor in a real window: run on a display with room for 200 % zoom,
//   tests/support/with_xvfb.sh --screen 3840x2160 build/bench/reverb_editor_bench
namespace
{
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr double kFrameMs = 1000.0 / 30.0; // one refresh of the editor's 30 Hz tick
constexpr int kDesignWidth = 1280;

/** The editor, on screen where there is a display, 1280 design pixels wide at a zoom, refreshed only when told,
    with every graph feature on, all three spectrum taps holding a full 16384-sample snapshot and the meters a loud
    frame; one second of refreshes has run, so that fades, holds and the decay picture have settled. */
struct Shown
{
    explicit Shown (double zoom)
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        processor->settings->file->setValue ("designWidth", kDesignWidth);
        processor->settings->file->setValue ("scale", zoom);
        for (const char* id : { "lpfon", "monoon", "deesson" })
            processor->parameters.getParameter (id)->setValueNotifyingHost (1.0f);

        editor = std::make_unique<reverb::ReverbEditor> (*processor);
        editor->stopTimer();
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
            screen = std::make_unique<testing_support::OnScreen> (*editor);
        // The editor starts the decay atlas's measurement: let it finish before timing on a quiet machine.
        while (! processor->atlas.atlas.ready.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (50));

        for (auto* tap : taps())
        {
            for (auto& sample : tap->snapshot)
                sample = noise.next();
            tap->size = reverb::views::Taps::Tap::kCapacity;
            tap->order = 14;
            tap->newSamples = reverb::views::Taps::Tap::kCapacity;
        }
        for (int tick = 0; tick < 30; ++tick)
            pull();
        fits = screen != nullptr && editor->getWidth() == juce::roundToInt (kDesignWidth * zoom)
               && editor->getHeight() == juce::roundToInt (600 * zoom);
    }

    ~Shown()
    {
        screen.reset();
        editor.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    std::array<reverb::views::Taps::Tap*, 3> taps()
    {
        auto& all = processor->telemetry.taps;
        return { all.input.get(), all.wetMid.get(), all.wetSide.get() };
    }

    /** Hands the editor what the audio thread publishes in a tick: the taps, then a meter frame whose levels
        swing by a few dB from one tick to the next, as a playing loop's do; with `dynamics`, the de-esser's
        detector and reduction and the ducker's reduction swing with them, as they do while music plays. */
    void publish()
    {
        for (auto* tap : taps())
            tap->ready.store (true);
        auto& telemetry = processor->telemetry;
        auto& frame = telemetry.frame;
        const float swing = 3.0f * std::sin (0.7f * static_cast<float> (published));
        frame.peakDry = -6.0f + swing;
        frame.peakWet = -3.0f - swing;
        frame.rmsDry = -12.0f + swing;
        frame.rmsWet = -9.0f - swing;
        const float beat = std::sin (1.3f * static_cast<float> (published));
        frame.duckGr = dynamics ? -4.0f + 3.0f * beat : -4.0f;
        frame.deessGr = dynamics ? -5.0f + 4.0f * std::sin (0.9f * static_cast<float> (published)) : -5.0f;
        frame.deessLevel = dynamics ? -20.0f + 12.0f * beat : -8.0f;
        frame.seq = ++published;
        telemetry.fresh.store (true);
    }

    /** Fresh noise in every tap, as a playing loop brings: the spectra move from one tick to the next. */
    void stir()
    {
        for (auto* tap : taps())
            for (auto& sample : tap->snapshot)
                sample = noise.next();
    }

    /** One refresh of what was just published; seconds taken. */
    double pull()
    {
        publish();
        const auto start = Clock::now();
        editor->pull (false, 1.0 / 30.0);
        return Seconds (Clock::now() - start).count();
    }

    testing_support::CountingLook look;
    std::unique_ptr<reverb::ReverbProcessor> processor = std::make_unique<reverb::ReverbProcessor>();
    std::unique_ptr<reverb::ReverbEditor> editor;
    std::unique_ptr<testing_support::OnScreen> screen;
    testing_support::Noise noise;
    std::uint64_t published = 0;
    bool dynamics = false;
    bool fits = false; // on a display with room for the size asked for
};

// The frame's share taken by the timed part of the iterations, in percent.
void frameShare (benchmark::State& state, double busySeconds)
{
    state.counters["frame%"] =
        benchmark::Counter (busySeconds / (kFrameMs / 1000.0) * 100.0, benchmark::Counter::kAvgIterations);
}

// One refresh, with a tick's meter frame and the argument's count of new samples in each tap.
void pullWithFullTaps (benchmark::State& state)
{
    Shown shown (1.0);
    for (auto* tap : shown.taps())
        tap->newSamples = static_cast<std::int32_t> (state.range (0));

    double busySeconds = 0.0;
    for (auto _ : state)
    {
        const double took = shown.pull();
        state.SetIterationTime (took);
        busySeconds += took;
    }
    frameShare (state, busySeconds);
}

// Has the window's peer paint `dirty` once; seconds taken, or a negative figure when the peer painted nothing.
double paintNow (Shown& shown, juce::Component& dirty)
{
    auto& peer = *shown.editor->getPeer();
    // The peer paints nothing until the X server has taken its last picture: let the server's answer in.
    double took = 0.0;
    const bool painted = testing_support::pumpUntil (
        [&]
        {
            dirty.repaint();
            const int before = shown.look.pictures;
            const auto start = Clock::now();
            peer.performAnyPendingRepaintsNow();
            took = Seconds (Clock::now() - start).count();
            return shown.look.pictures != before;
        });
    return painted ? took : -1.0;
}

// Times the peer's paint of what `dirty` gives, at a zoom in percent.
void timePaints (benchmark::State& state, const std::function<juce::Component&(Shown&)>& dirty)
{
    Shown shown (static_cast<double> (state.range (0)) / 100.0);
    if (! shown.fits)
    {
        state.SkipWithError ("no display with room for the editor: run under with_xvfb.sh --screen 3840x2160");
        return;
    }
    // The first paint fills the cached layers, which a tick finds ready.
    if (paintNow (shown, *shown.editor) < 0.0)
    {
        state.SkipWithError ("the window's peer painted nothing");
        return;
    }
    double busySeconds = 0.0;
    for (auto _ : state)
    {
        const double took = paintNow (shown, dirty (shown));
        if (took < 0.0)
        {
            state.SkipWithError ("the window's peer painted nothing");
            break;
        }
        state.SetIterationTime (took);
        busySeconds += took;
    }
    frameShare (state, busySeconds);
}

// One paint of the whole editor by its window's peer with JUCE's software renderer, the copy to the window
// included, at a zoom in percent: every widget paints, the graph from the pictures it keeps.
void editorPaint (benchmark::State& state)
{
    timePaints (state, [] (Shown& shown) -> juce::Component& { return *shown.editor; });
}

// One paint of the whole editor right after the balance strip was shown or hidden, at a zoom in percent: the
// graph draws every picture it keeps again, as after a change of size, zoom or inks.
void editorPaintRedrawn (benchmark::State& state)
{
    bool strip = true;
    timePaints (state,
                [&strip] (Shown& shown) -> juce::Component&
                {
                    strip = ! strip;
                    shown.editor->graph.setShowStrip (strip);
                    return *shown.editor;
                });
}

// One paint of the response graph alone, as every tick asks for, at a zoom in percent.
void graphTickPaint (benchmark::State& state)
{
    timePaints (state, [] (Shown& shown) -> juce::Component& { return shown.editor->graph; });
}

// Seconds of CPU the calling thread has used so far.
double threadSeconds()
{
    timespec now{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + 1.0e-9 * static_cast<double> (now.tv_nsec);
}

// One whole tick while a loop plays, at a zoom in percent: a tick's worth of new samples in each tap, fresh noise
// that moves the spectra, and a meter frame that moves the meters taken in, then whatever the tick asked to
// repaint painted by the window's peer. Timed as the CPU the message thread spends on it, whoever paints: JUCE's
// own repaint timer may come first while the X server's answer is let in.
void timeTicks (benchmark::State& state, bool dynamics)
{
    Shown shown (static_cast<double> (state.range (0)) / 100.0);
    shown.dynamics = dynamics;
    if (! shown.fits)
    {
        state.SkipWithError ("no display with room for the editor: run under with_xvfb.sh --screen 3840x2160");
        return;
    }
    for (auto* tap : shown.taps())
        tap->newSamples = 1600;
    auto& peer = *shown.editor->getPeer();
    double busySeconds = 0.0;
    for (auto _ : state)
    {
        shown.stir();
        const int before = shown.look.pictures;
        const double start = threadSeconds();
        shown.pull();
        const bool painted = testing_support::pumpUntil (
            [&]
            {
                peer.performAnyPendingRepaintsNow();
                return shown.look.pictures != before;
            });
        const double took = threadSeconds() - start;
        if (! painted)
        {
            state.SkipWithError ("the tick painted nothing");
            break;
        }
        state.SetIterationTime (took);
        busySeconds += took;
    }
    frameShare (state, busySeconds);
}

void editorTick (benchmark::State& state)
{
    timeTicks (state, false);
}

// The same while the de-esser's and the ducker's values swing as music makes them, beside the meters.
void editorTickDynamics (benchmark::State& state)
{
    timeTicks (state, true);
}
} // namespace

// 1600 new samples: a tick's worth at 48 kHz; 16384: every sample new, the most frames per tier.
BENCHMARK (pullWithFullTaps)->Arg (1600)->Arg (16384)->Unit (benchmark::kMillisecond)->UseManualTime();
// 100 %: 1280 x 600; 200 %: 2560 x 1200.
BENCHMARK (editorPaint)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond)->UseManualTime();
BENCHMARK (editorPaintRedrawn)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond)->UseManualTime();
BENCHMARK (graphTickPaint)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond)->UseManualTime();
BENCHMARK (editorTick)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond)->UseManualTime();
BENCHMARK (editorTickDynamics)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond)->UseManualTime();
