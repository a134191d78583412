#pragma once

#include "plugin/Paths.h"
#include "plugin/ReverbProcessor.h"
#include "tests/support/MessagePump.h"

#include <memory>

namespace reverb::test
{
/** A processor and its Workspace, with parameters set and read in their own units. */
struct StateRig
{
    StateRig() { allow (false, false); }

    void set (const char* id, float plain)
    {
        auto* p = processor->parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    float get (const char* id) const
    {
        const auto* p = processor->parameters.getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    }

    juce::MemoryBlock save()
    {
        juce::MemoryBlock blob;
        processor->getStateInformation (blob);
        return blob;
    }

    void restore (const juce::MemoryBlock& blob)
    {
        processor->setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    }

    /** The options menu's switches, in the product settings every processor shares. */
    void allow (bool mixLock, bool wetOnly)
    {
        processor->settings->file->setValue ("mixLockButton", mixLock);
        processor->settings->file->setValue ("wetOnlyButton", wetOnly);
    }

    std::unique_ptr<ReverbProcessor> processor = std::make_unique<ReverbProcessor>();
    Workspace& workspace = processor->workspace;
};

/** An empty user presets folder. */
inline juce::File freshPresetsFolder()
{
    const auto folder = paths::presetsFolder();
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}
} // namespace reverb::test
