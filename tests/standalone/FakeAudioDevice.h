#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>
#include <map>

namespace testing_support
{
/** An audio interface that exists only in the test: fixed rate and block size, and blocks that run only when
    the test runs one, on the test's own thread. It is made with every channel open, as a device the holder
    is handed directly; a device manager's open() then keeps only the channels it asks for. */
class FakeAudioDevice : public juce::AudioIODevice
{
public:
    static constexpr const char* kTypeName = "Fake";

    FakeAudioDevice (const juce::String& deviceName, int inputs, int outputs = 2, int blockSize = 256,
                     double sampleRate = 48000.0);
    ~FakeAudioDevice() override;

    juce::StringArray getOutputChannelNames() override;
    juce::StringArray getInputChannelNames() override;
    juce::Array<double> getAvailableSampleRates() override { return { rate }; }
    juce::Array<int> getAvailableBufferSizes() override { return { block }; }
    int getDefaultBufferSize() override { return block; }
    juce::String open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels, double,
                       int) override;
    void close() override;
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override { return running != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return block; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    /** Opens only these inputs while running, and restarts: a JACK device does so once the server shows it
        the connections of its ports, which it may do a moment after the device opened. */
    void openOnly (const juce::BigInteger& inputChannels);

    /** Runs one block: open input channel i (0-based, device numbering) carries inputLevel (i) in every
        sample. False when the device is not running. */
    bool render (const std::function<float (int channel)>& inputLevel);

    /** Runs one block of the given input through the running callback; the output is overwritten. */
    void render (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output);

    int starts = 0;     // calls of start() with a callback
    int namesAsked = 0; // calls of getInputChannelNames()

private:
    int inputCount, outputCount, block;
    double rate;
    juce::BigInteger activeInputs, activeOutputs;
    bool opened = false;
    juce::AudioIODeviceCallback* running = nullptr;
};

/** A device type offering a fixed set of fake interfaces, by name and input count, each with two outputs. */
class FakeAudioDeviceType : public juce::AudioIODeviceType
{
public:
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
