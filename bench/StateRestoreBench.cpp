#include "plugin/Params.h"
#include "plugin/Workspace.h"
#include "tests/support/StateBlob.h"
#include "tests/support/StubProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <string>

// Restore time per MiB of state blobs a host could hand over, accepted or refused: it must not grow with the size.
namespace
{
constexpr double kMiB = 1024.0 * 1024.0;

// The Workspace over the product's parameters, on the message thread, where a restore lands at once.
struct Host
{
    const juce::ScopedJuceInitialiser_GUI juceRunning;
    testing_support::StubProcessor processor;
    juce::AudioProcessorValueTreeState parameters{ processor, nullptr, "Reverb", reverb::params::layout() };
    reverb::Workspace workspace{ processor, parameters };
};

Host& host()
{
    static Host instance;
    return instance;
}

std::string savedText()
{
    juce::MemoryBlock blob;
    host().workspace.save (blob);
    return std::string (static_cast<const char*> (blob.getData()) + 8, blob.getSize() - 9);
}

// `head`, then units until the text holds the benchmark's argument in MiB, then `tail`, in JUCE's container.
juce::MemoryBlock blobOf (const std::string& head, const std::function<std::string (int serial)>& unit,
                          const std::string& tail, const benchmark::State& state)
{
    const auto size = static_cast<size_t> (static_cast<double> (state.range (0)) * kMiB);
    std::string text = head;
    for (int serial = 0; text.size() + tail.size() < size; ++serial)
        text += unit (serial);
    return testing_support::xmlContainerOf (text + tail);
}

// A saved state with units added after its registers.
juce::MemoryBlock savedStateWith (const std::function<std::string (int serial)>& unit, const benchmark::State& state)
{
    const auto text = savedText();
    const auto end = text.rfind ("</ReverbState>");
    return blobOf (text.substr (0, end), unit, text.substr (end), state);
}

void restore (benchmark::State& state, const juce::MemoryBlock& blob)
{
    auto& workspace = host().workspace;
    for (auto _ : state)
        workspace.restore (blob.getData(), static_cast<int> (blob.getSize()));
    state.counters["s_per_MiB"] =
        benchmark::Counter (static_cast<double> (blob.getSize()) / kMiB,
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Many empty elements beside the registers: accepted.
void flatState (benchmark::State& state)
{
    restore (state, savedStateWith ([] (int) { return "<Pad i=\"1\"/>"; }, state));
}

// The old bare form holding many parameters of unknown ids: accepted, and they stay in the parameter state.
void flatParameters (benchmark::State& state)
{
    restore (state, blobOf (
                        "<Reverb>", [] (int) { return "<PARAM id=\"x\" value=\"1\"/>"; }, "</Reverb>", state));
}

// Many chains of elements, each as deep as a state may nest, beside the registers: accepted.
void deepestAccepted (benchmark::State& state)
{
    const auto deepest = testing_support::nestedElements (31);
    restore (state, savedStateWith ([&deepest] (int) { return deepest; }, state));
}

// One chain of elements nested as deep as the blob is long: refused.
void nestedRefused (benchmark::State& state)
{
    restore (state, blobOf (
                        "", [] (int) { return "<Pad>"; }, "", state));
}

// Elements naming attributes all different: refused (JUCE would intern every name).
void distinctNamesRefused (benchmark::State& state)
{
    restore (state, savedStateWith ([] (int serial) { return "<Pad n" + std::to_string (serial) + "=\"\"/>"; }, state));
}

// Many register sets of a schema too new to stop at, each applied in turn: accepted.
void registerSets (benchmark::State& state)
{
    restore (state,
             savedStateWith ([] (int) { return "<Workspace schema=\"2\"><Live><Reverb/></Live></Workspace>"; }, state));
}
} // namespace

BENCHMARK (flatState)->Arg (1)->Arg (4)->Unit (benchmark::kMillisecond);
BENCHMARK (flatParameters)->Arg (1)->Arg (4)->Unit (benchmark::kMillisecond);
BENCHMARK (deepestAccepted)->Arg (1)->Arg (4)->Unit (benchmark::kMillisecond);
BENCHMARK (nestedRefused)->Arg (1)->Arg (16)->Unit (benchmark::kMillisecond);
BENCHMARK (distinctNamesRefused)->Arg (1)->Arg (16)->Unit (benchmark::kMillisecond);
BENCHMARK (registerSets)->Arg (1)->Arg (4)->Unit (benchmark::kMillisecond);
