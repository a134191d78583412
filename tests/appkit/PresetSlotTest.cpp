/*
 * Checks the preset cell of the header: two arrows, a name button and a dot. FlatItem measures and
 * shortens the text, and PresetSlotCell uses those widths to size its button and to tell the
 * caller whether the widest factory label has changed. Clicks are turned into a step computed from
 * the presets the cell holds, or into a request for the menu. They arrive through the message
 * queue, so the click test has to pump messages before it looks at the results.
 */
#include "appkit/PresetSlot.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace vendrel::appkit;
using namespace vendrel::appkit::chrome;

// The user preset has the longest name on purpose, so a measurement that wrongly counted it would
// show up in the widest label.
presetmenu::Input presets()
{
    presetmenu::Input in;
    in.categories = { "Halls" };
    in.factory = { { 0, "Big Hall" }, { 0, "Cathedral of Long Names" } };
    in.user = { "A user preset with a far longer name than any factory preset" };
    in.currentKind = 2;
    in.currentFactory = 0;
    in.currentName = "Big Hall";
    in.secondary = "HALL";
    return in;
}

TEST (FlatItem, FittedCutsOnlyWhatDoesNotFit)
{
    FlatItem item ({});
    item.setButtonText ("Cathedral of Long Names");
    // Measured before a prefix is set, so this is exactly the room the bare text needs.
    const float full = item.lettersWidth (item.getButtonText());

    EXPECT_EQ (item.fitted (full), "Cathedral of Long Names");
    const auto cut = item.fitted (full - 1.0f);
    EXPECT_TRUE (cut.endsWith ("...")) << cut;
    EXPECT_LE (item.lettersWidth (cut), full - 1.0f);
    // Dropping the three dots leaves the kept part of the name, which must not end in the space
    // between two words.
    EXPECT_FALSE (cut.dropLastCharacters (3).endsWithChar (' ')) << "trailing space left before the dots";
    // The dots are the least that is returned, even where they do not fit either.
    EXPECT_EQ (item.fitted (0.0f), "...");

    // The prefix takes its room first.
    item.prefix = "HALL";
    // Besides its own letters the prefix takes a gap of 0.45 times the text height.
    EXPECT_EQ (item.prefixRoom(), item.lettersWidth ("HALL") + 0.45f * item.height);
    EXPECT_TRUE (item.fitted (full).endsWith ("..."));
    EXPECT_EQ (item.fitted (full + item.prefixRoom()), "Cathedral of Long Names");

    // Trailing spaces count, so a name of spaces has a width.
    EXPECT_GT (item.lettersWidth ("   "), item.lettersWidth (" "));
}

TEST (FlatItem, TrackingWidensByTheGapsBetweenGlyphs)
{
    ChromeTheme tracked;
    tracked.tracking = 0.1f;
    const FlatItem plain ({});
    const FlatItem spaced (tracked);
    // Four letters have three gaps, each 0.1 of the 12 px text height, which makes 3.6 px. A
    // single letter has no gap and keeps its width.
    EXPECT_NEAR (spaced.lettersWidth ("ABCD") - plain.lettersWidth ("ABCD"), 3 * 0.1f * 12.0f, 1e-3f);
    EXPECT_EQ (spaced.lettersWidth ("A"), plain.lettersWidth ("A"));
}

TEST (PresetSlotCell, LettersCellRoundsTheLabelAndItsPrefix)
{
    PresetSlotCell cell ({});
    FlatItem probe ({});
    probe.prefix = "HALL";
    const float exact = probe.lettersWidth ("Big Hall") + probe.prefixRoom();
    // The width is rounded to whole pixels and 4 are added. An empty label without a prefix is
    // left with just those 4, so an empty prefix adds no gap.
    EXPECT_EQ (cell.lettersCell ("Big Hall", "HALL"), static_cast<int> (std::nearbyint (exact)) + 4);
    EXPECT_EQ (cell.lettersCell ("", ""), 4);
}

TEST (PresetSlotCell, MeasuresTheWidestFactoryLabelOnceAndReportsOnlyChanges)
{
    PresetSlotCell cell ({});
    auto in = presets();

    EXPECT_TRUE (cell.setPresets (in));
    const int widest = cell.widest;
    EXPECT_EQ (widest, cell.lettersCell ("Cathedral of Long Names", "HALL"));
    EXPECT_FALSE (cell.setPresets (in)) << "the same input twice";

    // A new current preset, user list or edited flag leaves the widest label alone; the user names never count.
    in.currentKind = 3;
    in.currentName = in.user[0];
    in.edited = true;
    in.user.push_back ("Another");
    // False means that the widest label kept its width, not that nothing changed: the current name
    // is a different one by now.
    EXPECT_FALSE (cell.setPresets (in));
    EXPECT_EQ (cell.widest, widest);

    in.factory.push_back ({ 0, "An even longer factory preset name" });
    EXPECT_TRUE (cell.setPresets (in));
    EXPECT_GT (cell.widest, widest);

    // The prefix is part of each factory label, so removing it narrows the widest one, and that is
    // reported just like growth.
    in.secondary.clear();
    EXPECT_TRUE (cell.setPresets (in));
}

TEST (PresetSlotCell, PrefixesOnlyFactoryAndUserPresets)
{
    struct Case
    {
        int kind;
        const char* prefix;
    };
    // Kind 0, no preset, and kind 1, the default, show no prefix although secondary is still set.
    // The measured width has to leave it out as well.
    for (const auto& c : { Case{ 0, "" }, Case{ 1, "" }, Case{ 2, "HALL" }, Case{ 3, "HALL" } })
    {
        SCOPED_TRACE (c.kind);
        PresetSlotCell cell ({});
        auto in = presets();
        in.currentKind = c.kind;
        cell.setPresets (in);
        EXPECT_EQ (cell.nameButton.prefix, c.prefix);
        EXPECT_EQ (cell.currentWidth, cell.lettersCell ("Big Hall", c.prefix));
    }
}

TEST (PresetSlotCell, NameButtonIsAsWideAsItsLabelUpToTheLimit)
{
    PresetSlotCell cell ({});
    cell.setSize (400, 30);
    auto in = presets();
    in.secondary.clear();
    in.currentFactory = 1;
    in.currentName = in.factory[1].second;
    cell.setPresets (in);
    // Without this the limit of 48 would not cut anything and the bounds below would prove little.
    ASSERT_GT (cell.currentWidth, 48);
    // The arrows take 18 px each, and the name starts at 40 after a gap of 4. It is inset by 4
    // above and below, so a height of 30 leaves 22. The dot lies one pixel past the button's right
    // edge: 40 + 48 + 1 = 89.
    EXPECT_EQ (cell.prev.getBounds(), juce::Rectangle<int> (0, 0, 18, 30));
    EXPECT_EQ (cell.next.getBounds(), juce::Rectangle<int> (18, 0, 18, 30));
    // The default limit is the header's floor of 48 px.
    EXPECT_EQ (cell.nameButton.getBounds(), juce::Rectangle<int> (40, 4, 48, 22));
    EXPECT_EQ (cell.dotX, 48 + 41);

    cell.nameLimit = 300;
    // Setting nameLimit is a plain assignment, so the layout has to be asked for.
    cell.resized();
    EXPECT_EQ (cell.nameButton.getWidth(), cell.currentWidth);
    EXPECT_EQ (cell.dotX, cell.currentWidth + 41);

    // A short name gets a button only as wide as it needs, and the dot follows closely.
    in.currentFactory = 0;
    in.currentName = in.factory[0].second;
    cell.setPresets (in);
    // No resized() call comes before this, so setPresets itself must lay the cell out again.
    EXPECT_EQ (cell.nameButton.getWidth(), cell.lettersCell ("Big Hall", ""));
}

TEST (PresetSlotCell, ArrowsStepThroughTheHeldPresetsWhenAsked)
{
    PresetSlotCell cell ({});
    auto in = presets();
    cell.setPresets (in);

    // Nothing installed: the clicks do nothing.
    cell.next.triggerClick();
    cell.nameButton.triggerClick();
    // triggerClick only posts the click. Pumping here delivers these two while no actions are
    // installed; otherwise they would arrive later and be counted with the ones below.
    testing_support::pumpMessages();

    std::vector<presetmenu::Step> steps;
    juce::Component* anchor = nullptr;
    cell.setActions ({ [&anchor] (juce::Component& c) { anchor = &c; },
                       [&steps] (const presetmenu::Step& s) { steps.push_back (s); } });
    cell.prev.triggerClick();
    cell.next.triggerClick();
    cell.nameButton.triggerClick();
    testing_support::pumpMessages();

    ASSERT_EQ (steps.size(), 2u);
    // Both steps start from "Big Hall", factory entry 0: back to the default and on to entry 1.
    // The callback only records, and the cell does not move on by itself, so the first click does
    // not affect the second.
    EXPECT_EQ (steps[0], (presetmenu::Step{ 1, -1 }));
    EXPECT_EQ (steps[1], (presetmenu::Step{ 2, 1 }));
    EXPECT_EQ (anchor, &cell.nameButton);
}
} // namespace
