#include "plugin/WorkspaceFiles.h"

#include "plugin/preset/Preset.h"

#include <string_view>
#include <variant>

namespace reverb::presetfiles
{
juce::File fileFor (const juce::File& folder, const juce::String& name)
{
    const auto fileName = juce::File::createLegalFileName (name) + ".reverb";
    if (fileName == ".reverb")
        return {};

    // Not getChildFile: it reads a leading "~" as the home folder and leading dots as parent folders.
    const juce::File file (folder.getFullPathName() + juce::File::getSeparatorString() + fileName);
    if (file.getParentDirectory() != folder || file.getFileName() != fileName)
        return {};
    return file;
}

juce::String ownerOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (juce::FileInputStream in (file); in.openedOk())
        in.readIntoMemoryBlock (bytes, kReadLimit);
    const auto read = preset::read (std::string_view (static_cast<const char*> (bytes.getData()), bytes.getSize()),
                                    preset::Kind::User);
    if (const auto* values = std::get_if<preset::Values> (&read))
    {
        const auto stored = juce::String::fromUTF8 (values->name.data(), static_cast<int> (values->name.size()));
        if (stored.isNotEmpty() && juce::File::createLegalFileName (stored) + ".reverb" == file.getFileName())
            return stored;
    }
    return file.getFileNameWithoutExtension();
}
} // namespace reverb::presetfiles
