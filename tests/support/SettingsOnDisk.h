#pragma once

#include "appkit/UpdateChecker.h"

#include <memory>

namespace testing_support
{
/** A settings file under the test's private config folder, fresh for each test, read back from disk to see
    what the release checker saved. Header-only: only JUCE test binaries use it. */
struct SettingsOnDisk
{
    explicit SettingsOnDisk (const juce::String& lastSeen = {})
    {
        where.deleteFile();
        file = std::make_unique<juce::PropertiesFile> (where, options());
        if (lastSeen.isNotEmpty())
            file->setValue ("updateLastSeenLatest", lastSeen);
        file->saveIfNeeded();
    }

    static juce::PropertiesFile::Options options()
    {
        juce::PropertiesFile::Options o;
        o.storageFormat = juce::PropertiesFile::storeAsXML;
        return o;
    }

    juce::String saved (const juce::String& key) const
    {
        return juce::PropertiesFile (where, options()).getValue (key);
    }

    vendrel::appkit::UpdateChecker::Config wire (vendrel::appkit::UpdateChecker::Config config)
    {
        config.settingsFile = [this] { return file.get(); };
        return config;
    }

    juce::File where =
        juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {})).getChildFile ("Test.settings");
    std::unique_ptr<juce::PropertiesFile> file;
};
} // namespace testing_support
