#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace reverb::presetfiles
{
constexpr const char* kExtension = ".reverb";
constexpr const char* kSavingSuffix = ".saving"; // of the file a save writes beside the preset's, then renames

/** The name a preset is saved and known under: `name` cut, at a character boundary, where its file name would pass
    128 characters or, as the file a save writes first, a file system's 255 bytes. A name that fits stays whole. */
juce::String fitted (const juce::String& name);

/** The file of the user preset `name` in `folder`: the legalised fitted name with ".reverb", built inside the
    folder and never outside it (a name such as "~x" or ".." stays a plain file name there). An invalid File when
    the name leaves nothing to name a file with. */
juce::File fileFor (const juce::File& folder, const juce::String& name);

/** The preset a file belongs to: the name it holds when that name legalises to this very file (the preset saved
    it), else the file's own name (a file renamed by hand, or one that does not read). Names that legalise to the
    same file must not replace each other's file. */
juce::String ownerOf (const juce::File& file);

/** Writes the text as the file's whole content, creating the file or replacing what it held, with no other file
    on the way (juce::File::replaceWithData writes a temporary file of a longer name first). False when any of it
    failed. */
bool writeWhole (const juce::File& file, const std::string& text);

/** The most bytes read from a preset file: one more than the preset reader takes, so that a longer file fails
    in the reader instead of being read in part. */
constexpr int kReadLimit = 1048577;
} // namespace reverb::presetfiles
