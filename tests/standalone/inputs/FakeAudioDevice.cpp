/*
 * Simulates audio interfaces in memory, so that a device manager can open and switch them without
 * hardware. The device type maps names to input counts and creates a device on request. Opening a
 * device fixes its active channels, starting it attaches a callback, and render then pushes one
 * block through that callback on the caller's thread. Stopping detaches the callback, after which
 * render does nothing and returns false.
 */
#include "tests/standalone/inputs/FakeAudioDevice.h"

#include <vector>

namespace testing_support
{
FakeAudioDevice::FakeAudioDevice (const juce::String& deviceName, int inputs)
    : juce::AudioIODevice (deviceName, FakeAudioDeviceType::kName), inputCount (inputs)
{
}

FakeAudioDevice::~FakeAudioDevice()
{
    close();
}

juce::StringArray FakeAudioDevice::getOutputChannelNames()
{
    return { "out 1", "out 2" };
}

juce::StringArray FakeAudioDevice::getInputChannelNames()
{
    juce::StringArray names;
    for (int i = 0; i < inputCount; ++i)
        names.add ("in " + juce::String (i + 1));
    return names;
}

juce::String FakeAudioDevice::open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                                    double, int)
{
    // Requested channels that the device lacks are dropped: asking a two-input device for 0b1111
    // leaves 0b0011 active. The requested rate and block size are ignored, and the empty string
    // returned means success.
    activeInputs.clear();
    for (int i = 0; i < inputCount; ++i)
        activeInputs.setBit (i, inputChannels[i]);
    activeOutputs.clear();
    for (int i = 0; i < 2; ++i)
        activeOutputs.setBit (i, outputChannels[i]);
    opened = true;
    return {};
}

void FakeAudioDevice::close()
{
    // Stopping first lets the callback hear of it while the device still counts as open.
    stop();
    opened = false;
}

void FakeAudioDevice::start (juce::AudioIODeviceCallback* callback)
{
    // A second start while running is ignored, so the first callback stays attached until stop.
    if (callback == nullptr || running != nullptr)
        return;
    callback->audioDeviceAboutToStart (this);
    running = callback;
}

void FakeAudioDevice::stop()
{
    // The pointer is cleared before the callback is told, so a repeated or nested stop does not
    // notify it twice.
    if (auto* callback = std::exchange (running, nullptr))
        callback->audioDeviceStopped();
}

bool FakeAudioDevice::render (const std::function<float (int)>& inputLevel, int numSamples)
{
    if (running == nullptr)
        return false;

    // Like a real device: only the open inputs are delivered, packed in channel order.
    std::vector<std::vector<float>> inputs;
    // With inputs 1 and 3 (0-based) open, the callback gets two channels: its channel 0 carries
    // inputLevel (1) and its channel 1 carries inputLevel (3).
    for (int i = 0; i < inputCount; ++i)
        if (activeInputs[i])
            inputs.emplace_back ((size_t) numSamples, inputLevel (i));
    std::vector<std::vector<float>> outputs ((size_t) activeOutputs.countNumberOfSetBits(),
                                             std::vector<float> ((size_t) numSamples, 0.0f));
    std::vector<const float*> in;
    for (auto& channel : inputs)
        in.push_back (channel.data());
    std::vector<float*> out;
    for (auto& channel : outputs)
        out.push_back (channel.data());

    running->audioDeviceIOCallbackWithContext (in.data(), (int) in.size(), out.data(), (int) out.size(), numSamples,
                                               {});
    return true;
}

FakeAudioDeviceType::FakeAudioDeviceType (std::map<juce::String, int> inputsPerDevice)
    : juce::AudioIODeviceType (kName), devices (std::move (inputsPerDevice))
{
}

juce::StringArray FakeAudioDeviceType::getDeviceNames (bool) const
{
    // The map keeps its keys sorted, so the order is by name and not by insertion: "Duo" comes
    // before "Quad" and takes index 0, the default device.
    juce::StringArray names;
    for (const auto& [name, inputs] : devices)
        names.add (name);
    return names;
}

int FakeAudioDeviceType::getIndexOfDevice (juce::AudioIODevice* device, bool) const
{
    return device != nullptr ? getDeviceNames (false).indexOf (device->getName()) : -1;
}

juce::AudioIODevice* FakeAudioDeviceType::createDevice (const juce::String& outputDeviceName,
                                                        const juce::String& inputDeviceName)
{
    // One name decides for both directions, and the input name counts only when the output name is
    // empty. The caller owns the device returned; an unknown name gives null.
    const auto name = outputDeviceName.isNotEmpty() ? outputDeviceName : inputDeviceName;
    const auto found = devices.find (name);
    return found != devices.end() ? new FakeAudioDevice (name, found->second) : nullptr;
}
} // namespace testing_support
