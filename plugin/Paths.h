#pragma once

#include <juce_core/juce_core.h>

namespace reverb::paths
{
/** The user's settings folder: $XDG_CONFIG_HOME when it is an absolute path, else ~/.config. */
juce::File applicationSupport();

/** The standalone host's settings file, directly in the settings folder. */
juce::File hostSettingsFile();

/** The maker's folder for this product, "Pelloway/Reverb" in the settings folder. */
juce::File productFolder();

/** The product's own settings file, shared by the processor, the editor and the input picker. */
juce::File productSettingsFile();

/** The user presets folder. */
juce::File presetsFolder();
} // namespace reverb::paths
