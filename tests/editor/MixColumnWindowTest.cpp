/*
 * Drives a mix column with pointer and key input, then checks the parameter's value, the recorded
 * gestures, the column's state and its pixels. Each test builds a rig of its own, so the mix
 * starts at 30 with an empty history and both switches offered but off. Input is aimed at points
 * of the 52 x 520 layout: the WET pill around y 11, the padlock around 35, the value strip around
 * 509 and the bar between. Messages have to be pumped before a type-in is checked to have closed.
 */
#include "editor/MixColumn.h"

#include "editor/Theme.h"
#include "plugin/ReverbProcessor.h"
#include "tests/support/GestureLog.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Window.h"

#include <gtest/gtest.h>

#include <memory>

// A real window on a private display: the mix column alone at its standard 52 x 520, its edits recorded.
namespace reverb::ui
{
namespace
{
using testing_support::PeerInput;

// One test's whole setup, from processor to window. Only the mix handle carries the log's hook;
// the duck handle has an empty one.
struct Column
{
    Column()
    {
        auto* mixParameter = processor->parameters.getParameter ("mix");
        column = std::make_unique<MixColumn> (params::Handle (mixParameter, log.hook()),
                                              params::Handle (processor->parameters.getParameter ("duck"), {}));
        // The callbacks only count. The column switches its own locked and wetOnly state on a
        // click, and the tests read that back beside the counts.
        column->onLock = [this] { ++lockClicks; };
        column->onWetOnly = [this] { ++wetClicks; };
        column->setSize (52, 520);
        column->setSwitches (true, false, true, false);
        column->refresh (nullptr, 0.0);
        backdrop.setSize (52, 520);
        backdrop.addAndMakeVisible (*column);
        screen = std::make_unique<testing_support::OnScreen> (backdrop);
        settle();
    }

    // The window goes first, as it shows the backdrop that holds the column. The column follows
    // while the counters its callbacks write to and the parameters behind its handles still exist.
    ~Column()
    {
        screen.reset();
        column.reset();
    }

    void settle() { testing_support::pumpMessages(); }

    float mix() const
    {
        auto* p = processor->parameters.getParameter ("mix");
        return p->convertFrom0to1 (p->getValue());
    }

    juce::Image picture (const juce::String& suffix = {})
    {
        settle();
        auto image = testing_support::snapshot (backdrop);
        testing_support::savePicture (image, suffix);
        return image;
    }

    // Uses the switches the column shows now, because a hidden one moves the bar. With both shown,
    // 0 to 100 % run over 416 pixels up from y 490, so 30 % is at 490 - 124.8 = 365.2.
    float capY() const { return MixLayout::of (52.0f, 520.0f, column->showWet, column->showLock).valueY (mix()); }

    // Has to stay declared ahead of log, whose initialiser takes a parameter from it.
    std::unique_ptr<ReverbProcessor> processor = std::make_unique<ReverbProcessor>();
    testing_support::GestureLog log{ processor->parameters.getParameter ("mix") };
    /** The editor's background under the column, which paints none of its own. */
    struct Backdrop : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (theme::bg); }
    };

    Backdrop backdrop;
    std::unique_ptr<MixColumn> column;
    std::unique_ptr<testing_support::OnScreen> screen;
    int lockClicks = 0;
    int wetClicks = 0;
};

constexpr float kBarX = 26.0f;
} // namespace

TEST (MixColumnWindow, APressOnTheCapKeepsTheValueAndOneAboveJumpsThere)
{
    Column c;
    ASSERT_FLOAT_EQ (c.mix(), 30.0f);
    PeerInput input (*c.column);

    // The cap's place at 30 %: the press opens a gesture and the release ends it, with no value
    // sent between.
    input.press ({ kBarX, 365.2f });
    input.release ({ kBarX, 365.2f });
    EXPECT_TRUE (c.log["mix"].values.empty());
    EXPECT_EQ (c.log["mix"].begins, 1);
    EXPECT_EQ (c.log["mix"].ends, 1);
    c.log.clear();

    // 20 pixels above the cap are 4.8 % of the 416 pixel travel, so the mix jumps to 34.8; the
    // drag's 41.6 pixels then add 10.
    input.press ({ kBarX, 345.2f });
    EXPECT_NEAR (c.mix(), 30.0f + 20.0f / 416.0f * 100.0f, 0.05f);
    const float jumped = c.mix();
    input.drag ({ kBarX, 345.2f - 41.6f }); // the drag goes on from the jumped value
    input.release ({ kBarX, 345.2f - 41.6f });
    EXPECT_NEAR (c.mix(), jumped + 10.0f, 0.05f);
    EXPECT_TRUE (c.log.oneGesture ("mix"));
}

// 41.6 is a tenth of the bar's 416 pixel travel, so 30 falls to 20; with shift the same way counts
// a tenth as much, down to 29. The drag comes in two halves, which have to add up.
TEST (MixColumnWindow, FortyOnePointSixPixelsDownLowerTheMixTenPercentOrOneWithShift)
{
    struct Case
    {
        juce::ModifierKeys mods;
        float expected;
    };
    for (const auto& k : { Case{ {}, 20.0f }, Case{ juce::ModifierKeys::shiftModifier, 29.0f } })
    {
        Column c;
        PeerInput input (*c.column);
        const float y = c.capY();
        input.press ({ kBarX, y });
        input.drag ({ kBarX, y + 20.8f }, k.mods);
        input.drag ({ kBarX, y + 41.6f }, k.mods);
        input.release ({ kBarX, y + 41.6f }, k.mods);
        EXPECT_NEAR (c.mix(), k.expected, 0.05f);
        EXPECT_TRUE (c.log.oneGesture ("mix"));
    }
}

TEST (MixColumnWindow, ADoubleClickOnTheBarRestoresTheDefaultInsideAGesture)
{
    Column c;
    auto* mix = c.processor->parameters.getParameter ("mix");
    // Away from the default first, or the reset could not be seen. The cap then sits at y 198.8,
    // and the double click has to hit it there: a press beside it would send a value of its own.
    mix->setValueNotifyingHost (mix->convertTo0to1 (70.0f));
    c.log.clear();
    PeerInput input (*c.column);
    input.doubleClick ({ kBarX, c.capY() });
    EXPECT_FLOAT_EQ (c.mix(), 30.0f);
    // JUCE 7 delivers the double click after the second release: each press holds a gesture of its own
    // without a value, and the default comes in a third, complete one.
    EXPECT_EQ (c.log["mix"].begins, 3);
    EXPECT_EQ (c.log["mix"].ends, 3);
    EXPECT_EQ (c.log["mix"].values.size(), 1u);
    EXPECT_EQ (c.log["mix"].valuesOutsideGesture, 0);
}

TEST (MixColumnWindow, TypedValuesSetTheMixAndBlankOrEscapeChangeNothing)
{
    Column c;
    PeerInput input (*c.column);
    // Opens the type-in by a click on the middle of the value strip, replaces its text and ends it
    // with the given key, which must leave no typer once the messages have run.
    const auto type = [&] (const juce::String& text, const juce::KeyPress& last)
    {
        input.click ({ 26.0f, 509.0f });
        EXPECT_NE (c.column->typer, nullptr);
        c.column->typer->setText (text, false);
        input.key (last);
        c.settle();
        EXPECT_EQ (c.column->typer, nullptr);
    };

    type ("55", juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_FLOAT_EQ (c.mix(), 55.0f);
    EXPECT_TRUE (c.log.oneGesture ("mix"));
    c.log.clear();

    type ("   ", juce::KeyPress (juce::KeyPress::returnKey));
    type ("80", juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FLOAT_EQ (c.mix(), 55.0f);
    EXPECT_EQ (c.log["mix"].begins, 0);

    // A double-click on the value strip opens the type-in and resets nothing.
    input.doubleClick ({ 26.0f, 509.0f });
    c.settle();
    EXPECT_NE (c.column->typer, nullptr);
    EXPECT_FLOAT_EQ (c.mix(), 55.0f);
}

TEST (MixColumnWindow, WetOnlyIgnoresTheBarGreysTheLockAndClosesATypeIn)
{
    Column c;
    PeerInput input (*c.column);
    // Kept as the reference for the dimmed cap at the end of the test.
    const auto normal = c.picture ("switches offered");
    input.click ({ 26.0f, 509.0f });
    ASSERT_NE (c.column->typer, nullptr);

    input.click ({ 26.0f, 11.0f }); // the WET pill
    EXPECT_EQ (c.wetClicks, 1);
    EXPECT_TRUE (c.column->wetOnly);
    EXPECT_FALSE (c.column->barLive);
    EXPECT_FALSE (c.column->lockLive);
    c.settle();
    EXPECT_EQ (c.column->typer, nullptr);

    input.click ({ 26.0f, 35.0f }); // the greyed padlock swallows the click
    EXPECT_EQ (c.lockClicks, 0);
    EXPECT_FALSE (c.column->locked);
    // On a live bar this press would set the mix to (490 - 200) / 416, about 69.7 %.
    input.press ({ kBarX, 200.0f });
    input.release ({ kBarX, 200.0f });
    input.doubleClick ({ kBarX, 200.0f });
    EXPECT_FLOAT_EQ (c.mix(), 30.0f);
    EXPECT_EQ (c.log["mix"].begins, 0);

    const auto wetOnly = c.picture ("wet only");
    // The pill fills orange; the cap dims.
    EXPECT_GT (testing_support::shareNear (wetOnly, { 12, 5, 28, 12 }, theme::orange, 40), 0.5f);
    // The cap at y 365.2 lies within these rows, 360 to 370.
    EXPECT_GT (testing_support::shareChanged (normal, wetOnly, { 2, 360, 48, 10 }), 0.3f);
}

TEST (MixColumnWindow, TheLockTogglesWhileLiveAndAHiddenWetSwitchCountsAsOff)
{
    Column c;
    PeerInput input (*c.column);
    input.click ({ 26.0f, 35.0f });
    EXPECT_EQ (c.lockClicks, 1);
    EXPECT_TRUE (c.column->locked);
    EXPECT_TRUE (c.column->lockEngaged);
    c.picture ("locked");

    // In order: lock offered, lock on, wet offered, wet on. If the hidden request counted, the bar
    // would be dead with no switch in sight to revive it.
    c.column->setSwitches (true, true, false, true); // wet only requested, its switch not offered
    EXPECT_FALSE (c.column->wetOnly);
    EXPECT_TRUE (c.column->barLive);
    EXPECT_TRUE (c.column->lockEngaged);
    // Without the pill's row the bar starts at y 46 instead of 68, so y 200 stands for another
    // value than with both switches; the check asks only that the mix has moved.
    input.press ({ kBarX, 200.0f });
    input.release ({ kBarX, 200.0f });
    EXPECT_NE (c.mix(), 30.0f);
}

TEST (MixColumnWindow, MetersShowLevelsClipsAndHeldLines)
{
    Column c;
    const auto lanes = MixLayout::of (52.0f, 520.0f, true, true);
    // The share of the wet lane's top four rows painted in the clip ink: none at a peak of -0.1
    // dB, most of it at -0.05 dB.
    const auto clipMark = [&] (const juce::Image& image)
    { return testing_support::shareNear (image, lanes.wetLane.withHeight (4.0f).toNearestInt(), avs::clipInk, 30); };

    TelemetryFrame frame;
    frame.rmsDry = frame.rmsWet = -70.0f;
    frame.peakDry = frame.peakWet = -0.1f;
    c.column->refresh (&frame, 0.1);
    const auto quiet = c.picture ("meters at -70 dB, peak -0.1 dB");
    EXPECT_EQ (clipMark (quiet), 0.0f);
    // An empty lane: only its faint fill, no bar above the letters.
    const auto lane = lanes.wetLane.toNearestInt().withTrimmedTop (20);
    EXPECT_EQ (testing_support::shareNear (quiet, lane, c.column->inks.primary, 40), 0.0f);

    frame.rmsDry = frame.rmsWet = -12.0f;
    frame.peakWet = -0.05f;
    c.column->refresh (&frame, 0.1);
    const auto loud = c.picture ("meters at -12 dB, peak -0.05 dB");
    EXPECT_GT (clipMark (loud), 0.8f);
    // 60 dB span 405 pixels, so -12 dB puts the bar's top 81 pixels down, at y 155. It fills 324
    // of the 385 rows looked at, about 84 %.
    EXPECT_GT (testing_support::shareChanged (quiet, loud, lane), 0.5f);
}
} // namespace reverb::ui
