#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace reverb
{
/** The product's settings file. Hold it through a juce::SharedResourcePointer: the holders share one
    instance, and the file is written when the last holder lets go. Message thread. */
struct Settings
{
    Settings();

    std::unique_ptr<juce::PropertiesFile> file;
};
} // namespace reverb
