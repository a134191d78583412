#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace vendrel::appkit
{
/** Starts a program with its arguments, no shell in between; true when it started. */
using Launcher = std::function<bool (const juce::StringArray& command)>;

/** Opens an https link in the default browser ("xdg-open" link), when every byte of it is a page character;
    false when refused or not started, and one line on stderr names the link when xdg-open did not start.
    Used in place of juce::URL::launchInDefaultBrowser, which runs the link through a shell. Message thread. */
bool openLink (const juce::URL& link);

/** Shows an existing folder in the file manager ("xdg-open" folder); false when it is missing or nothing
    started, and one line on stderr names the folder when xdg-open did not start. Used in place of
    juce::File::revealToUser. Message thread. */
bool openFolder (const juce::File& folder);

/** Puts a launcher in place of the one that starts programs and returns the one before: tests record what
    would run instead of starting a browser. Message thread. */
Launcher setLauncher (Launcher launcher);
} // namespace vendrel::appkit
