/*
 * Stands in for audio hardware behind the JUCE device interfaces. The device type makes devices
 * from a map of names to input counts. A device has no thread of its own: after start, each call
 * of render delivers one block to the callback on the caller's thread, until stop clears the
 * running callback that all these methods share.
 */
#include "tests/standalone/FakeAudioDevice.h"

#include <utility>
#include <vector>

namespace testing_support
{
namespace
{
juce::StringArray channelNames (const char* prefix, int count)
{
    juce::StringArray names;
    for (int i = 0; i < count; ++i)
        names.add (prefix + juce::String (i + 1));
    return names;
}

juce::BigInteger firstChannels (int count)
{
    juce::BigInteger bits;
    bits.setRange (0, count, true);
    return bits;
}
} // namespace

FakeAudioDevice::FakeAudioDevice (const juce::String& deviceName, int inputs, int outputs, int blockSize,
                                  double sampleRate)
    : juce::AudioIODevice (deviceName, kTypeName), inputCount (inputs), outputCount (outputs), block (blockSize),
      rate (sampleRate), activeInputs (firstChannels (inputs)), activeOutputs (firstChannels (outputs))
{
}

FakeAudioDevice::~FakeAudioDevice()
{
    close();
}

juce::StringArray FakeAudioDevice::getOutputChannelNames()
{
    return channelNames ("out ", outputCount);
}

juce::StringArray FakeAudioDevice::getInputChannelNames()
{
    ++namesAsked;
    return channelNames ("in ", inputCount);
}

juce::String FakeAudioDevice::open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                                    double, int)
{
    // Requests are cut down to channels that exist: asking for inputs 0 to 3 on a device with two
    // leaves 0 and 1. The requested rate and block size are ignored, and the empty string means
    // success.
    activeInputs = inputChannels & firstChannels (inputCount);
    activeOutputs = outputChannels & firstChannels (outputCount);
    opened = true;
    return {};
}

void FakeAudioDevice::close()
{
    stop();
    opened = false;
}

void FakeAudioDevice::start (juce::AudioIODeviceCallback* callback)
{
    if (callback == nullptr || running != nullptr)
        return;
    ++starts;
    // The callback is told before running is set, so a render from inside this call would still
    // return false.
    callback->audioDeviceAboutToStart (this);
    running = callback;
}

void FakeAudioDevice::stop()
{
    // running is cleared before the callback hears of it, so a nested or second stop finds null
    // and the callback is told once.
    if (auto* callback = std::exchange (running, nullptr))
        callback->audioDeviceStopped();
}

void FakeAudioDevice::openOnly (const juce::BigInteger& inputChannels)
{
    // stop clears running, so the callback is saved first. If the device was idle, start gets null
    // and only the channel mask changes.
    auto* callback = running;
    stop();
    activeInputs = inputChannels & firstChannels (inputCount);
    start (callback);
}

bool FakeAudioDevice::render (const std::function<float (int)>& inputLevel)
{
    if (running == nullptr)
        return false;

    // Like a real device: only the open inputs are delivered, packed in channel order.
    juce::AudioBuffer<float> input (activeInputs.countNumberOfSetBits(), block);
    // inputLevel gets the device's channel number, not the packed one: with inputs 0 and 2 open,
    // the level for 2 fills buffer channel 1.
    for (int i = 0, packed = 0; i < inputCount; ++i)
        if (activeInputs[i])
            juce::FloatVectorOperations::fill (input.getWritePointer (packed++), inputLevel (i), block);
    juce::AudioBuffer<float> output (activeOutputs.countNumberOfSetBits(), block);
    // A new AudioBuffer holds undefined samples, so the output is zeroed before the callback sees
    // it.
    output.clear();
    render (input, output);
    return true;
}

void FakeAudioDevice::render (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output)
{
    running->audioDeviceIOCallbackWithContext (input.getArrayOfReadPointers(), input.getNumChannels(),
                                               output.getArrayOfWritePointers(), output.getNumChannels(),
                                               input.getNumSamples(), {});
}

FakeAudioDeviceType::FakeAudioDeviceType (std::map<juce::String, int> inputsPerDevice)
    : juce::AudioIODeviceType (FakeAudioDevice::kTypeName), devices (std::move (inputsPerDevice))
{
}

juce::StringArray FakeAudioDeviceType::getDeviceNames (bool) const
{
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
    // The output name wins, and the input name counts only when it is empty. An unknown name gives
    // null; otherwise the caller owns the new device.
    const auto name = outputDeviceName.isNotEmpty() ? outputDeviceName : inputDeviceName;
    const auto found = devices.find (name);
    return found != devices.end() ? new FakeAudioDevice (name, found->second) : nullptr;
}
} // namespace testing_support
