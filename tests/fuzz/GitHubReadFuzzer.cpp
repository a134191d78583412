#include "Require.h"
#include "appkit/Update.h"
#include "appkit/UpdateChecker.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Reads every input as a GitHub answer, in single mode when its first byte is even and in list mode otherwise:
// nothing deep overflows the parser's stack, a refusal carries nothing, and a read answer names a strict
// version without its letter and somewhere to get it.
namespace
{
using vendrel::appkit::UpdateChecker;

const UpdateChecker& checker (bool listMode)
{
    static const UpdateChecker single (
        []
        {
            UpdateChecker::Config config;
            config.repo = "owner/thing";
            config.currentVersion = "v0.1.4";
            return config;
        }());
    static const UpdateChecker list (
        []
        {
            UpdateChecker::Config config;
            config.repo = "owner/thing";
            config.tagPrefix = "app-";
            config.currentVersion = "v0.1.4";
            return config;
        }());
    return listMode ? list : single;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool listMode = (data[0] & 1) != 0;
    const auto body = juce::String::fromUTF8 (reinterpret_cast<const char*> (data + 1), (int) size - 1);
    const auto result = checker (listMode).readGitHub (body, listMode);
    if (result.ok)
    {
        require (vendrel::appkit::update::isStrictVersion (result.latest.toStdString()));
        require (! result.latest.startsWithIgnoreCase ("v"));
        require (result.url.isNotEmpty());
    }
    else
    {
        require (! result.newer && result.latest.isEmpty() && result.url.isEmpty() && result.notes.isEmpty());
    }
    return 0;
}
