#pragma once

#include "standalone/StandalonePluginHolder.h"
#include "tests/standalone/FakeAudioDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace testing_support
{
constexpr std::uint64_t kInputs12 = 0b0011;
constexpr std::uint64_t kAllFour = 0b1111;

/** A standalone holder on fake interfaces ("Quad" with four inputs, "Duo" with two), its host settings in
    memory and its input unmuted. It starts on Quad with inputs 1 and 2 open. */
class HolderOnFakeInterfaces : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** Opens the named interface with the given inputs open, as the settings dialog would. */
    void useDevice (const juce::String& name, std::uint64_t open);
    /** The inputs the current device has open. */
    std::uint64_t openInputs() const;
    FakeAudioDevice& device() const;

    juce::PropertySet settings;
    std::unique_ptr<juce::StandalonePluginHolder> holder;
};
} // namespace testing_support
