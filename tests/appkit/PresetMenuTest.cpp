/*
 * Checks the preset menu as plain data, without opening one. layout turns an Input into the nested
 * items of the menu, order lists the same presets as a flat series of steps, and neighbour moves
 * through that series from the current preset. The describe overloads turn items and steps into
 * text, so a whole menu can be compared at once. library supplies the shared input, whose
 * irregular entries make list positions differ from menu positions.
 */
#include "appkit/PresetMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace vendrel::appkit::presetmenu;

/** One line per item, children indented: "- " separator, "# " header, "> " submenu, "  " entry; then the text,
    the id when not 0, "*" when ticked and "(off)" when disabled. */
void describe (const std::vector<Item>& items, std::string& out, const std::string& indent)
{
    for (const auto& item : items)
    {
        const char* mark = item.kind == Item::separator ? "- "
                           : item.kind == Item::header  ? "# "
                           : item.kind == Item::submenu ? "> "
                                                        : "  ";
        out += indent + mark + item.text;
        // The placeholder rows carry -1, so they do print an id; only 0 counts as none.
        if (item.id != 0)
            out += " " + std::to_string (item.id);
        if (item.ticked)
            out += " *";
        if (! item.enabled)
            out += " (off)";
        out += "\n";
        // Children follow their parent directly, four spaces deeper, so the text keeps the
        // nesting.
        describe (item.children, out, indent + "    ");
    }
}

std::string describe (const std::vector<Item>& items)
{
    std::string out;
    describe (items, out, "");
    return out;
}

// Each step reads as kind, colon, index: kind 1 is the default with index -1, 2 a factory preset
// and 3 a user preset. "2:1 " is the factory preset at position 1 of Input::factory.
std::string describe (const std::vector<Step>& steps)
{
    std::string out;
    for (const auto& s : steps)
        out += std::to_string (s.kind) + ":" + std::to_string (s.index) + " ";
    return out;
}

/** Factory order differs from menu order, one folder is empty, one preset sits in a folder that does not
    exist, and a user preset shares a factory preset's name. */
Input library()
{
    Input in;
    in.categories = { "Halls", "Plates", "Empty" };
    // The first number is a position in categories. Halls therefore holds entries 1 and 2 and
    // Plates holds entry 0, while 7 is beyond the three folders and leaves "Lost" out of the menu.
    in.factory = { { 1, "Bright Plate" }, { 0, "Big Hall" }, { 0, "Small Hall" }, { 7, "Lost" } };
    in.user = { "Big Hall", "Mine" };
    return in;
}

// With no presets at all, disabled rows fill the empty sections. Revert and Delete are off because
// nothing is current, while saving and showing the folder stay available.
TEST (PresetMenu, EmptyInputStillOffersTheDefaultAndTheActions)
{
    EXPECT_EQ (describe (layout (Input{})), "  Default 1\n"
                                            "- \n"
                                            "# Factory\n"
                                            "  (none yet) -1 (off)\n"
                                            "- \n"
                                            "> User\n"
                                            "      (none saved yet) -1 (off)\n"
                                            "- \n"
                                            "  Revert 5 (off)\n"
                                            "  Save as... 2\n"
                                            "  Delete 3 (off)\n"
                                            "  Show the presets folder 4\n");
    EXPECT_EQ (describe (order (Input{})), "1:-1 ");
    // The series holds the default alone, so a step either way wraps back onto it.
    EXPECT_EQ (neighbour (Input{}, -1), (Step{ 1, -1 }));
    EXPECT_EQ (neighbour (Input{}, 1), (Step{ 1, -1 }));
}

TEST (PresetMenu, ListsFactoryPresetsByFolderAndSkipsOnesWithoutAValidFolder)
{
    auto in = library();
    in.title = "Presets";
    in.currentKind = 3;
    in.currentName = "Mine";
    in.edited = true;
    // Ids carry the position in the input list, not the row: factory presets count from 100 and
    // user presets from 100000. "Big Hall" is the first row under Halls but entry 1 of factory,
    // hence 101. The actions keep the fixed ids 1 to 5, and the User submenu is ticked because it
    // holds the current preset.
    EXPECT_EQ (describe (layout (in)), "# Presets\n"
                                       "  Default 1\n"
                                       "- \n"
                                       "# Factory\n"
                                       "> Halls\n"
                                       "      Big Hall 101\n"
                                       "      Small Hall 102\n"
                                       "> Plates\n"
                                       "      Bright Plate 100\n"
                                       "> Empty\n"
                                       "- \n"
                                       "> User *\n"
                                       "      Big Hall 100000\n"
                                       "      Mine 100001 *\n"
                                       "- \n"
                                       "  Revert to \"Mine\" 5\n"
                                       "  Save as... 2\n"
                                       "  Delete \"Mine\" 3\n"
                                       "  Show the presets folder 4\n");
    // Folder by folder, Halls gives entries 1 and 2 and Plates gives entry 0, then the user
    // presets follow. Entry 3 is absent because its folder does not exist.
    EXPECT_EQ (describe (order (in)), "1:-1 2:1 2:2 2:0 3:0 3:1 ");
}

TEST (PresetMenu, TicksAndEnablesByTheCurrentPreset)
{
    struct Case
    {
        const char* name;
        int kind;
        int factory;
        const char* current;
        bool edited;
        const char* ticked; // texts of the ticked entries and submenus, joined by "|"
        const char* revert;
        bool revertOn;
        const char* erase;
        bool eraseOn;
    };
    // Revert needs a current preset with edits, and Delete needs a user preset that is still in
    // the list. Kind 0 ignores the name and the edited flag. In the last row "Gone" can be
    // reverted but not deleted, and nothing is ticked.
    const Case cases[] = {
        { "none", 0, -1, "Big Hall", true, "", "Revert", false, "Delete", false },
        { "default", 1, -1, "Default", true, "Default", "Revert to \"Default\"", true, "Delete \"Default\"", false },
        { "default, unedited", 1, -1, "Default", false, "Default", "Revert to \"Default\"", false, "Delete \"Default\"",
          false },
        // The same name as a user preset ticks only the factory one.
        { "factory", 2, 1, "Big Hall", true, "Halls|Big Hall", "Revert to \"Big Hall\"", true, "Delete \"Big Hall\"",
          false },
        { "user of a factory name", 3, 1, "Big Hall", false, "User|Big Hall", "Revert to \"Big Hall\"", false,
          "Delete \"Big Hall\"", true },
        { "user no longer in the list", 3, -1, "Gone", true, "", "Revert to \"Gone\"", true, "Delete \"Gone\"", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto in = library();
        in.currentKind = c.kind;
        in.currentFactory = c.factory;
        in.currentName = c.current;
        in.edited = c.edited;

        std::string ticked;
        const Item* revert = nullptr;
        const Item* erase = nullptr;
        // Kept in a local for the whole iteration, because revert and erase point into it.
        const auto items = layout (in);
        for (const auto& item : items)
        {
            if (item.ticked)
                ticked += (ticked.empty() ? "" : "|") + item.text;
            // The child's separator is added without checking for an empty string, so a ticked
            // child under an unticked submenu would leave a leading "|" and fail the comparison.
            for (const auto& child : item.children)
                if (child.ticked)
                    ticked += "|" + child.text;
            // Both actions are looked for at the top level only, by the fixed ids 5 and 3.
            revert = item.id == 5 ? &item : revert;
            erase = item.id == 3 ? &item : erase;
        }
        EXPECT_EQ (ticked, c.ticked);
        ASSERT_NE (revert, nullptr);
        ASSERT_NE (erase, nullptr);
        EXPECT_EQ (revert->text, c.revert);
        EXPECT_EQ (revert->enabled, c.revertOn);
        EXPECT_EQ (erase->text, c.erase);
        EXPECT_EQ (erase->enabled, c.eraseOn);
    }
}

TEST (PresetMenu, StepsInMenuOrderAndWrapsBothWays)
{
    struct Case
    {
        const char* name;
        int kind;
        int factory;
        const char* current;
        bool withUsers;
        int direction;
        Step expected;
    };
    // The full series is 1:-1 2:1 2:2 2:0 3:0 3:1, and without user presets it ends at 2:0.
    // Forwards from "Small Hall", 2:2, the step crosses into Plates at 2:0. User presets are found
    // by name and kind, so the user's "Big Hall" is 3:0 and steps back to 2:0. A current preset
    // that is not in the series goes to the default whichever way is asked.
    const Case cases[] = {
        { "default forwards", 1, -1, "Default", true, 1, { 2, 1 } },
        { "default backwards to the last user preset", 1, -1, "Default", true, -1, { 3, 1 } },
        { "default backwards without users to the last factory preset in menu order",
          1,
          -1,
          "Default",
          false,
          -1,
          { 2, 0 } },
        { "last user forwards to the default", 3, -1, "Mine", true, 1, { 1, -1 } },
        { "last factory forwards without users to the default", 2, 0, "Bright Plate", false, 1, { 1, -1 } },
        { "across folders", 2, 2, "Small Hall", true, 1, { 2, 0 } },
        { "factory to default", 2, 1, "Big Hall", true, -1, { 1, -1 } },
        { "zero is forwards", 2, 1, "Big Hall", true, 0, { 2, 2 } },
        { "user named like a factory preset", 3, -1, "Big Hall", true, -1, { 2, 0 } },
        { "current in an invalid folder goes to the default", 2, 3, "Lost", true, 1, { 1, -1 } },
        { "current in an invalid folder goes to the default backwards too", 2, 3, "Lost", true, -1, { 1, -1 } },
        { "unknown user preset", 3, -1, "Gone", true, -1, { 1, -1 } },
        { "no current preset", 0, -1, "", true, 1, { 1, -1 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto in = library();
        // Emptying the list moves the wrap-around point from the last user preset to the last
        // factory preset.
        if (! c.withUsers)
            in.user.clear();
        in.currentKind = c.kind;
        in.currentFactory = c.factory;
        in.currentName = c.current;
        EXPECT_EQ (neighbour (in, c.direction), c.expected);
    }
}
} // namespace
