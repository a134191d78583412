#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <optional>

namespace reverb::migrations
{
/** A tree property as a number: numbers and bools as they are, a text only when the whole of it is one number
    (restored trees come from XML, where every property is a text). Nothing when it is not finite. */
std::optional<double> numberOf (const juce::var& value);

/** Removes the children that `drop` picks, asked from the last child to the first. In one pass: removing them one
    by one would shift the later children each time, in time growing with the square of their number. */
void removeChildrenIf (juce::ValueTree& tree, const std::function<bool (juce::ValueTree& child)>& drop);

/** Older states held one decay and one tone for all modes. Moves each into the per-mode parameter of the mode
    that its parameter tree (or a PresetRef) records, at any depth, unless that parameter is already there;
    `mode` is the mode index to assume where a tree records none. Trees below the deepest nesting a restore
    takes are left as they are. */
void givePerModeItsMode (juce::ValueTree& tree, int mode);

/** Removes the retired "level" parameter and the "level" value of preset references, at any depth down to the
    deepest nesting a restore takes. */
void dropRetired (juce::ValueTree& tree);
} // namespace reverb::migrations
