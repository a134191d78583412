#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own step of the message loop on Linux: dispatches one pending message, or returns false.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace reverb::testing
{
/** Delivers every message already posted (asynchronous value notifications, async calls). */
inline void pumpMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}
} // namespace reverb::testing
