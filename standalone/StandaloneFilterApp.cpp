#include "standalone/StandaloneFilterApp.h"

#include "plugin/Paths.h"
#include "standalone/inputs/InputPickerHook.h"

namespace juce
{
StandaloneFilterApp::StandaloneFilterApp()
{
    // The file is "Reverb.settings" directly in the settings folder; JUCE's Linux default would be a
    // hidden folder in the home folder, so the folder is given in full.
    PropertiesFile::Options options;
    options.applicationName = "Reverb";
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    options.folderName = reverb::paths::hostSettingsFile().getParentDirectory().getFullPathName();
    appProperties.setStorageParameters (options);
}

StandaloneFilterApp::~StandaloneFilterApp() = default;

const String StandaloneFilterApp::getApplicationName()
{
    return "Reverb";
}

const String StandaloneFilterApp::getApplicationVersion()
{
    return REVERB_VERSION;
}

bool StandaloneFilterApp::moreThanOneInstanceAllowed()
{
    return true;
}

void StandaloneFilterApp::initialise (const String&)
{
    quitSignals = std::make_unique<reverb::QuitSignals> ([this] { systemRequestedQuit(); });
    reverb::installInputPicker(); // before the window makes the first editor

    mainWindow = createWindow();
    if (mainWindow != nullptr)
        mainWindow->setVisible (true);
    else
        pluginHolder = createPluginHolder(); // headless: the restored state plays, with no editor
}

void StandaloneFilterApp::shutdown()
{
    pluginHolder = nullptr;
    mainWindow = nullptr;
    appProperties.saveIfNeeded();
    quitSignals = nullptr;
}

void StandaloneFilterApp::anotherInstanceStarted (const String&) {}

void StandaloneFilterApp::systemRequestedQuit()
{
    if (pluginHolder != nullptr)
        pluginHolder->savePluginState();
    if (mainWindow != nullptr)
        mainWindow->pluginHolder->savePluginState();

    // A dialog left open would keep the quit waiting: close them all, and ask again once they have gone.
    if (ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        Timer::callAfterDelay (100,
                               []
                               {
                                   if (auto* app = JUCEApplicationBase::getInstance())
                                       app->systemRequestedQuit();
                               });
        return;
    }
    if (endRun)
        endRun();
}

std::unique_ptr<StandaloneFilterWindow> StandaloneFilterApp::createWindow()
{
    if (Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return nullptr;
    return std::make_unique<StandaloneFilterWindow> (
        getApplicationName(), LookAndFeel::getDefaultLookAndFeel().findColour (ResizableWindow::backgroundColourId),
        createPluginHolder());
}

std::unique_ptr<StandalonePluginHolder> StandaloneFilterApp::createPluginHolder()
{
    return std::make_unique<StandalonePluginHolder> (appProperties.getUserSettings(), false, String(), nullptr,
                                                     Array<StandalonePluginHolder::PluginInOuts>(), false);
}
} // namespace juce
