/*
 * Checks where the plug-in looks for its folders and settings files by overriding XDG_CONFIG_HOME
 * and comparing the results with paths built from HOME. Each override is a ScopedEnv in its own
 * scope, so the fallback cases do not mix.
 */
#include "plugin/Paths.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace reverb::paths
{
namespace
{
using testing_support::ScopedEnv;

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
        // A relative value counts as if the variable were not set: the result is .config under
        // HOME, not a folder below the working directory.
        const ScopedEnv env ("XDG_CONFIG_HOME", "relative/config");
        EXPECT_EQ (applicationSupport(), home().getChildFile (".config"));
    }
    {
        const ScopedEnv env ("XDG_CONFIG_HOME", "");
        EXPECT_EQ (productFolder(), home().getChildFile (".config/Pelloway/Reverb"));
    }
}
} // namespace reverb::paths
