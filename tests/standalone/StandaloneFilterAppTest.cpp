#include "standalone/StandaloneFilterApp.h"

#include "plugin/Paths.h"
#include "plugin/ReverbProcessor.h"
#include "tests/standalone/TestApp.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <csignal>

// These tests run with no display reachable: the application runs its holder alone.
namespace reverb::testing
{
TEST (StandaloneFilterApp, WithoutADisplayRunsTheHolderAlone)
{
    testing_support::TestApp app;
    EXPECT_EQ (app.getApplicationName(), "Reverb");
    EXPECT_EQ (app.getApplicationVersion(), "0.1.4");
    EXPECT_TRUE (app.moreThanOneInstanceAllowed());
    EXPECT_EQ (app.appProperties.getUserSettings()->getFile(), reverb::paths::hostSettingsFile());

    app.initialise ({});
    EXPECT_EQ (app.mainWindow, nullptr);
    ASSERT_NE (app.pluginHolder, nullptr);
    EXPECT_EQ (juce::StandalonePluginHolder::currentInstance, app.pluginHolder.get());
    EXPECT_EQ (app.pluginHolder->settings.get(), app.appProperties.getUserSettings());
    EXPECT_NE (app.pluginHolder->processor, nullptr);

    app.shutdown();
    EXPECT_EQ (juce::StandalonePluginHolder::currentInstance, nullptr);
    EXPECT_TRUE (reverb::paths::hostSettingsFile().existsAsFile());
}

// A terminal's Ctrl-C or a desktop's logout quits the way a system quit request does: state saved.
class QuitSignal : public ::testing::TestWithParam<int>
{
};

TEST_P (QuitSignal, SavesTheStateAndQuits)
{
    testing_support::TestApp app;
    app.initialise ({});
    ASSERT_NE (app.pluginHolder, nullptr);
    auto& reverb = dynamic_cast<ReverbProcessor&> (*app.pluginHolder->processor);
    auto& mix = *reverb.parameters.getParameter ("mix");
    mix.setValueNotifyingHost (mix.convertTo0to1 (64.0f));

    std::raise (GetParam());
    EXPECT_EQ (app.quits, 0); // the handler only passes the request on to the message loop
    testing_support::pumpMessages();
    EXPECT_EQ (app.quits, 1);

    app.shutdown();
    juce::PropertiesFile saved (reverb::paths::hostSettingsFile(), {});
    juce::MemoryBlock state;
    ASSERT_TRUE (state.fromBase64Encoding (saved.getValue ("filterState")));
    ReverbProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    testing_support::pumpMessages(); // a restore may land on the message thread
    auto& restoredMix = *restored.parameters.getParameter ("mix");
    EXPECT_NEAR (restoredMix.convertFrom0to1 (restoredMix.getValue()), 64.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P (StandaloneFilterApp, QuitSignal, ::testing::Values (SIGINT, SIGTERM),
                          [] (const ::testing::TestParamInfo<int>& signal)
                          { return std::string (signal.param == SIGINT ? "Interrupt" : "Terminate"); });
} // namespace reverb::testing
