#pragma once

#include <juce_core/juce_core.h>

namespace reverb::presetfiles
{
/** The file of the user preset `name` in `folder`: the legalised name with ".reverb", built inside the folder and
    never outside it (a name such as "~x" or ".." stays a plain file name there). An invalid File when the name
    leaves nothing to name a file with. */
juce::File fileFor (const juce::File& folder, const juce::String& name);

/** The preset a file belongs to: the name it holds when that name legalises to this very file (the preset saved
    it), else the file's own name (a file renamed by hand, or one that does not read). Names that legalise to the
    same file must not replace each other's file. */
juce::String ownerOf (const juce::File& file);

/** The most bytes read from a preset file: one more than the preset reader takes, so that a longer file fails
    in the reader instead of being read in part. */
constexpr int kReadLimit = 1048577;
} // namespace reverb::presetfiles
