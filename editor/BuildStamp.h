#pragma once

// What this build was made from, stamped by the build from git.
namespace reverb::build
{
/** The short commit id; empty outside a checkout. */
extern const char* const commit;
/** The UTC build time as the digits YYYYMMDDhhmmss (SOURCE_DATE_EPOCH's when set); 0 outside a checkout. */
extern const long long stamp;
/** Tracked files had uncommitted changes. */
extern const bool dirty;
} // namespace reverb::build
