#include "plugin/Paths.h"

#include <cstdlib>

namespace reverb::paths
{
// JUCE's special location reads only ~/.config/user-dirs.dirs, so $XDG_CONFIG_HOME is honoured here
// (an empty or relative value is ignored, as the XDG rules ask).
juce::File applicationSupport()
{
    if (const char* configHome = std::getenv ("XDG_CONFIG_HOME"))
        if (juce::File::isAbsolutePath (configHome))
            return juce::File (configHome);
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

// JUCE's properties-file defaults would put these under the home folder on Linux: every path is built here.
juce::File hostSettingsFile()
{
    return applicationSupport().getChildFile ("Reverb.settings");
}

juce::File productFolder()
{
    return applicationSupport().getChildFile ("Pelloway").getChildFile ("Reverb");
}

juce::File productSettingsFile()
{
    return productFolder().getChildFile ("Reverb.settings");
}

juce::File presetsFolder()
{
    return productFolder().getChildFile ("Presets");
}
} // namespace reverb::paths
