/*
 * Drives slider rows with real pointer events and checks what they do to their values. A setup row
 * edits a processor parameter, and a gesture log records the order in which the hook and the host
 * hear of it; its optional check box goes through a pair of callbacks instead. A setting row has
 * no parameter and works through getter and setter functions. Pictures of the rows confirm the
 * tick, the label's brightness and the length of the fill.
 */
#include "editor/MenuRows.h"

#include "editor/Theme.h"
#include "plugin/ReverbProcessor.h"
#include "tests/support/GestureLog.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Window.h"

#include <gtest/gtest.h>

#include <memory>

// Rows on screen by themselves, driven through their window's peer as a menu would pass the pointer on.
namespace reverb::ui
{
namespace
{
// A row over the dark panel a menu would draw behind it.
juce::Image picture (juce::Component& row)
{
    juce::Image image (juce::Image::ARGB, row.getWidth(), row.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (theme::panelHi);
    // Painting the row straight into the image gives its current look without waiting for the
    // window to repaint.
    row.paintEntireComponent (g, false);
    return image;
}

// Holds a density row together with all that it reports to. The row's callbacks and the log's hook
// refer back to objects in here, so the rig must not be moved.
struct SetupRowRig
{
    explicit SetupRowRig (bool withFace)
    {
        density = processor.parameters.getParameter ("density");
        auto getFace = [this] { return onFace; };
        auto setFace = [this] (bool shown)
        {
            onFace = shown;
            // Counts calls rather than changes, so a repeated call with the same state would show
            // up too.
            ++faceCalls;
        };
        // Without a face both callbacks are null, and the row then has no check box and a track
        // that starts further left.
        row = std::make_unique<SetupRow> (params::Handle (density, log.hook()), "Density", theme::violet,
                                          withFace ? std::function<bool()> (getFace) : nullptr,
                                          withFace ? std::function<void (bool)> (setFace) : nullptr);
        row->setSize (330, 34);
    }

    // The log is built from this processor, so the processor has to be declared first. The row
    // comes last and is therefore destroyed first, while the log can still record the end of an
    // open gesture.
    ReverbProcessor processor;
    juce::RangedAudioParameter* density = nullptr;
    testing_support::GestureLog log{ processor.parameters.getParameter ("density") };
    bool onFace = false;
    int faceCalls = 0;
    std::unique_ptr<SetupRow> row;
};
} // namespace

TEST (SetupRowWindow, APressJumpsToThePointerAndTheDragRunsInTheSameGestureUntilRelease)
{
    SetupRowRig rig (true);
    testing_support::OnScreen shown (*rig.row);
    testing_support::PeerInput input (*rig.row);

    // The middle of the track: (178 - 38) / 280 = 0.5. The press alone sets the value, before any
    // drag.
    input.press ({ 178.0f, 25.0f });
    EXPECT_FLOAT_EQ (rig.density->getValue(), 0.5f);
    EXPECT_EQ (rig.log["density"].begins, 1);
    input.drag ({ 2.0f, 25.0f }); // left of the track
    EXPECT_EQ (rig.density->getValue(), 0.0f);
    input.drag ({ 500.0f, 25.0f }); // past the row's right edge
    EXPECT_EQ (rig.density->getValue(), 1.0f);
    // Leaving the track, or even the row, does not end the gesture.
    EXPECT_EQ (rig.log["density"].ends, 0);
    testing_support::savePicture (picture (*rig.row));
    input.release ({ 500.0f, 25.0f });

    EXPECT_TRUE (rig.log.oneGesture ("density"));
    // The hook encloses the host's gesture: it opens before the host hears of the edit and closes
    // after the host's end.
    EXPECT_EQ (rig.log.calls, (std::vector<std::string>{ "hook+Density", "host+", "host-", "hook-" }));
    EXPECT_EQ (rig.faceCalls, 0);
}

TEST (SetupRowWindow, TheCheckBoxTogglesTheFaceWithoutTouchingTheParameter)
{
    SetupRowRig rig (true);
    testing_support::OnScreen shown (*rig.row);
    testing_support::PeerInput input (*rig.row);
    const float before = rig.density->getValue();

    input.click ({ 20.0f, 17.0f });
    EXPECT_TRUE (rig.onFace);
    const auto ticked = picture (*rig.row);
    testing_support::savePicture (ticked);
    // The inner 8 by 8 pixels of the 16 pixel box, which keeps its outline out of the count.
    EXPECT_GT (testing_support::shareNear (ticked, { 16, 13, 8, 8 }, theme::text, 40), 0.05f); // the tick

    input.wait (600);
    input.doubleClick ({ 20.0f, 17.0f }); // two toggles from its two presses, nothing from the double-click
    // One call from the single click above and two from the double-click.
    EXPECT_EQ (rig.faceCalls, 3);
    EXPECT_EQ (rig.density->getValue(), before);
    EXPECT_TRUE (rig.log.calls.empty());
}

TEST (SetupRowWindow, ADoubleClickOnTheSliderRestoresTheDefault)
{
    SetupRowRig rig (false);
    testing_support::OnScreen shown (*rig.row);
    testing_support::PeerInput input (*rig.row);

    // The first press sets the value to about (20 - 12) / 306 = 0.03, so the default can only come
    // from the double-click.
    input.doubleClick ({ 20.0f, 25.0f }); // no box: the slider starts at 12
    EXPECT_FLOAT_EQ (rig.density->getValue(), rig.density->getDefaultValue());
    const auto& record = rig.log["density"];
    // The number of gestures is left open; what counts is that each one begun is also ended.
    EXPECT_EQ (record.begins, record.ends);
    EXPECT_EQ (record.valuesOutsideGesture, 0);
}

TEST (SetupRowWindow, TheLabelStaysBrightDuringADragThatLeavesTheRowAndGoingMidDragClosesTheGesture)
{
    // The inner block takes the row off the screen before the row itself is destroyed. The button
    // is not released in between, so the drag is still open at that point.
    SetupRowRig rig (true);
    {
        testing_support::OnScreen shown (*rig.row);
        testing_support::PeerInput input (*rig.row);
        input.move ({ 100.0f, 12.0f });
        input.press ({ 100.0f, 25.0f });
        // y = 90 is far below the 34 pixel row, so the pointer is no longer over it and the label
        // has to stay bright because of the drag.
        input.drag ({ 100.0f, 90.0f });
        EXPECT_TRUE (rig.row->dragging);
        const auto image = picture (*rig.row);
        testing_support::savePicture (image);
        EXPECT_GT (testing_support::shareNear (image, { 38, 4, 60, 16 }, theme::text, 30), 0.03f);
    }
    rig.row.reset(); // the menu closes mid-drag
    // Destroying the row has to end the gesture it began, or the host would be left with an edit
    // that stays open.
    EXPECT_EQ (rig.log["density"].begins, 1);
    EXPECT_EQ (rig.log["density"].ends, 1);
    EXPECT_EQ (rig.log.calls.back(), "hook-");
}

TEST (SettingRowWindow, PressAndDragFollowThePointerAndADoubleClickRestoresTheDefault)
{
    // The row's functions refer to these two variables, so they are declared before it and outlive
    // it.
    float stored = 0.3f;
    std::vector<float> asked;
    SettingRow row (
        "Span", [&stored] { return stored; },
        [&] (float p)
        {
            asked.push_back (p);
            stored = p;
        },
        [&stored] { return juce::String (stored, 2); }, 0.75f);
    row.setSize (300, 34);
    testing_support::OnScreen shown (row);
    testing_support::PeerInput input (row);

    input.press ({ 150.0f, 25.0f });
    input.drag ({ -20.0f, 25.0f });
    input.release ({ -20.0f, 25.0f });
    // Exactly two entries: the press at (150 - 12) / 276 = 0.5 and the drag clamped to 0. The
    // release sets nothing further.
    EXPECT_EQ (asked, (std::vector<float>{ 0.5f, 0.0f }));

    input.wait (600);
    // x = 288 is the right end of the track, where a press alone would give 1, so 0.75 shows that
    // the default was restored.
    input.doubleClick ({ 288.0f, 25.0f });
    EXPECT_EQ (stored, 0.75f);

    const auto image = picture (row);
    testing_support::savePicture (image);
    // The lilac fill runs three quarters of the 276 px track.
    const auto fill = testing_support::boundsOf (image, { 0, 23, 300, 4 }, theme::lilac, 30);
    // The expected edge is 12 + 207 = 219, with a few pixels allowed for how the end of the fill
    // is drawn.
    EXPECT_NEAR (fill.getRight(), 12 + 0.75 * 276, 6);
}
} // namespace reverb::ui
