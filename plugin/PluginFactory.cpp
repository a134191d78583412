/*
 * Defines the plug-in entry point, which heap-allocates one ReverbProcessor per call.
 */
#include "plugin/PluginFactory.h"

#include "plugin/ReverbProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new reverb::ReverbProcessor();
}
