#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own step of the message loop on Linux: dispatches one pending message, or returns false.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace testing_support
{
/** Delivers every message already posted to the message thread (posted restores, asynchronous value
    notifications, async calls). Header-only: only JUCE test binaries use it. */
inline void pumpMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}
} // namespace testing_support
