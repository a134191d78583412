/*
 * Drives a standalone plug-in holder the way an audio device would, with the test itself calling
 * the audio callback. A test builds a holder on in-memory settings, announces a fake device
 * through audioDeviceAboutToStart, then passes blocks of noise through the callback and measures
 * the output. The announcement has to come first, because a block is oversize only in relation to
 * the size given there. Some tests put a sine source between the device and the processor, so that
 * its sound can be told from the device's. Others check what the holder writes to its settings and
 * restores from them.
 */
#include "standalone/StandalonePluginHolder.h"

#include "plugin/ReverbProcessor.h"
#include "tests/standalone/FakeAudioDevice.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Noise.h"
#include "tests/support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace reverb::testing
{
namespace
{
using Holder = juce::StandalonePluginHolder;
using testing_support::FakeAudioDevice;
using testing_support::pumpMessages;

// A holder on the given settings, detached from whatever real device it found: the tests start it on a
// fake device and hand it the blocks themselves.
std::unique_ptr<Holder> makeHolder (juce::PropertySet* settings)
{
    auto holder =
        std::make_unique<Holder> (settings, false, juce::String(), nullptr, juce::Array<Holder::PluginInOuts>(), false);
    holder->deviceManager.closeAudioDevice();
    pumpMessages(); // the restored mute setting reaches the audio side
    return holder;
}

// The new value reaches the audio side through the message loop, so the pump has to run before the
// next block. Without it, that block could still be handled under the old setting.
void setMuted (Holder& holder, bool muted)
{
    holder.muteInputValue = muted;
    pumpMessages();
}

// The cast is to a reference, so a holder with another type of processor throws std::bad_cast here
// instead of yielding a null pointer.
ReverbProcessor& reverbOf (Holder& holder)
{
    return dynamic_cast<ReverbProcessor&> (*holder.processor);
}

juce::RangedAudioParameter& mixOf (Holder& holder)
{
    return *reverbOf (holder).parameters.getParameter ("mix");
}

using testing_support::Noise;

// The device's side of one callback: its input and output channels.
struct DeviceBlock
{
    // AudioBuffer leaves its samples undefined on construction, so fillInput has to come before
    // the first run.
    DeviceBlock (int inputs, int outputs, int samples) : input (inputs, samples), output (outputs, samples) {}

    void fillInput (Noise& noise)
    {
        for (int c = 0; c < input.getNumChannels(); ++c)
            for (int i = 0; i < input.getNumSamples(); ++i)
                input.setSample (c, i, noise.next());
    }

    void run (Holder& holder)
    {
        holder.audioDeviceIOCallbackWithContext (input.getArrayOfReadPointers(), input.getNumChannels(),
                                                 output.getArrayOfWritePointers(), output.getNumChannels(),
                                                 input.getNumSamples(), {});
    }

    // A single NaN or infinity in one channel is enough to fail the whole block.
    bool outputFinite() const
    {
        for (int c = 0; c < output.getNumChannels(); ++c)
            for (int i = 0; i < output.getNumSamples(); ++i)
                if (! std::isfinite (output.getSample (c, i)))
                    return false;
        return true;
    }

    float outputPeak (int channel) const { return output.getMagnitude (channel, 0, output.getNumSamples()); }

    juce::AudioBuffer<float> input, output;
};

// Runs blocks of noise and returns the smallest peak over the output channels of the last block.
float playNoise (Holder& holder, DeviceBlock& block, int blocks)
{
    Noise noise;
    for (int b = 0; b < blocks; ++b)
    {
        block.fillInput (noise);
        block.run (holder);
    }
    // The minimum starts far above full scale and each quieter channel lowers it. Channel peaks of
    // 0.2 and 0.0 give 0.0, so a result above a threshold means that every output channel sounded.
    float peak = 1.0e9f;
    for (int c = 0; c < block.output.getNumChannels(); ++c)
        peak = std::min (peak, block.outputPeak (c));
    return peak;
}

// Writes a 1 kHz sine into every processor input, and records what it was handed.
struct SinePicker final : juce::StandalonePluginHolder::InputPicker
{
    void inputsOpened (juce::AudioIODevice* device) override
    {
        openedWith = device;
        ++openings;
    }

    void pick (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
               int numSamples) override
    {
        ++picks;
        lastInputs = numInputs;
        lastOutputs = numOutputs;
        // Set again for each block and cleared by the first non-zero sample, so it describes the
        // last block only. With no input channels it stays true.
        inputsSilent = true;
        for (int c = 0; c < numInputs; ++c)
            for (int i = 0; i < numSamples; ++i)
                inputsSilent = inputsSilent && inputs[c][i] == 0.0f;

        for (int i = 0; i < numSamples; ++i)
        {
            const float x = 0.5f * std::sin (phase);
            // The step is 2 pi * 1000 / 48000, about 0.131 radians, so a period takes 48 samples
            // and a block of 256 holds about 5.3 periods. The phase carries over between blocks,
            // which keeps the sine continuous, and fmod keeps it small enough for float precision.
            phase = std::fmod (phase + 2.0f * 3.14159265f * 1000.0f / 48000.0f, 2.0f * 3.14159265f);
            for (int c = 0; c < numOutputs; ++c)
                outputs[c][i] = x;
        }
    }

    juce::AudioIODevice* openedWith = nullptr;
    int openings = 0, picks = 0, lastInputs = -1, lastOutputs = -1;
    bool inputsSilent = false;
    float phase = 0.0f;
};
} // namespace

TEST (StandalonePluginHolder, IsTheCurrentInstanceWhileItLives)
{
    // The settings sit outside the inner scope because the holder uses them until it is destroyed.
    juce::PropertySet settings;
    {
        const auto holder = makeHolder (&settings);
        EXPECT_EQ (Holder::currentInstance, holder.get());
        EXPECT_EQ (holder->processor->wrapperType, juce::AudioProcessor::wrapperType_Standalone);
        EXPECT_TRUE (holder->feedbackPossible);
    }
    EXPECT_EQ (Holder::currentInstance, nullptr);
}

TEST (StandalonePluginHolder, MutedInputReachesTheProcessorAsSilence)
{
    juce::PropertySet settings;
    const auto holder = makeHolder (&settings);
    ASSERT_TRUE ((bool) holder->muteInputValue.getValue()); // muted until the user says otherwise

    FakeAudioDevice device ("Fake", 2, 2, 256);
    holder->audioDeviceAboutToStart (&device);
    DeviceBlock block (2, 2, 256);
    // The muted run has to come first: once noise has gone in, the reverb's tail could keep the
    // output above exact zero.
    EXPECT_EQ (playNoise (*holder, block, 20), 0.0f);

    setMuted (*holder, false);
    EXPECT_GT (playNoise (*holder, block, 20), 1.0e-3f);
    EXPECT_TRUE (block.outputFinite());
}

TEST (StandalonePluginHolder, PickerFeedsTheProcessorAndHearsSilenceWhileMuted)
{
    juce::PropertySet settings;
    const auto holder = makeHolder (&settings);
    SinePicker picker;
    // The holder gets a plain pointer, set before the device starts, since starting the device is
    // what calls inputsOpened.
    holder->inputPicker = &picker;

    for (const int inputs : { 1, 2, 4 })
    {
        SCOPED_TRACE (inputs);
        FakeAudioDevice device ("Fake", inputs, 2, 256);
        holder->audioDeviceAboutToStart (&device);
        EXPECT_EQ (picker.openedWith, &device);

        DeviceBlock block (inputs, 2, 256);
        // The previous pass ended unmuted, so the mute has to be set again for each device.
        setMuted (*holder, true);
        EXPECT_GT (playNoise (*holder, block, 20), 1.0e-3f); // the picker's sine, not the silenced device
        EXPECT_TRUE (picker.inputsSilent);
        EXPECT_EQ (picker.lastInputs, inputs);
        // The picker writes straight into the processor's input channels, so this count comes from
        // the processor and does not follow the device's 1, 2 or 4 inputs.
        EXPECT_EQ (picker.lastOutputs, holder->processor->getTotalNumInputChannels());
        EXPECT_TRUE (block.outputFinite());

        setMuted (*holder, false);
        playNoise (*holder, block, 1);
        EXPECT_FALSE (picker.inputsSilent);
        holder->audioDeviceStopped();
    }
    EXPECT_EQ (picker.openings, 3);
}

TEST (StandalonePluginHolder, OversizeBlockNeverReadsPastItsBuffersAndSkipsThePicker)
{
    struct Case
    {
        const char* name;
        bool muted, withPicker;
        bool expectSound; // only unmuted device input can make a sound: the picker is skipped
    };
    constexpr Case cases[] = { { "muted", true, false, false },
                               { "muted, picker", true, true, false },
                               { "unmuted, picker", false, true, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::PropertySet settings;
        // A new holder for each case keeps the reverberation of one out of the next, which matters
        // where the output has to be exactly zero.
        const auto holder = makeHolder (&settings);
        SinePicker picker;
        if (c.withPicker)
            holder->inputPicker = &picker;
        setMuted (*holder, c.muted);

        FakeAudioDevice device ("Fake", 2, 2, 128);
        holder->audioDeviceAboutToStart (&device);
        DeviceBlock block (2, 2, 1024); // eight times what the device announced
        const float peak = playNoise (*holder, block, 8);

        EXPECT_EQ (picker.picks, 0);
        EXPECT_TRUE (block.outputFinite());
        // Sound is judged by the quietest channel and silence by the loudest: getMagnitude without
        // a channel covers them all, so one sounding channel fails a muted case.
        if (c.expectSound)
            EXPECT_GT (peak, 1.0e-3f);
        else
            EXPECT_EQ (block.output.getMagnitude (0, block.output.getNumSamples()), 0.0f);
    }
}

TEST (StandalonePluginHolder, PlaysDevicesWithOneOrFourInputs)
{
    for (const int inputs : { 1, 4 })
    {
        SCOPED_TRACE (inputs);
        juce::PropertySet settings;
        const auto holder = makeHolder (&settings);
        setMuted (*holder, false);

        FakeAudioDevice device ("Fake", inputs, 2, 256);
        holder->audioDeviceAboutToStart (&device);
        DeviceBlock block (inputs, 2, 256);
        EXPECT_GT (playNoise (*holder, block, 20), 1.0e-3f);
        EXPECT_TRUE (block.outputFinite());
        EXPECT_LE (holder->processor->getTotalNumInputChannels(), 2);
    }
}

TEST (StandalonePluginHolder, AudioCallbackAllocatesNothing)
{
    juce::PropertySet settings;
    const auto holder = makeHolder (&settings);
    SinePicker picker;
    holder->inputPicker = &picker;
    FakeAudioDevice device ("Fake", 2, 2, 256);
    holder->audioDeviceAboutToStart (&device);
    // The device announces 256 samples, so the 512-sample block takes the oversize path.
    // Alternating the two below covers both paths and the change from one to the other.
    DeviceBlock block (2, 2, 256), oversize (2, 2, 512);
    Noise noise;
    block.fillInput (noise);
    oversize.fillInput (noise);

    for (const bool muted : { true, false })
    {
        setMuted (*holder, muted);
        block.run (*holder); // the processor's first block after a change may settle its state
        // The guard lives from here to the end of the pass, which leaves the mute change, its
        // message pump and the settling block outside it.
        const testing_support::RealtimeGuard guard;
        for (int b = 0; b < 8; ++b)
        {
            block.run (*holder);
            oversize.run (*holder);
        }
        // The player's own lock is JUCE's: it is taken on every block, and contended only while the
        // processor is swapped. Allocation is what the holder's buffers must spare the audio thread.
        EXPECT_EQ (guard.allocations(), 0) << (muted ? "muted" : "unmuted");
    }
}

TEST (StandalonePluginHolder, StateRoundTripsThroughFilterState)
{
    juce::PropertySet settings;
    {
        const auto first = makeHolder (&settings);
        // Parameters hold a value from 0 to 1, so 77 in the mix's own units is converted on the
        // way in and back on the way out. The tolerance of 0.01 at the end absorbs float rounding.
        mixOf (*first).setValueNotifyingHost (mixOf (*first).convertTo0to1 (77.0f));
        first->savePluginState();

        juce::MemoryBlock stored, expected;
        ASSERT_TRUE (stored.fromBase64Encoding (settings.getValue ("filterState")));
        first->processor->getStateInformation (expected);
        EXPECT_EQ (stored, expected);
    }

    const auto second = makeHolder (&settings);
    EXPECT_NEAR (mixOf (*second).convertFrom0to1 (mixOf (*second).getValue()), 77.0f, 0.01f);
}

TEST (StandalonePluginHolder, CorruptFilterStateLeavesTheDefaultState)
{
    // Forty repeats of 3 bytes make 120 bytes, which toBase64Encoding writes as the count, a dot
    // and 160 characters of six bits each. That text decodes without error, so it gets past the
    // decoder and tests how the state itself is read.
    juce::MemoryBlock junk;
    for (int i = 0; i < 40; ++i)
        junk.append ("\x7f\x01\xfe", 3);

    const juce::String texts[] = {
        "",                                 // absent in effect
        "not base-64 at all",               // no byte count
        "0.",                               // decodes to nothing
        "-5.AAAA",                          // a negative count
        "4000000000.AB",                    // a count far beyond the text
        "1.AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", // more text than the count allows
        "3.AB!D",                           // a character outside the alphabet
        junk.toBase64Encoding(),            // well-formed, but no state
    };

    for (const auto& text : texts)
    {
        SCOPED_TRACE (text.toStdString());
        juce::PropertySet settings;
        settings.setValue ("filterState", text);
        const auto holder = makeHolder (&settings);
        for (auto* parameter : holder->processor->getParameters())
            EXPECT_EQ (parameter->getValue(), parameter->getDefaultValue()) << parameter->getName (64);
    }
}

TEST (StandalonePluginHolder, KeepsTheMuteSettingAndTheDeviceSetUp)
{
    for (const bool muted : { true, false })
    {
        SCOPED_TRACE (muted);
        juce::PropertySet settings;
        // The muted pass leaves the key out, so it also checks that a missing setting means muted.
        if (! muted)
            settings.setValue ("shouldMuteInput", false);
        settings.setValue ("audioSetup", juce::String ("<DEVICESETUP deviceType=\"No such type\"/>"));
        {
            const auto holder = makeHolder (&settings);
            EXPECT_EQ ((bool) holder->muteInputValue.getValue(), muted);
            // Both keys are removed while the holder lives. Finding them after the scope proves
            // that the holder wrote them on its way out, and that they are not the values put in
            // above.
            settings.removeValue ("shouldMuteInput");
            settings.removeValue ("audioSetup");
        }
        EXPECT_TRUE (settings.containsKey ("shouldMuteInput"));
        // The fallback is the opposite of the expected value, so an absent key cannot pass by
        // accident.
        EXPECT_EQ (settings.getBoolValue ("shouldMuteInput", ! muted), muted);
        const auto setup = settings.getXmlValue ("audioSetup");
        ASSERT_NE (setup, nullptr);
        EXPECT_TRUE (setup->hasTagName ("DEVICESETUP"));
    }
}

TEST (StandalonePluginHolder, RunsWithoutSettings)
{
    const auto holder = makeHolder (nullptr);
    holder->savePluginState();
    holder->reloadPluginState();
    holder->saveAudioDeviceState();
    EXPECT_EQ (holder->getLastFile(), juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
}

TEST (StandalonePluginHolder, ANewProcessorKeepsThePickerRoutingWithoutARestart)
{
    juce::PropertySet settings;
    const auto holder = makeHolder (&settings);
    SinePicker picker;
    holder->inputPicker = &picker;
    FakeAudioDevice device ("Fake", 2, 2, 256);
    holder->audioDeviceAboutToStart (&device);

    // The order is fixed: the new processor exists only after createPlugin, and the player has to
    // be given it before the next block.
    holder->deletePlugin();
    holder->createPlugin();
    holder->player.setProcessor (holder->processor.get());

    DeviceBlock block (2, 2, 256);
    // The input is muted by default, so this sound can only be the picker's. The device was
    // started once, so openings stays at 1.
    EXPECT_GT (playNoise (*holder, block, 20), 1.0e-3f);
    EXPECT_EQ (picker.openings, 1);
    EXPECT_EQ (holder->processor->wrapperType, juce::AudioProcessor::wrapperType_Standalone);
}
} // namespace reverb::testing
