/*
 * Checks the compare cell without a window: its tooltips, register count, layout, display of a
 * model and choice of drags. State goes in through the constructor or setModel and is read back
 * from the child buttons. The expected shortcuts say ctrl, which is what JUCE's command modifier
 * means outside Apple systems.
 */
#include "appkit/CompareCell.h"

#include <gtest/gtest.h>

namespace
{
using namespace vendrel::appkit::chrome;

TEST (CompareCell, TipNamesTheStepOnlyWhenItIsPossible)
{
    const auto command = juce::ModifierKeys::commandModifier;
    // Joining two flags yields an int, so the result is cast back to the flag type.
    const auto commandShift = static_cast<juce::ModifierKeys::Flags> (command | juce::ModifierKeys::shiftModifier);
    struct Case
    {
        const char* verb;
        bool possible;
        const char* label;
        juce::ModifierKeys::Flags modifiers;
        const char* expected;
    };
    // The label needs both a possible step and some text; without either, the tip falls back to
    // verb and shortcut, with no stray space.
    const Case cases[] = {
        { "Undo", true, "Decay", command, "Undo Decay (ctrl + Z)" },
        { "Undo", false, "Decay", command, "Undo (ctrl + Z)" },
        { "Undo", true, "", command, "Undo (ctrl + Z)" },
        { "Redo", true, "Mix", commandShift, "Redo Mix (ctrl + shift + Z)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (CompareCell::tip (c.verb, c.possible, c.label, c.modifiers), c.expected);
}

TEST (CompareCell, ClampsItsRegistersAndLaysThemOutAfterTheArrows)
{
    struct Case
    {
        int requested;
        int count;
    };
    // Requests are held to 1..8, so the last letter runs from A to H: 9 becomes 8, and 'A' + 7 is
    // H.
    for (const auto& c : { Case{ 0, 1 }, Case{ -3, 1 }, Case{ 4, 4 }, Case{ 9, 8 } })
    {
        CompareCell cell (c.requested, {});
        EXPECT_EQ (cell.registerCount, c.count);
        ASSERT_EQ (static_cast<int> (cell.registers.size()), c.count);
        EXPECT_EQ (cell.registers.back()->getButtonText(), juce::String::charToString ('A' + c.count - 1));
    }

    CompareCell cell (4, {});
    // Two arrows of 22 px end at 44, the letters begin at 56, and the fourth starts 3 x 26 = 78
    // further on, at 134. It ends at 160, the full width. The 20 px height is centred in 30, hence
    // y = 5.
    cell.setSize (26 * 4 + 56, 30);
    EXPECT_EQ (cell.undoButton.getBounds(), juce::Rectangle<int> (0, 5, 22, 20));
    EXPECT_EQ (cell.redoButton.getBounds(), juce::Rectangle<int> (22, 5, 22, 20));
    EXPECT_EQ (cell.registers[3]->getBounds(), juce::Rectangle<int> (56 + 78, 5, 26, 20));
}

TEST (CompareCell, ShowsTheModel)
{
    CompareCell cell (4, {});
    CompareModel model;
    model.selected = 1;
    model.hasContent[0] = true;
    model.hasContent[3] = true;
    model.canUndo = false;
    model.undoLabel = "Decay";
    model.canRedo = true;
    model.redoLabel = "Mix";
    cell.setModel (model);

    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (cell.registers[static_cast<size_t> (i)]->getToggleState(), i == 1);
        EXPECT_EQ (cell.registers[static_cast<size_t> (i)]->hasContent, i == 0 || i == 3);
    }
    EXPECT_FALSE (cell.undoButton.isEnabled());
    EXPECT_TRUE (cell.redoButton.isEnabled());
    EXPECT_EQ (cell.undoButton.getTooltip(), "Undo (ctrl + Z)");
    EXPECT_EQ (cell.redoButton.getTooltip(), "Redo Mix (ctrl + shift + Z)");

    // -1 stands for no selection and has to clear the toggle that the first model set.
    model.selected = -1;
    cell.setModel (model);
    for (const auto& r : cell.registers)
        EXPECT_FALSE (r->getToggleState());
}

TEST (CompareCell, AcceptsOnlyAnotherRegistersDrag)
{
    CompareCell cell (4, {});
    auto& b = *cell.registers[1];
    const auto interested = [&b] (const juce::var& description) {
        // The source component is null, so the answer has to come from the description alone.
        return b.isInterestedInDragSource ({ description, nullptr, {} });
    };

    EXPECT_EQ (RegisterButton::dragTag (2), "vendrel.appkit.chrome/register:2");
    EXPECT_TRUE (interested (RegisterButton::dragTag (0)));
    EXPECT_FALSE (interested (RegisterButton::dragTag (1)));
    // Read as a plain number, a missing or non-numeric index would come out as 0, which is another
    // register and would be accepted. The tag's ending therefore has to be checked before it is
    // used.
    EXPECT_FALSE (interested ("vendrel.appkit.chrome/register:"));
    EXPECT_FALSE (interested ("vendrel.appkit.chrome/register:x"));
    EXPECT_FALSE (interested ("some.other/thing:0"));
    EXPECT_FALSE (interested (juce::var()));
}
} // namespace
