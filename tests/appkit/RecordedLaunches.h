#pragma once

#include "appkit/Opener.h"

#include <vector>

namespace vendrel::appkit::test
{
/** Records what would run instead of starting a browser or a file manager, for as long as it lives. */
struct RecordedLaunches
{
    RecordedLaunches()
        : previous (setLauncher (
            [this] (const juce::StringArray& command)
            {
                commands.push_back (command);
                return true;
            }))
    {
    }
    ~RecordedLaunches() { setLauncher (std::move (previous)); }

    /** The links or folders opened, in order. */
    juce::StringArray opened() const
    {
        juce::StringArray targets;
        for (const auto& command : commands)
            targets.add (command[1]);
        return targets;
    }

    std::vector<juce::StringArray> commands;
    Launcher previous;
};
} // namespace vendrel::appkit::test
