#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace reverb::presetfiles
{
constexpr const char* kExtension = ".reverb";
constexpr const char* kSavingSuffix = ".saving"; // of the file a save writes beside the preset's, then renames

/** The name the list shows for the file of `name`: without the characters a file name can't hold (those that
    juce::File::createLegalFileName drops), cut at a character boundary where its file name would pass 128
    characters or, as the file a save writes first, a file system's 255 bytes. A name that fits stays whole. */
juce::String listedName (const juce::String& name);

/** The name a save gives a preset typed as `typed`, in its file, the list and the loaded identity: its listed name
    without leading dots, which would hide the file, and without surrounding white space. Empty when nothing is
    left, which refuses the save as a blank name does. */
juce::String savedName (const juce::String& typed);

/** The file of the user preset `name` in `folder`: its listed name with ".reverb", built inside the
    folder and never outside it (a name such as "~x" or ".." stays a plain file name there). An invalid File when
    the name leaves nothing to name a file with. */
juce::File fileFor (const juce::File& folder, const juce::String& name);

/** Writes the text as the file's whole content, creating the file or replacing what it held, with no other file
    on the way (juce::File::replaceWithData writes a temporary file of a longer name first). False when any of it
    failed. */
bool writeWhole (const juce::File& file, const std::string& text);

/** The most bytes read from a preset file: one more than the preset reader takes, so that a longer file fails
    in the reader instead of being read in part. */
constexpr int kReadLimit = 1048577;
} // namespace reverb::presetfiles
