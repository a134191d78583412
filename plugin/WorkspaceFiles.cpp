#include "plugin/WorkspaceFiles.h"

#include "plugin/preset/Preset.h"

#include <cstring>
#include <string_view>
#include <variant>

namespace reverb::presetfiles
{
namespace
{
constexpr int kMaxFileNameChars = 128;    // where juce::File::createLegalFileName cuts a name
constexpr size_t kMaxFileNameBytes = 255; // a file name's limit on the file systems we run on

juce::String fileNameOf (const juce::String& name)
{
    return juce::File::createLegalFileName (fitted (name)) + kExtension;
}
} // namespace

juce::String fitted (const juce::String& name)
{
    // Counts what each character leaves in the legal file name: the illegal ones leave nothing.
    const auto spareBytes = kMaxFileNameBytes - std::strlen (kExtension) - std::strlen (kSavingSuffix);
    int chars = 0;
    size_t bytes = 0;
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        if (juce::File::createLegalFileName (juce::String::charToString (*p)).isEmpty())
            continue;
        bytes += juce::CharPointer_UTF8::getBytesRequiredFor (*p);
        if (++chars > kMaxFileNameChars || bytes > spareBytes)
            return juce::String (name.getCharPointer(), p);
    }
    return name;
}

juce::File fileFor (const juce::File& folder, const juce::String& name)
{
    const auto fileName = fileNameOf (name);
    if (fileName == kExtension)
        return {};

    // Not getChildFile: it reads a leading "~" as the home folder and leading dots as parent folders.
    const juce::File file (folder.getFullPathName() + juce::File::getSeparatorString() + fileName);
    if (file.getParentDirectory() != folder || file.getFileName() != fileName)
        return {};
    return file;
}

bool writeWhole (const juce::File& file, const std::string& text)
{
    juce::FileOutputStream out (file);
    if (! out.openedOk() || ! out.setPosition (0) || out.truncate().failed() || ! out.write (text.data(), text.size()))
        return false;
    out.flush();
    return out.getStatus().wasOk();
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
        if (stored.isNotEmpty() && fileNameOf (stored) == file.getFileName())
            return stored;
    }
    return file.getFileNameWithoutExtension();
}
} // namespace reverb::presetfiles
