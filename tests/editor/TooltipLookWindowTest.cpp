#include "editor/TooltipLook.h"

#include "editor/ReverbEditor.h"
#include "editor/Theme.h"
#include "plugin/ReverbProcessor.h"
#include "tests/support/MessagePump.h"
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
    auto* tips = editor.tooltips.window();
    ASSERT_NE (tips, nullptr) << "the pointer is over the editor";
    tips->displayTip (editor.localPointToGlobal (pointer), gear.getTooltip());
    ASSERT_TRUE (tips->isVisible());

    const auto tip = tips->getBounds();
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

// JUCE's tooltip window asks the X server where the pointer is several times a second: with the pointer elsewhere
// the editor holds none.
TEST (TooltipLookWindow, TheTipWindowIsThereOnlyWhileThePointerIsOverTheEditor)
{
    const auto processor = std::make_unique<ReverbProcessor>();
    ReverbEditor editor (*processor);
    editor.stopTimer();
    testing_support::OnScreen screen (editor);
    EXPECT_EQ (editor.tooltips.window(), nullptr) << "the pointer starts off every window";

    testing_support::PeerInput input (editor);
    const auto centreOf = [&editor] (juce::Component& c)
    { return editor.getLocalPoint (&c, c.getLocalBounds().getCentre()); };
    input.move (centreOf (editor.gear).toFloat());
    const juce::Component::SafePointer<juce::TooltipWindow> tips (editor.tooltips.window());
    ASSERT_NE (tips, nullptr);
    EXPECT_EQ (tips->getParentComponent(), &editor);
    EXPECT_EQ (&tips->getLookAndFeel(), &editor.tipLook);
    EXPECT_FALSE (tips->isOpaque()) << "the editor shows around the tip's rounded corners";
    EXPECT_TRUE (testing_support::pumpUntil ([&tips] { return tips->isVisible(); })) << "the gear's tip opens";

    // From one control to the next the same window stays, and its tip follows the pointer.
    input.move (centreOf (editor.power).toFloat());
    ASSERT_NE (tips, nullptr);
    EXPECT_EQ (editor.tooltips.window(), tips.getComponent());
    const auto powerTip =
        editor.tipLook.getTooltipBounds (editor.power.getTooltip(), centreOf (editor.power), editor.getLocalBounds());
    EXPECT_TRUE (
        testing_support::pumpUntil ([&tips, powerTip] { return tips->isVisible() && tips->getBounds() == powerTip; }));

    input.move ({ -20.0f, -20.0f });
    EXPECT_EQ (editor.tooltips.window(), nullptr) << "off the editor";
}
} // namespace reverb::ui
