/*
 * Shows the footer in a window and checks clicks, tips, item positions and pixels against the
 * state it was given. The click callbacks in the rig only count, so a test can tell which zone
 * took a click. Loop state passes by hand from a real processor, which finds the loop files when
 * it is constructed, so a test that needs a loop must write it first. The last test wires the load
 * box to the real load panel instead.
 */
#include "editor/Footer.h"

#include "editor/LoadPanel.h"
#include "editor/Theme.h"
#include "plugin/ReverbProcessor.h"
#include "tests/plugin/WavFile.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Window.h"

#include <gtest/gtest.h>

#include <memory>

// A real window on a private display: the footer at the editor's 1280 x 34, with the processor's loops.
namespace reverb::ui
{
namespace
{
using testing_support::PeerInput;

struct Bar
{
    Bar()
    {
        footer.onLoad = [this] { ++loads; };
        footer.onPlay = [this] { ++plays; };
        footer.onPick = [this] { ++picks; };
        footer.setSize (1280, 34);
        screen = std::make_unique<testing_support::OnScreen> (footer);
        testing_support::pumpMessages();
    }

    /** What the editor's tick hands the footer from the processor's loop player. */
    void fromPlayer (const ReverbProcessor& processor)
    {
        const auto& player = processor.loopPlayer;
        footer.setPlayer (! player.loops.isEmpty(), player.playing.load(), {});
    }

    juce::Image picture (const juce::String& suffix = {})
    {
        // Lets pending layout and repaints finish before the pixels are taken.
        testing_support::pumpMessages();
        auto image = testing_support::snapshot (footer);
        testing_support::savePicture (image, suffix);
        return image;
    }

    Footer footer;
    // Declared after the footer, so the window goes first and never outlives the component it
    // shows.
    std::unique_ptr<testing_support::OnScreen> screen;
    int loads = 0;
    int plays = 0;
    int picks = 0;
};

/** A loop in the first loop folder of the private home, there while it lives. */
struct Loop
{
    Loop()
    {
        folder.createDirectory();
        test::writeWav (folder.getChildFile ("Strum.wav"), 48000.0, 2, 4800, 16,
                        [] (int, int k) { return 0.25f * std::sin (0.05f * (float) k); });
    }
    // Removes the whole folder, so a later test again starts with no loops; this relies on the
    // home being a private one.
    ~Loop() { folder.deleteRecursively(); }

    juce::File folder = ReverbProcessor::loopFolders()[0];
};

// Points inside the zones for 1280 px: load box x 12 to 102, play 1074 to 1104, name 1108 to 1260,
// all at half height.
const juce::Point<float> kLoadBox (40.0f, 17.0f);
const juce::Point<float> kPlay (1089.0f, 17.0f);
const juce::Point<float> kName (1180.0f, 17.0f);
} // namespace

TEST (FooterWindow, WithoutLoopsThereIsNoStripTipOrClick)
{
    const auto processor = std::make_unique<ReverbProcessor>();
    // Files left in a loop folder would void the rest of the test, so it stops here.
    ASSERT_TRUE (processor->loopPlayer.loops.isEmpty());
    Bar bar;
    bar.fromPlayer (*processor);
    bar.footer.load = 12.3f;
    const auto image = bar.picture ("no loops");

    PeerInput input (bar.footer);
    input.click (kPlay);
    input.click (kName);
    EXPECT_EQ (bar.plays + bar.picks, 0);
    EXPECT_EQ (bar.footer.tipAt (kPlay), "");
    EXPECT_EQ (bar.footer.tipAt (kName), "");
    // The strip's whole area must be bare panel; the picture's top row is left out.
    EXPECT_EQ (testing_support::shareNear (image, { 1000, 1, 280, 33 }, theme::panel, 2), 1.0f);
    EXPECT_EQ (bar.footer.tipAt (kLoadBox), "DSP load");
}

TEST (FooterWindow, TheLoopStripPlaysAndPicksAndTheLoadBoxOpensThePanelAlways)
{
    const Loop loop;
    const auto processor = std::make_unique<ReverbProcessor>();
    ASSERT_EQ (processor->loopPlayer.loops.size(), 1);
    Bar bar;
    bar.fromPlayer (*processor);
    EXPECT_TRUE (bar.footer.hasLoops);
    bar.picture ("a loop, none picked");

    PeerInput input (bar.footer);
    input.click (kPlay);
    input.click (kName);
    EXPECT_EQ (bar.plays, 1);
    EXPECT_EQ (bar.picks, 1);
    EXPECT_EQ (bar.footer.tipAt (kPlay), "Play / stop");
    EXPECT_EQ (bar.footer.tipAt (kName), "Pick a loop");
    EXPECT_EQ (bar.footer.tipAt ({ 640.0f, 17.0f }), "");

    bar.footer.setPlayer (true, true, "Strum");
    bar.footer.setReadout ("Density", "80 %", true);
    bar.picture ("playing, with a readout");
    input.click (kLoadBox);
    input.click ({ 200.0f, 17.0f }); // in the wider readout box, beyond the load box
    EXPECT_EQ (bar.loads, 1);
}

TEST (FooterWindow, ItemsAreLaidOutInTheMiddleAndHiddenOnesTakeNoRoom)
{
    Bar bar;
    for (int i = 0; i < 3; ++i)
        bar.footer.add (std::make_unique<juce::Component>());
    auto& items = bar.footer.items;
    EXPECT_EQ (items[0]->getBounds(), juce::Rectangle<int> (603, 4, 27, 26));
    EXPECT_EQ (items[2]->getX(), 603 + 2 * (27 + 22));

    items[1]->setVisible (false);
    // Hiding a child does not lay out its parent, so the test asks for it. Two items then start at
    // 628, as if the hidden one did not exist.
    bar.footer.resized();
    EXPECT_EQ (items[0]->getX(), 628);
    EXPECT_EQ (items[2]->getX(), 628 + 27 + 22);
}

TEST (FooterWindow, TheLoadBoxOpensTheLoadPanelInACallOut)
{
    const auto processor = std::make_unique<ReverbProcessor>();
    processor->setRateAndBufferSizeDetails (48000.0, 256);
    // A sawtooth from 20 to 117.5 that repeats after 40 slots, so the history to draw crosses 100.
    for (int slot = 0; slot < LoadStats::kHistorySlots; ++slot)
        processor->loadStats.history[slot] = 20.0f + 100.0f * (float) (slot % 40) / 40.0f;
    processor->loadStats.mean[3] = 42.0f;
    processor->loadStats.worst[3] = 130.0f;

    // The footer at the bottom of an editor-sized window, as in the editor.
    juce::Component window;
    window.setSize (1280, 600);
    Footer footer;
    footer.setBounds (0, 566, 1280, 34);
    footer.onLoad = [&] { LoadPanel::open (*processor, footer.loadAnchor); };
    window.addAndMakeVisible (footer);
    testing_support::OnScreen screen (window);

    PeerInput input (footer);
    input.click (kLoadBox);
    // The call-out may open after the click has returned, so the test waits for it instead of
    // looking once.
    auto* box = testing_support::awaitCallOut (window);
    ASSERT_NE (box, nullptr);
    auto* panel = dynamic_cast<LoadPanel*> (box->getChildComponent (0));
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getWidth(), LoadPanel::kWidth);
    EXPECT_EQ (panel->getHeight(), LoadPanel::kHeight);
    // It opens above the load box it points at.
    const auto area = window.getLocalArea (panel, panel->getLocalBounds());
    EXPECT_LE (area.getBottom(), footer.getY());
    EXPECT_LT (area.getX(), 12 + 90);

    testing_support::pumpMessages();
    const auto image = testing_support::snapshot (window);
    testing_support::savePicture (image, "load panel");
    EXPECT_GT (testing_support::shareNear (image, area, theme::orange, 40), 0.0f);
}
} // namespace reverb::ui
