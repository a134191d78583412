/*
 * Runs a ReverbEditor's options menu without opening a popup: the tests build the menu, read its
 * items and call optionPicked or the custom rows directly. The effect is then looked for in the
 * settings file, in the editor's own parts and in a newly built menu. Ticks, enabled states and
 * row values belong to the moment a menu was built, so Rig builds another for each lookup.
 */
#include "editor/MenuRows.h"
#include "editor/ReverbEditor.h"

#include "plugin/ReverbProcessor.h"
#include "tests/editor/EditorRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace reverb
{
namespace
{
/** An editor on a fresh processor, with the room on its display handed in. */
struct Rig
{
    Rig()
    {
        // With the timer stopped, what a test sees after a pick came from the pick itself and not
        // from a later tick.
        editor->stopTimer();
        // The area is read at each call, so a test can change the screen between two menus on the
        // same editor.
        editor->screen = [this] { return area; };
    }

    std::vector<juce::PopupMenu::Item> items() { return testing::itemsOf (editor->optionsMenu()); }

    // The pointer leads into shown and holds only until the next call of item or spanRow, which
    // replaces the list. Headers are passed over, so an id finds only an entry that can be picked.
    const juce::PopupMenu::Item* item (int id)
    {
        shown = items();
        for (const auto& i : shown)
            if (i.itemID == id && ! i.isSectionHeader)
                return &i;
        return nullptr;
    }

    /** The span row of a menu built now; null when it has none. */
    ui::SettingRow* spanRow()
    {
        // The items in shown keep their custom components alive, so the row stays usable until
        // shown is next replaced.
        shown = items();
        for (const auto& i : shown)
            if (auto* row = dynamic_cast<ui::SettingRow*> (i.customComponent.get()))
                return row;
        return nullptr;
    }

    // The order of these members matters: the keys, the two references and the editor are all made
    // from the processor, and destruction in reverse takes the editor down before it.
    std::unique_ptr<ReverbProcessor> processor = std::make_unique<ReverbProcessor>();
    testing::MenuKeys keys{ *processor };
    juce::PropertiesFile& file = *processor->settings->file;
    Workspace& workspace = processor->workspace;
    std::unique_ptr<ReverbEditor> editor = std::make_unique<ReverbEditor> (*processor);
    ui::winsize::Size area;
    std::vector<juce::PopupMenu::Item> shown;
};

ui::Inks inksOf (const ReverbEditor& editor, bool colourful)
{
    // The mode is rounded to the nearest whole number, not cut off, so 2.9999 would count as mode
    // 3.
    return ui::inksFor (static_cast<int> (std::lround (editor.raw.read().mode)), colourful);
}
} // namespace

TEST (EditorMenus, OptionsMenuOffersItsEntriesInOrder)
{
    Rig rig;
    struct Row
    {
        int id;
        const char* text;
        bool header;
    };
    // An id of -1 belongs to the rows that bring their own component, whose types are checked
    // further down. Headers carry 0 here, but their ids are not compared.
    const Row expected[] = { { 0, "Tail", true },
                             { -1, "Density", false },
                             { -1, "Mod", false },
                             { 0, "Mix", true },
                             { 21, "Show Mix lock (presets keep the Mix while it is locked)", false },
                             { 22, "Show WET ONLY (the reverb alone, no dry)", false },
                             { 0, "Options", true },
                             { 20, "Wet / dry balance strip (along the graph's top)", false },
                             { 2, "Colourful modes (each its own colour)", false },
                             { -1, "The pick's curve spans at least", false },
                             { 0, "Zoom", true },
                             { 40, "75 %", false },
                             { 41, "100 %", false },
                             { 42, "125 %", false },
                             { 43, "150 %", false },
                             { 44, "200 %", false } };

    const auto items = rig.items();
    // A wrong count ends the test here, since the loop and the fixed indices after it would read
    // past the end of a shorter menu.
    ASSERT_EQ (items.size(), std::size (expected));
    for (size_t i = 0; i < items.size(); ++i)
    {
        SCOPED_TRACE (expected[i].text);
        EXPECT_EQ (items[i].text, expected[i].text);
        EXPECT_EQ (items[i].isSectionHeader, expected[i].header);
        if (! expected[i].header)
        {
            EXPECT_EQ (items[i].itemID, expected[i].id);
        }
    }
    EXPECT_NE (dynamic_cast<ui::SetupRow*> (items[1].customComponent.get()), nullptr);
    EXPECT_NE (dynamic_cast<ui::SetupRow*> (items[2].customComponent.get()), nullptr);
    EXPECT_NE (dynamic_cast<ui::SettingRow*> (items[9].customComponent.get()), nullptr);
    EXPECT_NE (items[4].image, nullptr); // the padlock
    EXPECT_NE (items[5].image, nullptr);

    // Fresh settings: the mix switches hidden, strip and colours on.
    EXPECT_FALSE (items[4].isTicked);
    EXPECT_FALSE (items[5].isTicked);
    EXPECT_TRUE (items[7].isTicked);
    EXPECT_TRUE (items[8].isTicked);
}

TEST (EditorMenus, EachOptionWritesItsSettingAndShowsAtOnceAndASecondPickUndoesIt)
{
    struct Case
    {
        int id;
        const char* key;
        // Also the fallback when the file is read, so that a key not yet written counts as its
        // default.
        bool fresh; // the key's value before the first pick
        std::function<void (Rig&, bool on)> seen;
    };
    const Case cases[] = {
        { 2, "colourfulModes", true,
          [] (Rig& r, bool on)
          {
              EXPECT_EQ (r.editor->inks, inksOf (*r.editor, on));
              EXPECT_EQ (r.editor->fadeAt, 1.0f); // switched, not fading
              EXPECT_EQ (r.editor->graph.inks, inksOf (*r.editor, on));
          } },
        { 20, "balanceStrip", true,
          [] (Rig& r, bool on)
          {
              EXPECT_EQ (r.editor->graph.showStrip, on);
              EXPECT_EQ (r.editor->graph.balance.wet[30], 0.0) << "the readings start again";
          } },
        { 21, "mixLockButton", false,
          [] (Rig& r, bool on)
          {
              EXPECT_EQ (r.editor->mixColumn.showLock, on);
              EXPECT_TRUE (r.editor->mixColumn.locked);
          } },
        { 22, "wetOnlyButton", false,
          [] (Rig& r, bool on)
          {
              EXPECT_EQ (r.editor->mixColumn.showWet, on);
              EXPECT_EQ (r.editor->mixColumn.wetOnly, on);
              EXPECT_EQ (r.workspace.wetOnlyPublished.load(), on) << "what the audio path reads";
              EXPECT_TRUE (r.workspace.wetOnly) << "hiding keeps the switch";
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        Rig rig;
        // Both switches are on before their buttons are shown or hidden, so the checks can tell a
        // hidden button from a switch that was turned off. Wet only reaches the audio path just
        // while its button is shown; the lock holds either way.
        rig.workspace.setMixLocked (true);
        rig.workspace.setWetOnly (true);
        // The first pick moves the setting away from its default and the second brings it back:
        // the strip goes off then on, the lock button on then off.
        for (const bool on : { ! c.fresh, c.fresh })
        {
            // Planted before each pick, because the cleared reading expected of the strip would
            // otherwise prove nothing on a fresh graph.
            rig.editor->graph.balance.wet[30] = 1.0;
            const int generation = rig.workspace.generation;
            rig.editor->optionPicked (c.id);

            // On the first pass the fallback is the opposite of what is expected, so the test
            // passes only if the pick really wrote the key.
            EXPECT_EQ (rig.file.getBoolValue (c.key, c.fresh), on);
            ASSERT_NE (rig.item (c.id), nullptr);
            EXPECT_EQ (rig.item (c.id)->isTicked, on);
            c.seen (rig, on);
            // Only the lock's switch is shown by the header, which redraws when the generation moves.
            EXPECT_EQ (rig.workspace.generation, generation + (c.id == 21 ? 1 : 0));
        }
    }
}

TEST (EditorMenus, ZoomStepsSetTheWindowsScaleKeepingTheCanvasWidth)
{
    Rig rig;
    // The five steps of a window 600 high at 100 %: 0.75 x 600 = 450, up to 2 x 600 = 1200.
    const int expectedHeights[] = { 450, 600, 750, 900, 1200 };
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE (i);
        rig.editor->optionPicked (40 + i);
        EXPECT_EQ (rig.editor->getHeight(), expectedHeights[i]);
        // The canvas stays 1280 units wide at each step, so zooming enlarges the drawing and does
        // not give the layout more room.
        EXPECT_EQ (rig.editor->canvas.getWidth(), 1280);
        EXPECT_DOUBLE_EQ (rig.file.getDoubleValue ("scale"), expectedHeights[i] / 600.0);
        for (int step = 0; step < 5; ++step)
            EXPECT_EQ (rig.item (40 + step)->isTicked, step == i) << step;
    }
}

TEST (EditorMenus, ZoomStepsAreOfferedOnlyWhereTheirWindowFitsTheScreen)
{
    struct Case
    {
        const char* name;
        ui::winsize::Size area;
        bool enabled[5];
    };
    // The window is 1280 x 600 at 100 %. On 1700 x 800 the 125 % step needs 1600 x 750 and fits,
    // while 150 % needs 1920 x 900 and does not. At 1000 wide only 75 %, 960 across, fits. The
    // smallest step stays enabled even where it is too big, and an area of zero rules nothing out.
    const Case cases[] = { { "1700 x 800", { 1700, 800 }, { true, true, true, false, false } },
                           { "1000 wide", { 1000, 800 }, { true, false, false, false, false } },
                           { "tiny", { 300, 200 }, { true, false, false, false, false } },
                           { "unknown", { 0, 0 }, { true, true, true, true, true } } };
    Rig rig;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        rig.area = c.area;
        for (int step = 0; step < 5; ++step)
            EXPECT_EQ (rig.item (40 + step)->isEnabled, c.enabled[step]) << step;
    }
}

TEST (EditorMenus, AZoomStepIsTickedWithinTwoPixelsOfItsHeight)
{
    struct Case
    {
        int width, height;
        int ticked; // the step's id, 0 for none
    };
    // 602 and 598 are two pixels from 600 and still tick 100 %; 603 is three away and ticks
    // nothing. 749 is one short of the 750 of 125 %.
    const Case cases[] = {
        { 1280, 600, 41 }, { 1285, 602, 41 }, { 1287, 603, 0 }, { 1280, 598, 41 }, { 1599, 749, 42 }
    };
    Rig rig;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.height);
        rig.editor->setSize (c.width, c.height);
        // The ticks are judged by height, so the editor must first have accepted the size it was
        // given.
        ASSERT_EQ (rig.editor->getHeight(), c.height);
        for (int id = 40; id <= 44; ++id)
            EXPECT_EQ (rig.item (id)->isTicked, id == c.ticked) << id;
    }
}

TEST (EditorMenus, SpanRowMapsItsEndsToHalfASecondAndTenAndStoresTenths)
{
    struct Case
    {
        float position;
        double stored;
        const char* text;
    };
    // A position p stands for 0.5 x 20^p seconds, rounded to a tenth when stored. The last case is
    // log 5 / log 20, which gives 0.5 x 5 = 2.5.
    const Case cases[] = { { 0.0f, 0.5, "0.5 s" },
                           { 1.0f, 10.0, "10.0 s" },
                           { 0.5f, 2.2, "2.2 s" }, // 20^0.5 / 2 = 2.236
                           { 0.537243545f, 2.5, "2.5 s" } };
    Rig rig;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        auto* span = rig.spanRow();
        ASSERT_NE (span, nullptr);
        auto& row = *span;
        row.setPosition (c.position);
        EXPECT_DOUBLE_EQ (rig.file.getDoubleValue ("glassMinSeconds"), c.stored);
        EXPECT_EQ (row.valueText(), c.text);
        // Rounding moves the thumb a little: 2.2 s reads back as position 0.495, not 0.5.
        EXPECT_NEAR (row.position(), c.position, 0.02f);
        EXPECT_DOUBLE_EQ (rig.editor->curve.pickScale.minSpan, c.stored);
        // The curve takes the new minimum at once, and the span it is heading for may not be below
        // it.
        EXPECT_GE (rig.editor->curve.pickScale.spanTarget, c.stored);
    }
    ASSERT_NE (rig.spanRow(), nullptr);
    EXPECT_NEAR (rig.spanRow()->defaultPosition, 0.537243545f, 1e-6f);
}

TEST (EditorMenus, SpanRowShowsAStoredSpanAsItIsAndANumberThatIsNotFiniteAsTheDefault)
{
    struct Case
    {
        const char* stored;
        const char* text;
        float position;
    };
    // Values outside 0.5 to 10 keep their own text while the thumb rests at the nearer end. Those
    // that are not finite fall back to 2.5 s, the row's default.
    const Case cases[] = { { "20", "20.0 s", 1.0f },
                           { "nan", "2.5 s", 0.537243545f },
                           { "inf", "2.5 s", 0.537243545f },
                           { "0.1", "0.1 s", 0.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        Rig rig;
        // Stored as text, the form in which a settings file can hold nan or inf.
        rig.file.setValue ("glassMinSeconds", c.stored);
        auto* span = rig.spanRow();
        ASSERT_NE (span, nullptr);
        auto& row = *span;
        EXPECT_EQ (row.valueText(), c.text);
        EXPECT_NEAR (row.position(), c.position, 1e-6f);

        // For the stored 20 the thumb sits at 1, so this writes 10; for nan it writes 2.5.
        row.setPosition (row.position()); // a press where the thumb sits stores a number again
        EXPECT_TRUE (std::isfinite (rig.file.getDoubleValue ("glassMinSeconds")));
    }

    Rig rig;
    rig.file.setValue ("glassMinSeconds", 20.0);
    // Made after the value was stored, so it meets the 20 s while being built, unlike the rig's
    // own editor.
    const ReverbEditor editor (*rig.processor);
    EXPECT_EQ (editor.curve.pickScale.minSpan, 10.0) << "the picture holds to its range";
}

TEST (EditorMenus, TailRowsPutTheirTrimOnTheFaceThroughTheEditor)
{
    Rig rig;
    // This local list keeps both rows alive after the editor is gone, which the end of the test
    // depends on.
    const auto items = rig.items();
    auto* density = dynamic_cast<ui::SetupRow*> (items[1].customComponent.get());
    auto* mod = dynamic_cast<ui::SetupRow*> (items[2].customComponent.get());
    ASSERT_NE (density, nullptr);
    ASSERT_NE (mod, nullptr);
    EXPECT_EQ (density->handle.param, rig.processor->parameters.getParameter ("density"));
    EXPECT_EQ (mod->handle.param, rig.processor->parameters.getParameter ("mod"));

    EXPECT_FALSE (density->getOnFace());
    // The row writes through the editor under a key named after its parameter, so the mod row
    // stays off the face.
    density->setOnFace (true);
    EXPECT_TRUE (rig.file.getBoolValue ("face.density"));
    EXPECT_TRUE (density->getOnFace());
    EXPECT_FALSE (mod->getOnFace());

    // From here on the rig can build no more menus; only the rows already held may be used.
    rig.editor.reset(); // the menu may outlive the editor
    EXPECT_FALSE (density->getOnFace());
    // With no editor to go through, the call changes nothing and the file keeps the true stored
    // earlier. The row already reads false for the same reason, whatever the file says.
    density->setOnFace (false);
    EXPECT_TRUE (rig.file.getBoolValue ("face.density"));
    EXPECT_EQ (density->handle.param, nullptr) << "the row let go of its parameter with the editor";
}
} // namespace reverb
