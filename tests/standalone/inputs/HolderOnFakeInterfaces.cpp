/*
 * Prepares a holder whose device manager offers only fake interfaces to choose from by name, and
 * translates between 64-bit input masks and JUCE's channel sets. Bit i of a mask stands for input
 * i + 1.
 */
#include "tests/standalone/inputs/HolderOnFakeInterfaces.h"

#include "tests/support/MessagePump.h"

namespace testing_support
{
void HolderOnFakeInterfaces::SetUp()
{
    // Stored before the holder is built, because the holder reads its mute setting from there.
    settings.setValue ("shouldMuteInput", false);
    holder = std::make_unique<juce::StandalonePluginHolder> (
        &settings, false, juce::String(), nullptr, juce::Array<juce::StandalonePluginHolder::PluginInOuts>(), false);
    auto& devices = holder->deviceManager;
    devices.addAudioDeviceType (
        std::make_unique<FakeAudioDeviceType> (std::map<juce::String, int>{ { "Quad", 4 }, { "Duo", 2 } }));
    devices.setCurrentAudioDeviceType (FakeAudioDevice::kTypeName, true);
    useDevice ("Quad", kInputs12);
    pumpMessages(); // the unmute reaches the audio path asynchronously
}

void HolderOnFakeInterfaces::TearDown()
{
    // Destroyed while the settings are still alive, since the holder was given a pointer to them.
    holder.reset();
}

void HolderOnFakeInterfaces::useDevice (const juce::String& name, std::uint64_t open)
{
    auto setup = holder->deviceManager.getAudioDeviceSetup();
    setup.inputDeviceName = setup.outputDeviceName = name;
    // With the default channels left on, the device manager would choose the inputs itself and the
    // mask would not count.
    setup.useDefaultInputChannels = false;
    setup.inputChannels.clear();
    for (int i = 0; i < 64; ++i)
        setup.inputChannels.setBit (i, ((open >> i) & 1u) != 0);
    ASSERT_TRUE (holder->deviceManager.setAudioDeviceSetup (setup, true).isEmpty());
}

std::uint64_t HolderOnFakeInterfaces::openInputs() const
{
    const auto bits = holder->deviceManager.getCurrentAudioDevice()->getActiveInputChannels();
    std::uint64_t mask = 0;
    for (int i = 0; i < 64; ++i)
        if (bits[i])
            mask |= std::uint64_t{ 1 } << i;
    return mask;
}

// The reference holds only until the device is replaced, so fetch it again after useDevice.
FakeAudioDevice& HolderOnFakeInterfaces::device() const
{
    return dynamic_cast<FakeAudioDevice&> (*holder->deviceManager.getCurrentAudioDevice());
}
} // namespace testing_support
