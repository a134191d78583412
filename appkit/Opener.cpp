#include "appkit/Opener.h"

#include "appkit/Update.h"

#include <cerrno>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace vendrel::appkit
{
namespace
{
bool startDetached (const juce::StringArray& command)
{
    if (command.isEmpty())
        return false;

    std::vector<std::string> arguments;
    for (const auto& argument : command)
        arguments.push_back (argument.toStdString());
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back (argument.data());
    argv.push_back (nullptr);

    // The middle process spawns the program and exits at once, so the program is adopted by init and
    // nobody has to wait for the browser; its exit status says whether the program started.
    const pid_t middle = fork();
    if (middle < 0)
        return false;
    if (middle == 0)
    {
        pid_t program = 0;
        _exit (posix_spawnp (&program, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? 0 : 1);
    }

    int status = 0;
    while (waitpid (middle, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

Launcher& launcher()
{
    static Launcher current = startDetached;
    return current;
}

// Nothing else is logged; this line is the only trace a user has when links and folders stay shut.
bool startOpener (const juce::String& target)
{
    if (launcher() && launcher() (juce::StringArray ("xdg-open", target)))
        return true;
    std::fprintf (stderr, "Could not start xdg-open for %s\n", target.toRawUTF8());
    return false;
}

bool isOpenableLink (const juce::String& text)
{
    const auto bytes = text.toStdString();
    if (bytes.rfind ("https://", 0) != 0 || bytes.size() <= 8)
        return false;
    for (const char c : bytes)
        if (! update::isPageChar (c))
            return false;
    return true;
}
} // namespace

bool openLink (const juce::URL& link)
{
    const auto text = link.toString (true);
    return isOpenableLink (text) && startOpener (text);
}

bool openFolder (const juce::File& folder)
{
    return folder.isDirectory() && startOpener (folder.getFullPathName());
}

Launcher setLauncher (Launcher replacement)
{
    return std::exchange (launcher(), std::move (replacement));
}
} // namespace vendrel::appkit
