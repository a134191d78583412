/*
 * Stands in for audio hardware and passes audio only when a test calls runBlock, on the calling
 * thread. start stores the callback and announces the device to it, runBlock feeds that stored
 * callback, and stop forgets it before telling it so. open and close change nothing: the device
 * reports itself open, with all its channels active, from construction on. The device type gives a
 * device manager the same kind of device, with a fixed shape of two inputs, two outputs and blocks
 * of 256 samples.
 */
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <utility>

namespace reverb::testing
{
/** An audio device that never runs by itself: a test starts it, or lets a device manager start it, and
    hands its callback the blocks. */
class FakeDevice final : public juce::AudioIODevice
{
public:
    FakeDevice (int inputs, int outputs, int blockSize, double sampleRate = 48000.0)
        : juce::AudioIODevice ("Fake", "Fake"), ins (inputs), outs (outputs), block (blockSize), rate (sampleRate)
    {
    }

    juce::StringArray getOutputChannelNames() override { return names (outs); }
    juce::StringArray getInputChannelNames() override { return names (ins); }
    juce::Array<double> getAvailableSampleRates() override { return { rate }; }
    juce::Array<int> getAvailableBufferSizes() override { return { block }; }
    int getDefaultBufferSize() override { return block; }
    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override { return {}; }
    void close() override {}
    bool isOpen() override { return true; }
    void start (juce::AudioIODeviceCallback* newCallback) override
    {
        // Counted before the null check, so a start without a callback counts too, although
        // isPlaying() then stays false.
        ++starts;
        callback = newCallback;
        if (callback != nullptr)
            callback->audioDeviceAboutToStart (this);
    }

    void stop() override
    {
        // The pointer is cleared before the callback hears of it, so isPlaying() is already false
        // inside audioDeviceStopped(), and a second stop() does nothing.
        if (auto* stopping = std::exchange (callback, nullptr))
            stopping->audioDeviceStopped();
    }

    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return block; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return mask (outs); }
    juce::BigInteger getActiveInputChannels() const override { return mask (ins); }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    /** One block of the given input through the running callback; the output is overwritten. */
    void runBlock (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output)
    {
        // Needs an earlier start() with a callback that has not been stopped since. The block
        // length comes from the input alone, so the output must hold at least as many samples.
        callback->audioDeviceIOCallbackWithContext (input.getArrayOfReadPointers(), input.getNumChannels(),
                                                    output.getArrayOfWritePointers(), output.getNumChannels(),
                                                    input.getNumSamples(), {});
    }

    juce::AudioIODeviceCallback* callback = nullptr;
    int starts = 0;

private:
    static juce::StringArray names (int count)
    {
        juce::StringArray result;
        for (int i = 0; i < count; ++i)
            result.add ("Channel " + juce::String (i + 1));
        return result;
    }

    static juce::BigInteger mask (int count)
    {
        juce::BigInteger bits;
        // A count of 2 sets bits 0 and 1; a count of 0 leaves the mask empty, meaning no active
        // channel.
        bits.setRange (0, count, true);
        return bits;
    }

    int ins, outs, block;
    double rate;
};

/** Offers one fake device to a device manager. */
class FakeDeviceType final : public juce::AudioIODeviceType
{
public:
    FakeDeviceType() : juce::AudioIODeviceType ("Fake") {}

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return { "Fake" }; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override { return device != nullptr ? 0 : -1; }
    bool hasSeparateInputsAndOutputs() const override { return false; }
    juce::AudioIODevice* createDevice (const juce::String&, const juce::String&) override
    {
        // The caller takes ownership, as JUCE expects of createDevice(); the names asked for make
        // no difference.
        return new FakeDevice (2, 2, 256);
    }
};
} // namespace reverb::testing
