/*
 * Puts an editor on screen with a newer release already remembered, then checks the header label
 * by its pixels and by a click. UpdateKnown builds the whole setup. One test measures the dot and
 * the text in a snapshot; the other opens the about panel from the label and closes it with
 * Escape, pumping messages before it looks at each result.
 */
#include "editor/ReverbEditor.h"
#include "plugin/ReverbProcessor.h"
#include "tests/editor/EditorRig.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Window.h"

#include <gtest/gtest.h>

#include <memory>

// These tests need a display: CTest runs them on a private virtual one.
namespace reverb
{
namespace
{
using testing_support::PeerInput;

/** An editor on screen whose processor remembers a newer release, so that the label shows its dot. */
struct UpdateKnown
{
    UpdateKnown()
    {
        // The setting has to be in place before the editor is built. The timer is stopped before
        // the editor goes on screen, so its callbacks do not change what is measured.
        keys.file.setValue ("updateLastSeenLatest", "99.0.0");
        editor = std::make_unique<ReverbEditor> (*processor);
        editor->stopTimer();
        screen = std::make_unique<testing_support::OnScreen> (*editor);
    }

    // The order of these members matters: they are destroyed in reverse, so the screen goes before
    // the editor, and the editor before the processor it refers to.
    std::unique_ptr<ReverbProcessor> processor = std::make_unique<ReverbProcessor>();
    testing::SettingKeys keys{ *processor, { "updateLastSeenLatest" } };
    std::unique_ptr<ReverbEditor> editor;
    std::unique_ptr<testing_support::OnScreen> screen;
};
} // namespace

TEST (VersionLabelWindow, TheHeaderLabelShowsItsDot)
{
    UpdateKnown shown;
    auto& editor = *shown.editor;
    auto& stamp = editor.stamp;
    ASSERT_TRUE (stamp.updateShown);
    EXPECT_EQ (stamp.getTooltip(), "A newer release is available. Click for version and updates");

    const auto picture = testing_support::snapshot (editor);
    const auto header = editor.getLocalArea (&editor.header, editor.header.getLocalBounds());
    testing_support::savePicture (picture.getClippedImage (header), "header");
    const auto label = editor.getLocalArea (&stamp, stamp.getLocalBounds());
    testing_support::savePicture (picture.getClippedImage (label.expanded (8)), "label");

    const auto& theme = editor.header.productHeader.theme;
    const auto dot = testing_support::boundsOf (picture, label, theme.mark, 40);
    ASSERT_FALSE (dot.isEmpty());
    EXPECT_NEAR (dot.getWidth(), 6, 1);
    // The search starts one pixel past the dot to keep it out of the result. The text colour is
    // first laid over the panel's, because a snapshot holds blended colours.
    const auto letters = testing_support::boundsOf (picture, label.withLeft (dot.getRight() + 1),
                                                    theme.panel.overlaidWith (theme.textDim), 70);
    ASSERT_FALSE (letters.isEmpty());
    EXPECT_NEAR (letters.getX() - dot.getRight(), 3, 2) << "the dot stands just before the text";
    EXPECT_NEAR (letters.getRight(), label.getRight(), 2) << "right-justified";
}

TEST (VersionLabelWindow, AClickOnTheLabelOpensTheAboutPanelOverTheWholeEditor)
{
    UpdateKnown shown;
    auto& editor = *shown.editor;
    PeerInput input (editor);
    // In the editor's coordinates, since the input is made on the editor and not on the label.
    const auto label = editor.getLocalArea (&editor.stamp, editor.stamp.getLocalBounds()).toFloat();
    input.move (label.getCentre());
    input.click (label.getCentre());
    testing_support::pumpMessages();

    ASSERT_NE (editor.badge.overlay, nullptr);
    const auto& overlay = *editor.badge.overlay;
    // The panel is a child of the editor itself, not of the canvas that holds the badge, and the
    // badge stays hidden meanwhile.
    EXPECT_EQ (overlay.getParentComponent(), &editor);
    EXPECT_EQ (overlay.getBounds(), editor.getLocalBounds());
    EXPECT_FALSE (editor.badge.isVisible());
    testing_support::savePicture (testing_support::snapshot (editor), "about");

    EXPECT_TRUE (input.key (juce::KeyPress (juce::KeyPress::escapeKey)));
    testing_support::pumpMessages();
    // Reads the badge's pointer afresh: once the panel has closed, the reference taken above must
    // not be used.
    EXPECT_EQ (editor.badge.overlay, nullptr);
}
} // namespace reverb
