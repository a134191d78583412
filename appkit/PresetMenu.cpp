/*
 * Describes a preset menu as plain data and steps through the same presets in the same sequence.
 * layout() builds the rows, order() flattens the presets into steps, and neighbour() finds the
 * current preset among those steps and moves by one. They share the coding of currentKind: 0 for
 * nothing loaded, 1 for the default, 2 for factory, 3 for user. A change to the grouping in
 * layout() needs the same change in order(), or stepping will no longer follow the menu.
 */
#include "appkit/PresetMenu.h"

namespace vendrel::appkit::presetmenu
{
namespace
{
Item entryOf (std::string text, int id, bool enabled = true, bool ticked = false)
{
    return { Item::entry, std::move (text), id, enabled, ticked, {} };
}

Item itemOf (int kind, std::string text = {})
{
    return { kind, std::move (text), 0, true, false, {} };
}

Item submenuOf (std::string text, std::vector<Item> children)
{
    auto menu = itemOf (Item::submenu, std::move (text));
    // A ticked child ticks its submenu too. This has to read the children before they are moved
    // away below.
    for (const auto& child : children)
        menu.ticked = menu.ticked || child.ticked;
    menu.children = std::move (children);
    return menu;
}

// "Revert to "Name"" while a preset is loaded, the bare word without one.
std::string naming (const std::string& prefix, const std::string& bare, const Input& input)
{
    return input.currentKind != 0 ? prefix + " \"" + input.currentName + "\"" : bare;
}

bool isUserName (const Input& input, const std::string& name)
{
    for (const auto& u : input.user)
        if (u == name)
            return true;
    return false;
}
} // namespace

std::vector<Item> layout (const Input& input)
{
    std::vector<Item> items;
    if (! input.title.empty())
        items.push_back (itemOf (Item::header, input.title));

    items.push_back (entryOf (input.defaultLabel, kDefaultId, true, input.currentKind == 1));
    items.push_back (itemOf (Item::separator));
    items.push_back (itemOf (Item::header, "Factory"));

    for (size_t c = 0; c < input.categories.size(); ++c)
    {
        std::vector<Item> presets;
        for (size_t j = 0; j < input.factory.size(); ++j)
        {
            // The first member is an index into categories; a preset whose index matches none
            // appears neither here nor in order().
            if (input.factory[j].first != static_cast<int> (c))
                continue;
            const auto index = static_cast<int> (j);
            // The id counts through the whole factory list, not within the category. With
            // categories 0, 1, 0 for three presets, the first submenu holds offsets 0 and 2, the
            // second offset 1.
            presets.push_back (entryOf (input.factory[j].second, kFactoryBase + index, true,
                                        input.currentKind == 2 && index == input.currentFactory));
        }
        items.push_back (submenuOf (input.categories[c], std::move (presets)));
    }
    if (input.categories.empty())
        items.push_back (entryOf ("(none yet)", kPlaceholderId, false));

    items.push_back (itemOf (Item::separator));

    std::vector<Item> users;
    // Ids follow list positions while the tick follows the name, so an id is only meaningful with
    // the list it was built from.
    for (size_t k = 0; k < input.user.size(); ++k)
        users.push_back (entryOf (input.user[k], kUserBase + static_cast<int> (k), true,
                                  input.currentKind == 3 && input.user[k] == input.currentName));
    if (users.empty())
        users.push_back (entryOf ("(none saved yet)", kPlaceholderId, false));
    items.push_back (submenuOf ("User", std::move (users)));

    items.push_back (itemOf (Item::separator));
    items.push_back (
        entryOf (naming ("Revert to", "Revert", input), kRevertId, input.currentKind != 0 && input.edited));
    items.push_back (entryOf ("Save as...", kSaveAsId));
    // The kind is checked as well as the name, so a factory preset that shares a user preset's
    // name does not enable this.
    items.push_back (entryOf (naming ("Delete", "Delete", input), kDeleteId,
                              input.currentKind == 3 && isUserName (input, input.currentName)));
    items.push_back (entryOf ("Show the presets folder", kShowFolderId));
    return items;
}

std::vector<Step> order (const Input& input)
{
    // The default is always present, so the list is never empty and neighbour() never divides by
    // zero.
    std::vector<Step> steps{ { 1, -1 } };
    for (size_t c = 0; c < input.categories.size(); ++c)
        for (size_t j = 0; j < input.factory.size(); ++j)
            if (input.factory[j].first == static_cast<int> (c))
                steps.push_back ({ 2, static_cast<int> (j) });
    for (size_t k = 0; k < input.user.size(); ++k)
        steps.push_back ({ 3, static_cast<int> (k) });
    return steps;
}

Step neighbour (const Input& input, int direction)
{
    const auto steps = order (input);
    const auto n = static_cast<int> (steps.size());

    const auto isCurrent = [&input] (const Step& s)
    {
        if (s.kind != input.currentKind)
            return false;
        switch (s.kind)
        {
            case 1:
                return true;
            case 2:
                return s.index == input.currentFactory;
            case 3:
                return input.user[static_cast<size_t> (s.index)] == input.currentName;
            default:
                return false;
        }
    };

    for (int e = 0; e < n; ++e)
    {
        if (! isCurrent (steps[static_cast<size_t> (e)]))
            continue;
        const int d = direction < 0 ? -1 : 1;
        // Adding n keeps the index from going negative: with four steps, going back from 0 gives
        // -1, then 3, the last step.
        return steps[static_cast<size_t> (((e + d) % n + n) % n)];
    }
    // Reached when nothing is loaded or the current preset is not in the lists; either direction
    // then leads to the default.
    return { 1, -1 };
}
} // namespace vendrel::appkit::presetmenu
