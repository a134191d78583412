#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Runs the JUCE test binaries headless with a message manager, in a home folder of their own.
int main (int argc, char** argv)
{
    const testing_support::TemporaryHome home;
    if (! home.isReady())
        return 2;

    const juce::ScopedJuceInitialiser_GUI juceRunning;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
