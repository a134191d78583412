#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A new reverb processor; the caller owns it. Set the wrapper type first
    (juce::AudioProcessor::setTypeOfNextNewPlugin) when it matters. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();
