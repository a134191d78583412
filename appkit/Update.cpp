/*
 * Compares version texts, reads the release check's answer and filters the links and notes that
 * may come with it. readSiteAnswer accepts or refuses an answer as a whole but passes url and
 * notes on as they came; isLinkOnHost and siteNotes are the checks for those. highestOf picks the
 * newest tag of a list by the same comparison as remoteIsNewer. No state is kept between calls,
 * and refused input shows only in the returned value.
 */
#include "appkit/Update.h"

#include "appkit/FlatJson.h"

namespace vendrel::appkit::update
{
namespace
{
constexpr std::string_view kHttps = "https://";
constexpr std::size_t kMaxHost = 253;     // the longest DNS name
constexpr std::size_t kMaxLink = 2048;    // longer links are not ours
constexpr std::size_t kMaxNotes = 1000;   // code points kept of the release notes
constexpr std::size_t kMaxPartDigits = 6; // 999999 per version part

bool isDigit (char c)
{
    return c >= '0' && c <= '9';
}

bool isHostChar (char c)
{
    return (c >= 'a' && c <= 'z') || isDigit (c) || c == '-' || c == '.';
}

char lower (char c)
{
    return c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c;
}

std::string_view withoutV (std::string_view text)
{
    return ! text.empty() && (text[0] == 'v' || text[0] == 'V') ? text.substr (1) : text;
}

// Parts of 1 to 6 digits joined by "."; with noLeadingZero a part may be "0" alone but not start with 0.
bool isThreeParts (std::string_view text, bool noLeadingZero)
{
    int parts = 0;
    std::size_t start = 0;
    for (;;)
    {
        auto end = start;
        while (end < text.size() && isDigit (text[end]))
            ++end;
        const auto length = end - start;
        // An empty part fails here, as in "1..2" or "1.2.". "1.02.3" passes unless noLeadingZero
        // is set.
        if (length == 0 || length > kMaxPartDigits || (noLeadingZero && length > 1 && text[start] == '0'))
            return false;
        ++parts;
        if (end == text.size())
            return parts == 3;
        // Refuses a suffix such as "-beta" as well as the dot that would begin a fourth part.
        if (text[end] != '.' || parts == 3)
            return false;
        start = end + 1;
    }
}

bool isDropped (unsigned c)
{
    // Tab, newline and carriage return stay. The rest are control, zero-width, direction-changing,
    // line-separator and tag characters, which are invisible or could make the text display in
    // another order than it is stored.
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0x7f && c <= 0x9f) || c == 0x061c || c == 0x200b
           || c == 0x200e || c == 0x200f || (c >= 0x2028 && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) || c == 0xfeff
           || (c >= 0xe0000 && c <= 0xe007f);
}

unsigned decode (std::string_view sequence)
{
    // The cast to unsigned char comes first because a signed char above 0x7f would otherwise
    // extend its sign into the upper bits.
    const auto b = [&] (std::size_t i) { return (unsigned) (unsigned char) sequence[i]; };
    // Expects one whole sequence of 1 to 4 bytes; an empty one would be read out of range by the
    // default case. The bytes e2 80 99 give 0x2000 | 0 | 0x19 = 0x2019.
    switch (sequence.size())
    {
        case 1:
            return b (0);
        case 2:
            return ((b (0) & 0x1f) << 6) | (b (1) & 0x3f);
        case 3:
            return ((b (0) & 0x0f) << 12) | ((b (1) & 0x3f) << 6) | (b (2) & 0x3f);
        default:
            return ((b (0) & 0x07) << 18) | ((b (1) & 0x3f) << 12) | ((b (2) & 0x3f) << 6) | (b (3) & 0x3f);
    }
}

const detail::FlatValue* find (const std::vector<detail::Member>& members, std::string_view name)
{
    // The first member wins if a name occurs twice. The pointer refers into the vector and holds
    // only while that is unchanged.
    for (const auto& member : members)
        if (member.name == name)
            return &member.value;
    return nullptr;
}
} // namespace

bool isStrictVersion (std::string_view text)
{
    return isThreeParts (withoutV (text), false);
}

Version parseSemver (std::string_view text)
{
    Version version{};
    text = withoutV (text);
    std::size_t part = 0, digitsInPart = 0;
    for (const char c : text)
    {
        if (isDigit (c))
        {
            // An overlong part makes the whole version zero, not just that part, and the limit
            // keeps the sum below from overflowing.
            if (++digitsInPart > kMaxPartDigits)
                return {};
            version[part] = version[part] * 10 + (unsigned) (c - '0');
        }
        else if (c == '.' && part < 2)
        {
            ++part;
            digitsInPart = 0;
        }
        else
        {
            break;
        }
    }
    return version;
}

bool remoteIsNewer (std::string_view local, std::string_view remote)
{
    // Checked first because parseSemver alone would accept the leading part of a malformed text.
    if (! isStrictVersion (remote))
        return false;
    const auto theirs = parseSemver (remote);
    if (theirs == Version{})
        return false;
    // An unreadable local version counts as older than any remote that got this far. Parts compare
    // as numbers, so 1.10.0 is newer than 1.9.9.
    return ! isStrictVersion (local) || theirs > parseSemver (local);
}

std::string siteVersion (std::string_view text)
{
    const auto v = parseSemver (text);
    // Gives three plain parts whatever comes in: "v1.02" becomes "1.2.0", and unreadable text
    // "0.0.0", which isSiteVersion refuses.
    return std::to_string (v[0]) + "." + std::to_string (v[1]) + "." + std::to_string (v[2]);
}

bool isSiteVersion (std::string_view text)
{
    return isThreeParts (text, true) && parseSemver (text) != Version{};
}

SiteAnswer readSiteAnswer (std::string_view answer)
{
    std::vector<detail::Member> members;
    if (answer.find ('\0') != std::string_view::npos || ! detail::readFlatObject (answer, members))
        return {};

    const auto* schema = find (members, "schema");
    const auto* latest = find (members, "latest");
    const auto* outdated = find (members, "outdated");
    const auto* url = find (members, "url");
    const auto* notes = find (members, "notes");
    // Missing notes, or notes that are null, are accepted, but notes of another kind refuse the
    // answer. A url of the wrong kind is milder: it is just left empty below.
    if (schema == nullptr || schema->kind != detail::kInteger || schema->integer != 1 || latest == nullptr
        || latest->kind != detail::kString || ! isSiteVersion (latest->text) || outdated == nullptr
        || outdated->kind != detail::kBoolean
        || (notes != nullptr && notes->kind != detail::kString && notes->kind != detail::kNull))
        return {};

    SiteAnswer read;
    read.ok = true;
    read.latest = latest->text;
    read.outdated = outdated->flag;
    if (url != nullptr && url->kind == detail::kString)
        read.url = url->text;
    if (notes != nullptr && notes->kind == detail::kString)
        read.notes = notes->text;
    return read;
}

std::string siteNotes (std::string_view notes)
{
    std::string out;
    std::size_t kept = 0;
    // The limit counts code points kept, not bytes, and dropped ones do not use it up.
    while (! notes.empty() && kept < kMaxNotes)
    {
        const auto length = detail::utf8SequenceLength (notes);
        // A sequence length of 0 ends the reading, and what was gathered before it is kept.
        if (length == 0)
            break;
        const auto c = decode (notes.substr (0, length));
        notes.remove_prefix (length);
        if (isDropped (c))
            continue;
        // A line ending of carriage return and newline thus becomes a space and a newline.
        detail::appendUtf8 (out, c == '\t' || c == '\r' ? (unsigned) ' ' : c);
        ++kept;
    }
    // Trimmed after the cut, so the result may be shorter than the limit; text of only spaces and
    // newlines becomes empty.
    const auto first = out.find_first_not_of (" \n");
    if (first == std::string::npos)
        return {};
    return out.substr (first, out.find_last_not_of (" \n") - first + 1);
}

bool isPageChar (char c)
{
    constexpr std::string_view punctuation = "#%&+,-./:=?@_~";
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit (c)
           || punctuation.find (c) != std::string_view::npos;
}

int highestOf (const std::vector<Listed>& list, std::string_view prefix)
{
    int best = -1;
    std::string_view bestRest;
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        const auto& entry = list[i];
        // A tag equal to the prefix has no version left and is skipped.
        if (! entry.usable || entry.tag.size() <= prefix.size() || entry.tag.substr (0, prefix.size()) != prefix)
            continue;
        const auto rest = entry.tag.substr (prefix.size());
        if (! isStrictVersion (rest) || parseSemver (rest) == Version{})
            continue;
        // Only a strictly newer version replaces the best, so of two equal ones the earlier in the
        // list stays.
        if (best < 0 || remoteIsNewer (bestRest, rest))
        {
            best = (int) i;
            bestRest = rest;
        }
    }
    return best;
}

std::string_view hostOfRoot (std::string_view root)
{
    // At least one character must follow the scheme, which front and back below rely on.
    if (root.size() <= kHttps.size() || root.substr (0, kHttps.size()) != kHttps)
        return {};
    const auto host = root.substr (kHttps.size());
    if (host.size() > kMaxHost || host.front() == '-' || host.front() == '.' || host.back() == '.')
        return {};
    // Upper case, ports, paths and user parts all fail here, so a root is the scheme and a
    // lower-case host, nothing more.
    for (const char c : host)
        if (! isHostChar (c))
            return {};
    return host;
}

bool isLinkOnHost (std::string_view root, std::string_view link)
{
    const auto host = hostOfRoot (root);
    // The length check also keeps the host comparison below inside the link, since root is exactly
    // the scheme plus the host.
    if (host.empty() || link.size() > kMaxLink || link.size() < root.size() || link.substr (0, kHttps.size()) != kHttps)
        return false;
    for (const char c : link)
        if (! isPageChar (c))
            return false;
    // hostOfRoot has already required a lower-case host, so only the link's side needs folding.
    for (std::size_t i = 0; i < host.size(); ++i)
        if (lower (link[kHttps.size() + i]) != host[i])
            return false;
    if (link.size() == root.size())
        return true;
    // The host must end here. A following '.', ':' or '@' is refused, as it could lead to a longer
    // host name, another port or a different host altogether.
    const char next = link[root.size()];
    return next == '/' || next == '?' || next == '#';
}
} // namespace vendrel::appkit::update
