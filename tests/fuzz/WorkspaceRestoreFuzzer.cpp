#include "Require.h"
#include "plugin/ReverbProcessor.h"
#include "plugin/WorkspaceMigrations.h"
#include "tests/support/StateBlob.h"
#include "tests/support/TemporaryHome.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

// Restores every input as a state blob into one processor and holds it to what a restore promises: whatever the
// bytes, the parameters stay finite and in range in the parameter state and in every register, the audio stays
// finite, and a state saved after it restores to the same blob. An input that starts with the container's magic
// number goes in as it is (mutated blobs); any other is wrapped in the container as its XML text.
namespace
{
struct Bench
{
    Bench()
    {
        processor->settings->file->setValue ("mixLockButton", true);
        processor->settings->file->setValue ("wetOnlyButton", true);
        processor->setRateAndBufferSizeDetails (48000.0, kBlock);
        processor->prepareToPlay (48000.0, kBlock);
        processor->getStateInformation (baseline);
    }

    static constexpr int kBlock = 64;                  // enough to run every stage once per register
    const juce::ScopedJuceInitialiser_GUI juceRunning; // a message manager: restores land at once on this thread
    std::unique_ptr<reverb::ReverbProcessor> processor = std::make_unique<reverb::ReverbProcessor>();
    juce::MemoryBlock baseline; // the default state with empty registers
};

Bench& bench()
{
    static Bench instance;
    return instance;
}

void requireParametersInRange (reverb::ReverbProcessor& processor)
{
    const auto tree = processor.parameters.copyState();
    require (tree.hasType ("Reverb"));
    for (auto* parameter : processor.getParameters())
    {
        const auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto* raw = p != nullptr ? processor.parameters.getRawParameterValue (p->paramID) : nullptr;
        if (raw == nullptr)
            continue; // the bypass switch, outside the parameter state
        const auto& range = p->getNormalisableRange();
        const float value = raw->load();
        require (std::isfinite (value) && value >= range.start && value <= range.end);
        require (p->getValue() >= 0.0f && p->getValue() <= 1.0f);

        const auto stored = reverb::migrations::numberOf (tree.getChildWithProperty ("id", p->paramID)["value"]);
        require (stored && *stored >= range.start && *stored <= range.end);
    }
}

void requireFiniteAudio (reverb::ReverbProcessor& processor)
{
    juce::AudioBuffer<float> buffer (2, Bench::kBlock);
    juce::Random noise (1);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < Bench::kBlock; ++i)
            buffer.setSample (c, i, noise.nextFloat() - 0.5f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < Bench::kBlock; ++i)
            require (std::isfinite (buffer.getSample (c, i)));
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // The processor reads and writes settings and looks for demo loops under the home folder: use one of our own.
    // Made before the processor, it is removed after it at exit, once the processor has written its settings.
    static const testing_support::TemporaryHome home;
    if (! home.isReady())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& b = bench();
    auto& processor = *b.processor;
    processor.setStateInformation (b.baseline.getData(), static_cast<int> (b.baseline.getSize()));
    processor.reset();

    const bool isContainer = size >= 4 && juce::ByteOrder::littleEndianInt (data) == 0x21324356u;
    const auto blob = isContainer
                          ? juce::MemoryBlock (data, size)
                          : testing_support::xmlContainerOf (std::string (reinterpret_cast<const char*> (data), size));
    processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));

    // Every register that came with it, applied and played.
    auto& history = processor.workspace.history;
    for (int r = 0; r < history.config.registers; ++r)
    {
        history.switchTo ((history.active + 1) % history.config.registers);
        requireParametersInRange (processor);
        requireFiniteAudio (processor);
    }

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    juce::MemoryBlock again;
    processor.getStateInformation (again);
    require (again == saved);
    return 0;
}
