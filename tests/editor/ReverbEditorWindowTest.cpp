#include "editor/ReverbEditor.h"

#include "plugin/ReverbProcessor.h"
#include "tests/support/Window.h"

#include <gtest/gtest.h>

#include <memory>

// These tests need a display: CTest runs them on a private virtual one, large enough for 200 % zoom.
namespace reverb
{
namespace
{
using testing_support::PeerInput;

/** A processor and its editor alone on screen, with fresh size settings and a clock the test moves. */
struct Shown
{
    Shown()
    {
        processor->settings->file->removeValue ("scale");
        processor->settings->file->removeValue ("designWidth");
        editor = std::make_unique<ReverbEditor> (*processor);
        editor->stopTimer();
        editor->clock = [this] { return now; };
        screen = std::make_unique<testing_support::OnScreen> (*editor);
    }

    ~Shown()
    {
        screen.reset();
        editor.reset();
        processor->settings->file->removeValue ("scale");
        processor->settings->file->removeValue ("designWidth");
    }

    void tick (double seconds)
    {
        now += seconds;
        editor->timerCallback();
    }

    juce::PropertiesFile& settings() { return *processor->settings->file; }

    std::unique_ptr<ReverbProcessor> processor = std::make_unique<ReverbProcessor>();
    std::unique_ptr<ReverbEditor> editor;
    std::unique_ptr<testing_support::OnScreen> screen;
    double now = 100.0;
};
} // namespace

TEST (ReverbEditorWindow, OpensAtItsDesignSizeAndFillsItWithTheCanvas)
{
    Shown shown;
    shown.tick (0.03);
    auto& editor = *shown.editor;
    EXPECT_TRUE (editor.placed);
    EXPECT_EQ (editor.getPeer()->getBounds().getWidth(), 1280);
    EXPECT_EQ (editor.getPeer()->getBounds().getHeight(), 600);

    const auto picture = testing_support::snapshot (editor);
    testing_support::savePicture (picture);
    // The canvas's gradient runs from its top to its bottom (the resize corner aside).
    EXPECT_EQ (testing_support::shareNear (picture, { 0, 0, 1280, 1 }, juce::Colour (0xff101019), 1), 1.0f);
    EXPECT_EQ (testing_support::shareNear (picture, { 0, 599, 1260, 1 }, juce::Colour (0xff09090e), 1), 1.0f);
}

TEST (ReverbEditorWindow, ACornerDragIsSavedOnlyAfterTheRelease)
{
    Shown shown;
    shown.tick (0.03);
    auto& editor = *shown.editor;
    PeerInput input (editor);

    const juce::Point<float> corner (1280 - 6, 600 - 6);
    input.press (corner);
    input.drag (corner + juce::Point<float> (100, 50));
    input.drag (corner + juce::Point<float> (250, 100));
    EXPECT_EQ (editor.getHeight(), 700);
    EXPECT_EQ (editor.getWidth(), 1530);
    EXPECT_TRUE (editor.sizeDirty);
    EXPECT_TRUE (editor.mouseResize);

    shown.tick (2.0); // held: nothing is saved however long it rests
    EXPECT_TRUE (editor.sizeDirty);
    EXPECT_FALSE (shown.settings().containsKey ("scale"));

    input.release (corner + juce::Point<float> (250, 100));
    shown.tick (0.03);
    EXPECT_FALSE (editor.sizeDirty);
    EXPECT_DOUBLE_EQ (shown.settings().getDoubleValue ("scale"), static_cast<double> (700.0f / 600.0f));
    EXPECT_EQ (shown.settings().getIntValue ("designWidth"), 1311);
    EXPECT_EQ (editor.canvas.getWidth(), 1311);
}

TEST (ReverbEditorWindow, ZoomsToTwiceItsSizeOnALargeScreen)
{
    Shown shown;
    shown.tick (0.03);
    auto& editor = *shown.editor;
    editor.zoomTo (2.0);
    EXPECT_EQ (editor.getPeer()->getBounds().getWidth(), 2560);
    EXPECT_EQ (editor.getPeer()->getBounds().getHeight(), 1200);
    EXPECT_DOUBLE_EQ (shown.settings().getDoubleValue ("scale"), 2.0);

    // Drawn at twice the scale: the canvas's gradient spans all 1200 rows.
    const auto picture = testing_support::snapshot (editor);
    testing_support::savePicture (picture);
    EXPECT_EQ (testing_support::shareNear (picture, { 0, 1199, 2540, 1 }, juce::Colour (0xff09090e), 1), 1.0f);
}
} // namespace reverb
