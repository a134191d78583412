#include "tests/support/TemporaryHome.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

// Runs the JUCE benches with a message manager, in a home folder of their own: an editor that is resized
// saves its size in the product settings, which must not be the user's.
int main (int argc, char** argv)
{
    const testing_support::TemporaryHome home;
    if (! home.isReady())
        return 2;

    const juce::ScopedJuceInitialiser_GUI juceRunning;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
