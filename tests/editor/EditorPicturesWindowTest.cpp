#include "editor/ReverbEditor.h"

#include "plugin/ReverbProcessor.h"
#include "tests/editor/EditorRig.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Noise.h"
#include "tests/support/Window.h"

#include <gtest/gtest.h>

#include <memory>

// The whole editor as its window shows it, at 100 % and 200 %, in the default state and with live spectra: the
// pictures a change of how the editor paints is compared on (the same test built before the change gives the
// pictures from before).
namespace reverb
{
namespace
{
constexpr double kTick = 1.0 / 30.0;
constexpr int kTicks = 30;

/** Fills the three taps with seeded noise, each low-passed and scaled its own way, and marks them ready. */
void publishSpectra (views::Taps& taps)
{
    struct Feed
    {
        views::Taps::Tap* tap;
        float gain;
        float smooth;
        std::uint32_t seed;
    };
    const Feed feeds[] = { { taps.input.get(), 0.4f, 0.6f, 11u },
                           { taps.wetMid.get(), 0.3f, 0.8f, 12u },
                           { taps.wetSide.get(), 0.15f, 0.7f, 13u } };
    for (const auto& feed : feeds)
    {
        testing_support::Noise noise;
        noise.state = feed.seed;
        float state = 0.0f;
        for (auto& sample : feed.tap->snapshot)
        {
            state += (1.0f - feed.smooth) * (noise.next() - state);
            sample = feed.gain * state;
        }
        feed.tap->size = views::Taps::Tap::kCapacity;
        feed.tap->order = 14;
        feed.tap->newSamples = 1600;
        feed.tap->ready.store (true);
    }
}

void publishMeters (Telemetry& telemetry)
{
    auto& frame = telemetry.frame;
    frame.peakDry = -8.0f;
    frame.peakWet = -5.0f;
    frame.rmsDry = -14.0f;
    frame.rmsWet = -11.0f;
    telemetry.fresh.store (true);
}

/** An editor on screen at a zoom, its clock moved by the test, after a second of ticks with or without signal. */
struct Shown
{
    Shown (double zoom, bool live)
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        keys.file.setValue ("designWidth", 1280);
        keys.file.setValue ("scale", zoom);
        editor = std::make_unique<ReverbEditor> (*processor);
        editor->stopTimer();
        editor->clock = [this] { return now; };
        juce::Desktop::setMousePosition ({ 3800, 2100 }); // away from the window: nothing hovered, no tooltip
        screen = std::make_unique<testing_support::OnScreen> (*editor);
        atlasReady = testing_support::pumpUntil ([this] { return processor->atlas.atlas.ready.load(); });
        for (int tick = 0; tick < kTicks; ++tick)
        {
            if (live)
            {
                publishSpectra (processor->telemetry.taps);
                publishMeters (processor->telemetry);
            }
            now += kTick;
            editor->pull (false, kTick);
        }
    }

    ~Shown()
    {
        screen.reset();
        editor.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    /** The whole editor painted afresh by its window's peer, as the X server holds it. */
    juce::Image picture()
    {
        auto& peer = *editor->getPeer();
        // The peer paints nothing while the X server still holds its last picture: let the server answer.
        const bool painted = testing_support::pumpUntil (
            [&]
            {
                editor->repaint();
                const int before = look.pictures;
                peer.performAnyPendingRepaintsNow();
                return look.pictures != before;
            });
        return painted ? juce::createSnapshotOfNativeWindow (peer.getNativeHandle()) : juce::Image();
    }

    testing_support::CountingLook look;
    std::unique_ptr<ReverbProcessor> processor = std::make_unique<ReverbProcessor>();
    testing::SettingKeys keys{ *processor, { "scale", "designWidth" } };
    std::unique_ptr<ReverbEditor> editor;
    std::unique_ptr<testing_support::OnScreen> screen;
    double now = 100.0;
    bool atlasReady = false;
};
} // namespace

TEST (EditorPicturesWindow, LeavesTheWholeEditorAtEachZoomInTheDefaultStateAndWithLiveSpectra)
{
    for (const double zoom : { 1.0, 2.0 })
    {
        const juce::String percent (juce::roundToInt (zoom * 100.0));
        SCOPED_TRACE (percent + " %");
        juce::Image still, live;
        {
            Shown shown (zoom, false);
            ASSERT_TRUE (shown.atlasReady);
            still = shown.picture();
        }
        {
            Shown shown (zoom, true);
            ASSERT_TRUE (shown.atlasReady);
            live = shown.picture();
        }
        ASSERT_FALSE (still.isNull());
        ASSERT_FALSE (live.isNull());
        testing_support::savePicture (still, percent + "-default");
        testing_support::savePicture (live, percent + "-live");

        const auto at = [zoom] (int design) { return juce::roundToInt (design * zoom); };
        EXPECT_EQ (still.getWidth(), at (1280));
        EXPECT_EQ (still.getHeight(), at (600));
        // The spectra fill much of the graph's curve area; the header and the faders stay as they were.
        const juce::Rectangle<int> curves (at (12), at (150), at (1010), at (330));
        EXPECT_GT (testing_support::shareChanged (still, live, curves), 0.2f);
        EXPECT_EQ (testing_support::shareChanged (still, live, { 0, 0, at (1280), at (30) }), 0.0f);
        EXPECT_EQ (testing_support::shareChanged (still, live, { at (1034), at (76), at (176), at (480) }), 0.0f);
    }
}
} // namespace reverb
