#pragma once

#include <juce_events/juce_events.h>

#include <chrono>
#include <thread>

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

/** Pumps the message loop until the condition holds, for what another process (the X server, a device)
    delivers in its own time; false when it never did within a minute. The bound only ends a test that hangs:
    a loaded machine can take seconds to schedule a worker thread. */
template <typename Condition>
bool pumpUntil (Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        pumpMessages();
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return true;
}
} // namespace testing_support
