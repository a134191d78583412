#include "plugin/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace reverb::paths
{
namespace
{
// Sets or unsets one environment variable for a scope.
class ScopedEnv
{
public:
    ScopedEnv (const char* variableName, const char* value) : name (variableName)
    {
        if (const char* old = std::getenv (name))
            previous = old;
        if (value != nullptr)
            setenv (name, value, 1);
        else
            unsetenv (name);
    }

    ~ScopedEnv()
    {
        if (previous)
            setenv (name, previous->c_str(), 1);
        else
            unsetenv (name);
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

juce::File home()
{
    return juce::File (std::getenv ("HOME"));
}
} // namespace

TEST (Paths, FollowXdgConfigHome)
{
    const auto config = home().getChildFile ("elsewhere");
    const ScopedEnv env ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8());
    EXPECT_EQ (applicationSupport(), config);
    EXPECT_EQ (hostSettingsFile(), config.getChildFile ("Reverb.settings"));
    EXPECT_EQ (productSettingsFile(), config.getChildFile ("Pelloway/Reverb/Reverb.settings"));
    EXPECT_EQ (presetsFolder(), config.getChildFile ("Pelloway/Reverb/Presets"));
}

TEST (Paths, FallBackToDotConfigInHomeWithoutAnAbsoluteXdgConfigHome)
{
    {
        const ScopedEnv env ("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ (applicationSupport(), home().getChildFile (".config"));
    }
    {
        const ScopedEnv env ("XDG_CONFIG_HOME", "relative/config");
        EXPECT_EQ (applicationSupport(), home().getChildFile (".config"));
    }
    {
        const ScopedEnv env ("XDG_CONFIG_HOME", "");
        EXPECT_EQ (productFolder(), home().getChildFile (".config/Pelloway/Reverb"));
    }
}
} // namespace reverb::paths
