#include "editor/TooltipLook.h"

#include "editor/ReverbEditor.h"
#include "editor/Theme.h"
#include "plugin/ReverbProcessor.h"
#include "tests/support/Window.h"

#include <gtest/gtest.h>

#include <memory>

// The editor's tooltip in a real window on a private display.
namespace reverb::ui
{
TEST (TooltipLookWindow, ATipOpensBesideThePointerOnARoundedBoxWithTheEditorShowingAtItsCorners)
{
    const auto processor = std::make_unique<ReverbProcessor>();
    ReverbEditor editor (*processor);
    editor.stopTimer();
    testing_support::OnScreen screen (editor);
    const auto before = testing_support::snapshot (editor);

    // The pointer rests on the gear, and the window shows its tip as it does once the pointer has rested there.
    auto& gear = editor.gear;
    const auto pointer = editor.getLocalPoint (&gear, gear.getLocalBounds().getCentre());
    testing_support::PeerInput (editor).move (pointer.toFloat());
    editor.tooltips.displayTip (editor.localPointToGlobal (pointer), gear.getTooltip());
    ASSERT_TRUE (editor.tooltips.isVisible());

    const auto tip = editor.tooltips.getBounds();
    EXPECT_EQ (tip, editor.tipLook.getTooltipBounds (gear.getTooltip(), pointer, editor.getLocalBounds()));
    EXPECT_EQ (tip.getRight(), pointer.x - 12) << "the gear sits in the editor's right half";
    EXPECT_EQ (tip.getY(), pointer.y + 6) << "and in its top half";

    const auto after = testing_support::snapshot (editor);
    testing_support::savePicture (after.getClippedImage (tip.expanded (24)));

    EXPECT_GT (testing_support::shareNear (after, tip.reduced (3), theme::panelHi, 4), 0.5f);
    EXPECT_FALSE (testing_support::boundsOf (after, tip.reduced (9, 6), theme::text, 40).isEmpty()) << "the text";
    // Outside the rounded box the editor shows through, as it was before the tip.
    for (const auto corner :
         { tip.getTopLeft(), tip.getTopRight() - juce::Point<int> (1, 0), tip.getBottomLeft() - juce::Point<int> (0, 1),
           tip.getBottomRight() - juce::Point<int> (1, 1) })
    {
        SCOPED_TRACE (corner.toString());
        EXPECT_EQ (static_cast<int> (after.getPixelAt (corner.x, corner.y).getAlpha()), 255);
        EXPECT_EQ (testing_support::shareChanged (before, after, { corner.x, corner.y, 1, 1 }, 4), 0.0f);
    }
}
} // namespace reverb::ui
