/*
 * Brings older parameter trees to the current layout by editing them in place, without an undo
 * manager. One pass moves each legacy per-mode value to the parameter of the mode in effect; the
 * other strips the retired "level" entries. Both walk down the tree recursively and stop
 * descending at statescan::kMaxDepth, counting the root as depth 1. Stored numbers may be numeric
 * or text, so both forms go through the same strict conversion before use.
 */
#include "plugin/WorkspaceMigrations.h"

#include "plugin/StateScan.h"
#include "plugin/params/ParamTables.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace reverb::migrations
{
namespace
{
const juce::Identifier kParam ("PARAM");
const juce::Identifier kId ("id");
const juce::Identifier kValue ("value");
const juce::Identifier kPresetRef ("PresetRef");
const juce::Identifier kMode ("mode");
const juce::Identifier kLevel ("level");

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

juce::ValueTree childWithId (const juce::ValueTree& tree, const char* id)
{
    return tree.getChildWithProperty (kId, juce::String (id));
}

int modeOf (const juce::var& value)
{
    // An unreadable mode arrives as NaN, which leaves the choice of index to modeIndexOf.
    return params::modeIndexOf (numberOf (value).value_or (kNotANumber));
}

// A legacy value as the per-mode parameter takes it: limited to its range, its default when not a number.
double limitTo (const params::ModeRow& row, std::optional<double> value)
{
    return value ? juce::jlimit (row.min, row.max, *value) : row.defaultValue;
}
} // namespace

std::optional<double> numberOf (const juce::var& value)
{
    double n = kNotANumber;
    if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
    {
        n = static_cast<double> (value);
    }
    else if (value.isString())
    {
        // The whole trimmed text must be a number, whatever the locale: " 0.5 " gives 0.5, while
        // "0.5x" and "0,5" give nothing.
        const auto text = value.toString().trim().toStdString();
        const char* end = text.data() + text.size();
        const auto [stop, error] = std::from_chars (text.data(), end, n);
        if (error != std::errc() || stop != end)
            return std::nullopt;
    }
    // Catches the "inf" and "nan" that from_chars accepts, and the NaN still in place for a var of
    // another type.
    if (! std::isfinite (n))
        return std::nullopt;
    return n;
}

void removeChildrenIf (juce::ValueTree& tree, const std::function<bool (juce::ValueTree& child)>& drop)
{
    // Calls `drop` once for every child, last to first, even after one is marked, because the
    // callback may also edit the child it is given. It must not add or remove children of `tree`
    // itself, since the marks are kept by index.
    const int count = tree.getNumChildren();
    std::vector<bool> dropped (static_cast<size_t> (count));
    bool dropsAny = false;
    for (int i = count; --i >= 0;)
    {
        auto child = tree.getChild (i);
        dropped[static_cast<size_t> (i)] = drop (child);
        dropsAny = dropsAny || dropped[static_cast<size_t> (i)];
    }
    if (! dropsAny)
        return;

    // These handles keep the surviving nodes alive while the tree is emptied; with B dropped from
    // A, B, C, the tree ends as A, C.
    std::vector<juce::ValueTree> kept;
    for (int i = 0; i < count; ++i)
        if (! dropped[static_cast<size_t> (i)])
            kept.push_back (tree.getChild (i));
    tree.removeAllChildren (nullptr);
    for (const auto& child : kept)
        tree.appendChild (child, nullptr);
}

namespace
{
void givePerModeItsMode (juce::ValueTree& tree, int mode, int depth)
{
    const auto modeParam = childWithId (tree, "mode");
    // A mode found at this level replaces the inherited one, here and for everything below.
    if (modeParam.isValid() && modeParam.hasProperty (kValue))
        mode = modeOf (modeParam[kValue]);
    const int m = juce::jlimit (0, params::kModeCount - 1, mode);

    for (const auto& row : params::kPerMode)
    {
        const juce::Identifier legacyId (row.legacyId);

        auto legacy = childWithId (tree, row.legacyId);
        if (legacy.isValid() && legacy.hasType (kParam))
        {
            const auto& target = row.table[m];
            // A current parameter already present wins; the legacy one is removed either way.
            if (! childWithId (tree, target.id).isValid())
            {
                // A missing value takes the legacy default, while an unreadable one takes the
                // target's own default.
                const auto value = legacy.hasProperty (kValue) ? numberOf (legacy[kValue]) : row.legacyDefault;
                tree.appendChild (juce::ValueTree (kParam, { { kId, target.id }, { kValue, limitTo (target, value) } }),
                                  nullptr);
            }
            tree.removeChild (legacy, nullptr);
        }

        if (tree.hasType (kPresetRef) && tree.hasProperty (legacyId))
        {
            // The reference's own mode picks the target, as it may differ from the live mode
            // around it.
            const auto& target = row.table[tree.hasProperty (kMode) ? modeOf (tree[kMode]) : m];
            const juce::Identifier targetId (target.id);
            if (! tree.hasProperty (targetId))
                tree.setProperty (targetId, limitTo (target, numberOf (tree[legacyId])), nullptr);
            tree.removeProperty (legacyId, nullptr);
        }
    }

    if (depth < statescan::kMaxDepth)
        for (auto child : tree)
            if (! child.hasType (kParam))
                givePerModeItsMode (child, mode, depth + 1);
}

void dropRetired (juce::ValueTree& tree, int depth)
{
    removeChildrenIf (tree,
                      [depth] (juce::ValueTree& child)
                      {
                          // A PresetRef holds the level as a property, so it loses that but stays,
                          // and its children are not visited.
                          if (child.hasType (kPresetRef))
                              child.removeProperty (kLevel, nullptr);
                          else if (child.hasType (kParam) && child[kId].toString() == "level")
                              return true;
                          else if (depth < statescan::kMaxDepth)
                              dropRetired (child, depth + 1);
                          return false;
                      });
}
} // namespace

void givePerModeItsMode (juce::ValueTree& tree, int mode)
{
    givePerModeItsMode (tree, mode, 1);
}

void dropRetired (juce::ValueTree& tree)
{
    dropRetired (tree, 1);
}
} // namespace reverb::migrations
