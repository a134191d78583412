#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testing_support
{
/** Records what a host would see of some parameters while it lives: the gesture begins and ends and the
    values (normalised) per parameter, and the calls of a gesture hook handed out by hook(). Header-only:
    only JUCE test binaries use it. Message thread. */
struct GestureLog final : juce::AudioProcessorParameter::Listener
{
    /** What one parameter saw. */
    struct Record
    {
        int begins = 0;
        int ends = 0;
        std::vector<float> values;    // in arrival order
        int valuesOutsideGesture = 0; // values that arrived while no gesture was open
    };

    explicit GestureLog (std::initializer_list<juce::RangedAudioParameter*> parameters) : watched (parameters)
    {
        for (auto* p : watched)
            p->addListener (this);
    }

    ~GestureLog() override
    {
        for (auto* p : watched)
            p->removeListener (this);
    }

    GestureLog (const GestureLog&) = delete;
    GestureLog& operator= (const GestureLog&) = delete;

    void parameterValueChanged (int index, float value) override
    {
        auto& record = of (index);
        record.values.push_back (value);
        if (record.begins == record.ends)
            ++record.valuesOutsideGesture;
    }

    void parameterGestureChanged (int index, bool starting) override
    {
        calls.push_back (starting ? "host+" : "host-");
        auto& record = of (index);
        ++(starting ? record.begins : record.ends);
    }

    /** A gesture hook that records "hook+" and the parameter's name, or "hook-". */
    std::function<void (bool, const juce::String&)> hook()
    {
        return [this] (bool isBegin, const juce::String& name)
        { calls.push_back ((isBegin ? "hook+" : "hook-") + name.toStdString()); };
    }

    /** The record of a watched parameter by id (empty for one that saw nothing). */
    const Record& operator[] (const juce::String& id) { return records[id.toStdString()]; }

    /** Whether the parameter saw exactly one complete gesture, every value inside it. */
    bool oneGesture (const juce::String& id)
    {
        const auto& record = (*this)[id];
        return record.begins == 1 && record.ends == 1 && record.valuesOutsideGesture == 0;
    }

    /** Forgets everything recorded so far. */
    void clear()
    {
        calls.clear();
        records.clear();
    }

    std::vector<juce::RangedAudioParameter*> watched;
    std::vector<std::string> calls; // gesture begins and ends, and hook calls, in order

private:
    Record& of (int index)
    {
        for (auto* p : watched)
            if (p->getParameterIndex() == index)
                return records[p->getParameterID().toStdString()];
        return records[std::to_string (index)];
    }

    std::map<std::string, Record> records;
};
} // namespace testing_support
