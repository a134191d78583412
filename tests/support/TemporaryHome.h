#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support
{
/** Points HOME and XDG_CONFIG_HOME into a fresh temporary folder for as long as it lives, and removes the
    folder after: settings, presets and loops written meanwhile never touch the user's. An xdg-open that does
    nothing comes first on PATH, so that no link or folder a test opens reaches the user's browser or file
    manager. Make it before anything reads these variables. Header-only: the test and bench mains use it. */
class TemporaryHome
{
public:
    TemporaryHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "reverb-tests-XXXXXX").string();
        if (mkdtemp (pattern.data()) == nullptr)
            return;
        folder = pattern;
        setenv ("HOME", folder.c_str(), 1);
        setenv ("XDG_CONFIG_HOME", (folder / ".config").c_str(), 1);

        const auto programs = folder / "bin";
        std::filesystem::create_directory (programs);
        std::ofstream (programs / "xdg-open") << "#!/bin/sh\nexit 0\n";
        std::filesystem::permissions (programs / "xdg-open", std::filesystem::perms::owner_all);
        const char* path = std::getenv ("PATH");
        setenv ("PATH", (programs.string() + (path != nullptr ? ":" + std::string (path) : "")).c_str(), 1);
    }

    ~TemporaryHome()
    {
        std::error_code ignored;
        if (! folder.empty())
            std::filesystem::remove_all (folder, ignored);
    }

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

    /** Whether the folder could be made; when not, the variables are left as they were. */
    bool isReady() const { return ! folder.empty(); }

private:
    std::filesystem::path folder;
};
} // namespace testing_support
