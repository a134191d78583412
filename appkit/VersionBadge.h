#pragma once

#include <juce_core/juce_core.h>

namespace vendrel::appkit
{
/** The version badge's text rules: how the build's version and build stamp read to the user. */
class VersionBadge
{
public:
    /** The version with one leading "v" (lower case) when it starts with a letter v or a digit; other texts
        unchanged; trimmed. */
    static juce::String displayVersionTag (juce::String version);
    /** The release tag a build descends from ("v0.1.4" of "0.1.4-dirty"), or the display tag when it names
        none. */
    static juce::String releaseTagForCurrentVersion (juce::String version);
    /** A UTC stamp YYYYMMDDhhmmss as local date and minute with the zone ("2026-12-06 14:54 (UTC+1)"); any
        stamp that is not such a time as its digits. */
    static juce::String prettyBuildStamp (long long stamp);
};
} // namespace vendrel::appkit
