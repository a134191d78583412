#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>
#include <map>

namespace testing_support
{
/** An audio interface that exists only in the test: fixed rate and block size, as many inputs as its
    type says, and blocks that run only when the test renders one, on the test's own thread. */
class FakeAudioDevice : public juce::AudioIODevice
{
public:
    static constexpr double kRate = 48000.0;
    static constexpr int kBlock = 256;

    FakeAudioDevice (const juce::String& deviceName, int inputs);
    ~FakeAudioDevice() override;

    juce::StringArray getOutputChannelNames() override;
    juce::StringArray getInputChannelNames() override;
    juce::Array<double> getAvailableSampleRates() override { return { kRate }; }
    juce::Array<int> getAvailableBufferSizes() override { return { kBlock }; }
    int getDefaultBufferSize() override { return kBlock; }
    juce::String open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels, double,
                       int) override;
    void close() override;
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override { return running != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return kBlock; }
    double getCurrentSampleRate() override { return kRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    /** Runs one block: open input channel i (0-based, device numbering) carries inputLevel (i) in every
        sample. False when the device is not running. */
    bool render (const std::function<float (int channel)>& inputLevel, int numSamples = kBlock);

private:
    int inputCount;
    juce::BigInteger activeInputs, activeOutputs;
    bool opened = false;
    juce::AudioIODeviceCallback* running = nullptr;
};

/** A device type offering a fixed set of fake interfaces, by name and input count. */
class FakeAudioDeviceType : public juce::AudioIODeviceType
{
public:
    static constexpr const char* kName = "Fake";

    explicit FakeAudioDeviceType (std::map<juce::String, int> inputsPerDevice);

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override;
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override;
    bool hasSeparateInputsAndOutputs() const override { return false; }
    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName,
                                       const juce::String& inputDeviceName) override;

private:
    std::map<juce::String, int> devices;
};
} // namespace testing_support
