#include "plugin/WorkspaceFiles.h"

#include <cstring>

namespace reverb::presetfiles
{
namespace
{
constexpr int kMaxFileNameChars = 128;    // where juce::File::createLegalFileName cuts a name
constexpr size_t kMaxFileNameBytes = 255; // a file name's limit on the file systems we run on

bool isLegal (juce::juce_wchar c)
{
    return juce::File::createLegalFileName (juce::String::charToString (c)).isNotEmpty();
}

juce::String fitted (const juce::String& name)
{
    // Counts what each character leaves in the legal file name: the illegal ones leave nothing.
    const auto spareBytes = kMaxFileNameBytes - std::strlen (kExtension) - std::strlen (kSavingSuffix);
    int chars = 0;
    size_t bytes = 0;
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        if (! isLegal (*p))
            continue;
        bytes += juce::CharPointer_UTF8::getBytesRequiredFor (*p);
        if (++chars > kMaxFileNameChars || bytes > spareBytes)
            return juce::String (name.getCharPointer(), p);
    }
    return name;
}
} // namespace

juce::String listedName (const juce::String& name)
{
    return juce::File::createLegalFileName (fitted (name));
}

juce::String savedName (const juce::String& typed)
{
    auto p = typed.getCharPointer();
    // Spaces and dropped characters go with the dots before them, so that "  ../../x" leaves "x".
    while (! p.isEmpty() && (*p == '.' || juce::CharacterFunctions::isWhitespace (*p) || ! isLegal (*p)))
        ++p;
    return listedName (juce::String (p)).trimEnd();
}

juce::File fileFor (const juce::File& folder, const juce::String& name)
{
    const auto fileName = listedName (name) + kExtension;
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
} // namespace reverb::presetfiles
