#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace reverb::testing
{
/** An audio device that never runs by itself: a test starts it and hands it blocks. */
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
    void start (juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override { return true; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return block; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return mask (outs); }
    juce::BigInteger getActiveInputChannels() const override { return mask (ins); }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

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
        bits.setRange (0, count, true);
        return bits;
    }

    int ins, outs, block;
    double rate;
};
} // namespace reverb::testing
