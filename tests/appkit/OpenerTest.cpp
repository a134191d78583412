/*
 * Checks which links and folders are handed to xdg-open, and with what arguments. openLink and
 * openFolder vet their input first and then call the installed launcher, which takes a program and
 * its arguments as a string array. Most checks put a RecordedLaunches in the launcher's place and
 * read the commands it collected; the last two tests also run the system's own launcher.
 */
#include "appkit/Opener.h"
#include "tests/appkit/RecordedLaunches.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace vendrel::appkit
{
namespace
{
using test::RecordedLaunches;

struct LinkCase
{
    const char* link;
    bool opens;
};

constexpr LinkCase kLinkCases[] = {
    { "https://vendrel.example/reverb", true },
    { "https://vendrel.example", true },
    { "https://vendrel.example/a-b_c~d/e.f?from=reverb&platform=linux#top", true },
    { "https://vendrel.example/%20escaped,+kept@here:443", true },
    { "http://vendrel.example/reverb", false },
    { "HTTPS://vendrel.example/reverb", false },
    { "https://", false },
    { "file:///etc/passwd", false },
    { "javascript:alert(1)", false },
    { "https://vendrel.example/a b", false },
    { "https://vendrel.example/\"quoted\"", false },
    { "https://vendrel.example/$(reboot)", false },
    { "https://vendrel.example/`id`", false },
    { "https://vendrel.example/;ls", false },
    { "https://vendrel.example/a'b", false },
    { "https://vendrel.example/caf\xc3\xa9", false },
};
} // namespace

TEST (Opener, OpensOnlyHttpsLinksOfPageCharactersAsOneArgument)
{
    for (const auto& c : kLinkCases)
    {
        SCOPED_TRACE (c.link);
        // Built anew for each link, so the counts below cover this link alone.
        const RecordedLaunches launches;
        const auto text = juce::String::fromUTF8 (c.link);
        EXPECT_EQ (openLink (juce::URL (text)), c.opens);
        if (c.opens)
        {
            ASSERT_EQ (launches.commands.size(), 1u);
            // The link must come out exactly as it went in, query and fragment included, and as a
            // single argument.
            EXPECT_EQ (launches.commands[0], juce::StringArray ("xdg-open", text));
        }
        else
        {
            EXPECT_TRUE (launches.commands.empty());
        }
    }
}

TEST (Opener, ShowsOnlyFoldersThatExistAndPassesTheirPathAsOneArgument)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // The name holds a space, a semicolon, quotes and a command substitution, so splitting or
    // expanding it anywhere on the way would change the recorded argument.
    const auto folder = home.getChildFile ("presets; $(reboot) 'x'");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = home.getChildFile ("a file");
    ASSERT_TRUE (file.replaceWithText ("x"));

    const RecordedLaunches launches;
    EXPECT_TRUE (openFolder (folder));
    EXPECT_FALSE (openFolder (home.getChildFile ("missing")));
    // An existing path is not enough: a regular file is refused too.
    EXPECT_FALSE (openFolder (file));
    ASSERT_EQ (launches.commands.size(), 1u);
    EXPECT_EQ (launches.commands[0], juce::StringArray ("xdg-open", folder.getFullPathName()));
}

TEST (Opener, TheSystemLauncherSaysWhetherTheProgramStarted)
{
    const auto system = setLauncher ([] (const juce::StringArray&) { return false; });
    EXPECT_FALSE (openLink (juce::URL ("https://vendrel.example")));
    setLauncher (system);

    // Success means that the program started. An unknown program and an empty array, which names
    // no program, both give false.
    EXPECT_TRUE (system (juce::StringArray ("true", "$(false)")));
    EXPECT_FALSE (system (juce::StringArray ("reverb-no-such-program")));
    EXPECT_FALSE (system (juce::StringArray()));
}

// The system's own launcher on a machine without xdg-open: an empty PATH finds none, so nothing can start.
TEST (Opener, WithoutXdgOpenOneLineOnStderrNamesTheLinkOrFolder)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto emptyPath = home.getChildFile ("no programs");
    ASSERT_TRUE (emptyPath.createDirectory());
    const auto folder = home.getChildFile ("user presets");
    ASSERT_TRUE (folder.createDirectory());
    const testing_support::ScopedEnv path ("PATH", emptyPath.getFullPathName().toRawUTF8());

    struct Case
    {
        const char* what;
        std::function<bool()> open;
        juce::String said; // on stderr
    };
    // Refused input leaves stderr empty because it is turned away before a launch is tried; only a
    // failed start is reported.
    const Case cases[] = {
        { "link", [] { return openLink (juce::URL ("https://vendrel.example/reverb?from=about")); },
          "Could not start xdg-open for https://vendrel.example/reverb?from=about\n" },
        { "folder", [&] { return openFolder (folder); },
          "Could not start xdg-open for " + folder.getFullPathName() + "\n" },
        { "refused link", [] { return openLink (juce::URL ("http://vendrel.example")); }, "" },
        { "missing folder", [&] { return openFolder (home.getChildFile ("missing")); }, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Capturing starts afresh for each case, so one case's message cannot count for the next.
        testing::internal::CaptureStderr();
        EXPECT_FALSE (c.open());
        EXPECT_EQ (juce::String (testing::internal::GetCapturedStderr()), c.said);
    }

    // A program that starts says nothing.
    const RecordedLaunches launches;
    // PATH is still empty here, so the success comes from the recorder standing in for the
    // launcher.
    testing::internal::CaptureStderr();
    EXPECT_TRUE (openFolder (folder));
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "");
}
} // namespace vendrel::appkit
