#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// What a release check asks and how its answers are read. Pure functions; any thread.
namespace vendrel::appkit::update
{
/** Major, minor and patch, each 0 to 999999; compared in that order. */
using Version = std::array<unsigned, 3>;

/** The maker site's answer after reading. */
struct SiteAnswer
{
    bool ok = false; // read, with every required member
    std::string latest;
    bool outdated = false;
    std::string url;
    std::string notes;
};

/** One release of a GitHub release list. */
struct Listed
{
    std::string_view tag; // trimmed; owned beside the list
    bool usable = false;  // neither a draft nor a prerelease
};

/** Leniently read: missing parts are 0, reading stops at anything else; a part of seven digits gives 0.0.0. */
Version parseSemver (std::string_view text);
/** True when remote is a strict version above 0.0.0 and newer than local (or local is no strict version). */
bool remoteIsNewer (std::string_view local, std::string_view remote);
/** parseSemver printed as major.minor.patch. */
std::string siteVersion (std::string_view text);
/** A strict version without a "v", no part with a leading zero, not 0.0.0. */
bool isSiteVersion (std::string_view text);
/** Reads the site's flat answer object; an answer that is not ok carries nothing. */
SiteAnswer readSiteAnswer (std::string_view answer);
/** Release notes cleaned of controls and direction marks, at most 1000 code points, trimmed. */
std::string siteNotes (std::string_view notes);
/** True for the bytes a page link may hold: ASCII letters and digits and # % & + , - . / : = ? @ _ ~. */
bool isPageChar (char c);
/** The index of the highest usable release whose tag is the prefix and a version above 0.0.0, or -1. */
int highestOf (const std::vector<Listed>& list, std::string_view prefix);

/** A strict version: three parts of 1 to 6 digits joined by ".", optionally after one "v" or "V". */
bool isStrictVersion (std::string_view text);
/** The host of an https root made of lower-case letters, digits, "-" and "." (no port, no path), or empty. */
std::string_view hostOfRoot (std::string_view root);
/** True when link is an https link of page characters, at most 2048 bytes, on root's host (any case). */
bool isLinkOnHost (std::string_view root, std::string_view link);
} // namespace vendrel::appkit::update
