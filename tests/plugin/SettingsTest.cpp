/*
 * Checks how the settings are shared and stored: holders of the shared pointer use one file
 * object, and its values reach the disk at the latest when the last holder goes.
 */
#include "plugin/Settings.h"

#include "plugin/Paths.h"

#include <gtest/gtest.h>

namespace reverb
{
TEST (Settings, SharedHoldersWriteOneFileWhenTheLastLetsGo)
{
    const auto path = paths::productSettingsFile();
    // Removes what earlier runs left, so the file found later was written here and its folder
    // created on the way.
    path.getParentDirectory().deleteRecursively();
    {
        const juce::SharedResourcePointer<Settings> first;
        {
            const juce::SharedResourcePointer<Settings> second;
            EXPECT_EQ (second->file.get(), first->file.get());
            second->file->setValue ("wetOnlyButton", true);
        }
        EXPECT_FALSE (path.existsAsFile()); // still held, and the save is not due yet
    }
    ASSERT_TRUE (path.existsAsFile());

    // The shared object is gone by now, so this separate one has to read the values from disk.
    const Settings reread;
    EXPECT_TRUE (reread.file->getBoolValue ("wetOnlyButton", false));
    EXPECT_FALSE (reread.file->getBoolValue ("mixLockButton", false));
    EXPECT_EQ (reread.file->getFile(), path);
    EXPECT_TRUE (juce::XmlDocument::parse (path) != nullptr); // stored as XML
}

TEST (Settings, AnUnreadableFileReadsAsEmpty)
{
    const auto path = paths::productSettingsFile();
    ASSERT_TRUE (path.getParentDirectory().createDirectory());
    ASSERT_TRUE (path.replaceWithText ("not a settings file"));
    const Settings settings;
    EXPECT_FALSE (settings.file->getBoolValue ("mixLockButton", false));
    EXPECT_EQ (settings.file->getAllProperties().size(), 0);
}
} // namespace reverb
