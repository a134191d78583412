#pragma once

#include "standalone/QuitSignals.h"
#include "standalone/StandaloneFilterWindow.h"
#include "standalone/StandalonePluginHolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace juce
{
/** The application: the host settings file, and the main window, or the holder alone when the desktop
    has no display. Message thread. */
class StandaloneFilterApp : public JUCEApplication
{
public:
    StandaloneFilterApp();
    ~StandaloneFilterApp() override;

    const String getApplicationName() override;
    const String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    /** Opens the window, or runs headless without a display. */
    void initialise (const String& commandLine) override;
    /** Deletes the holder or the window, then writes the host settings. */
    void shutdown() override;
    void anotherInstanceStarted (const String& commandLine) override;
    /** Saves the processor state, closes any modal dialog and, once none is left, ends the run. Every way
        out comes here: the window's close button, the system's request and SIGINT or SIGTERM. */
    void systemRequestedQuit() override;

    /** The main window, or null when the desktop has no display. */
    virtual std::unique_ptr<StandaloneFilterWindow> createWindow();
    /** A holder on the host settings, with the default device. */
    virtual std::unique_ptr<StandalonePluginHolder> createPluginHolder();

    ApplicationProperties appProperties;
    std::unique_ptr<StandaloneFilterWindow> mainWindow;
    std::unique_ptr<StandalonePluginHolder> pluginHolder;
    /** The last step of a quit: JUCE's, which stops the message loop for good. A test, which goes on in the
        same process, puts its own here. */
    std::function<void()> endRun = [] { quit(); };

private:
    std::unique_ptr<reverb::QuitSignals> quitSignals;
};
} // namespace juce
