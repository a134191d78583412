#include "plugin/Settings.h"

#include "plugin/Paths.h"

namespace reverb
{
Settings::Settings()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Reverb";
    options.filenameSuffix = ".settings";
    options.folderName = "Pelloway/Reverb";
    options.osxLibrarySubFolder = "Application Support";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.processLock = nullptr;

    // The options name the file for other platforms; here its place is set explicitly.
    file = std::make_unique<juce::PropertiesFile> (paths::productSettingsFile(), options);
}
} // namespace reverb
