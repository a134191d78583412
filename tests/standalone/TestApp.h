#pragma once

#include "editor/InputPickerActions.h"
#include "plugin/Paths.h"
#include "standalone/StandaloneFilterApp.h"
#include "standalone/inputs/Picker.h"

namespace testing_support
{
/** The application as a test runs it. A quit is counted instead of stopping JUCE's message loop, which no later
    test in the process could start again. On leaving it shuts down, and removes what the program leaves to
    its own end: the input picker (deleted at shutdown), the editor's hook to it and the host settings file. */
struct TestApp : juce::StandaloneFilterApp
{
    TestApp()
    {
        endRun = [this] { ++quits; };
    }

    ~TestApp() override
    {
        shutdown();
        delete vendrel::appkit::standalone_inputs_held::StandaloneInputs::Picker::instance;
        reverb::InputPickerActions::installed() = {};
        reverb::paths::hostSettingsFile().deleteFile();
    }

    int quits = 0;
};
} // namespace testing_support
