#pragma once

#include <string>
#include <utility>
#include <vector>

// The preset menu as plain values: what the owner knows of its presets goes in, the menu entries and the
// stepping order come out. No widget and no state, so the menu and the arrows can never disagree.
namespace vendrel::appkit::presetmenu
{
/** The presets and the identity of the loaded one, filled by the owner. */
struct Input
{
    std::vector<std::string> categories;              // factory folders, in menu order
    std::vector<std::pair<int, std::string>> factory; // (folder index, name); the position is the factory index
    std::vector<std::string> user;                    // user preset names, in menu order
    int currentKind = 0;                              // 0 none, 1 default, 2 factory, 3 user
    int currentFactory = -1;                          // factory index when currentKind is 2
    std::string currentName;                          // names a current user preset; the header's label
    bool edited = false;                              // the current preset has unsaved changes
    std::string title;                                // optional heading at the top of the menu
    std::string defaultLabel = "Default";             // text of the default-preset entry
    std::string secondary;                            // dim prefix before factory and user names in the header
};

/** A preset to load: kind 1 default (index -1), 2 factory, 3 user, with the index into its list. */
struct Step
{
    int kind = 1;
    int index = -1;

    bool operator== (const Step& other) const { return kind == other.kind && index == other.index; }
};

// The menu's ids; headers, submenus and separators have 0.
constexpr int kDefaultId = 1;
constexpr int kSaveAsId = 2;
constexpr int kDeleteId = 3;
constexpr int kShowFolderId = 4;
constexpr int kRevertId = 5;
constexpr int kFactoryBase = 100;  // + the factory index
constexpr int kUserBase = 100000;  // + the user index
constexpr int kPlaceholderId = -1; // a disabled entry that stands for an empty list

/** One menu entry. */
struct Item
{
    enum Kind : int
    {
        entry = 0,
        submenu = 1,
        separator = 2,
        header = 3,
    };

    int kind = entry;
    std::string text;
    int id = 0;
    bool enabled = true;
    bool ticked = false;
    std::vector<Item> children; // for a submenu
};

/** The menu's entries, top to bottom. */
std::vector<Item> layout (const Input& input);

/** Every preset in menu order, the default first: the order the arrows step through. */
std::vector<Step> order (const Input& input);

/** The preset after the current one (direction >= 0) or before it (direction < 0), wrapping round; the default
    when the current preset is not in the order. */
Step neighbour (const Input& input, int direction);
} // namespace vendrel::appkit::presetmenu
