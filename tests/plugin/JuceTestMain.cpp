#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Runs the JUCE test binaries headless with a message manager, in a home folder of their own: HOME and
// XDG_CONFIG_HOME point into a fresh temporary folder before anything reads them, and it goes at exit.
int main (int argc, char** argv)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "reverb-tests-XXXXXX").string();
    if (mkdtemp (pattern.data()) == nullptr)
        return 2;
    const std::filesystem::path home (pattern);
    setenv ("HOME", home.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juceRunning;
        testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }

    std::error_code ignored;
    std::filesystem::remove_all (home, ignored);
    return result;
}
