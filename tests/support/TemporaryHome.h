#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testing_support
{
/** Points HOME and XDG_CONFIG_HOME into a fresh temporary folder for as long as it lives, and removes the
    folder after: settings, presets and loops written meanwhile never touch the user's. Make it before anything
    reads either variable. Header-only: the test and bench mains use it. */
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
