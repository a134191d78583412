#pragma once

#include "plugin/params/ParamTables.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace reverb::params
{
/** The 27 parameters of the parameter state, in the order a host lists them. */
juce::AudioProcessorValueTreeState::ParameterLayout layout();

/** A new bypass switch; it is not part of the parameter state, the processor adds it after it. */
std::unique_ptr<juce::AudioParameterBool> makeBypass();

/** The normalised value a typed text asks of a parameter, by the parameter's own text rule; none when the text
    holds no value for it: no number (blank, "abc", "-", "nan") or a unit of another quantity ("2k" for a time,
    "3 s" for a percentage) for a continuous parameter, none of its own names for a choice or a switch. Message
    thread. */
std::optional<float> typedValue (const juce::RangedAudioParameter& parameter, const juce::String& text);

/** Cached pointers to the parameter state's raw values, from which a complete ChainParams is read without
    locks or allocation, on any thread. The pointers own nothing and live as long as the parameter state. */
struct Raw
{
    std::atomic<float>* values[kFieldCount]{}; // per kFields row; null where no parameter has the id
    std::atomic<float>* decays[kModeCount]{};
    std::atomic<float>* tones[kModeCount]{};

    /** Takes every pointer from the state; an id the state does not know stays null. Message thread. */
    void bind (juce::AudioProcessorValueTreeState& state);

    /** The current settings with the current mode's decay and tone: always complete and finite. */
    ChainParams read() const noexcept;
};

/** The change-gesture guard through which a control writes its parameter. Nested begins reach the host
    and the hook once; destroying or reassigning a handle closes a gesture it left open. Message thread. */
class Handle
{
public:
    using Hook = std::function<void (bool isBegin, const juce::String& parameterName)>;

    Handle() = default;
    Handle (juce::RangedAudioParameter* parameter, Hook hook);
    ~Handle();

    Handle (Handle&& other) noexcept;
    Handle& operator= (Handle&& other) noexcept;
    Handle (const Handle&) = delete;
    Handle& operator= (const Handle&) = delete;

    /** Opens a gesture: on the first level, the hook (with the name) and then the host. */
    void begin();

    /** Closes one level; on the last, the host and then the hook (with an empty text). Idle: nothing. */
    void end();

    juce::RangedAudioParameter* param = nullptr;
    Hook onGesture;
    int depth = 0;

private:
    void closeOpenGesture();
};
} // namespace reverb::params
