/*
 * Runs release checks one at a time: checkNow starts the worker, run calls fetch, which asks the
 * maker site or GitHub, and handleAsyncUpdate brings the outcome to the message thread, updates
 * the settings file and calls the waiting callback. result needs no lock, because the worker
 * writes it before triggering the update and the message thread reads it after the worker has
 * ended. inFlight is touched by both threads under lock, so the destructor can abort a blocked
 * request. The settings keep the version seen, not a verdict, so updateAvailable compares it with
 * the running version each time.
 */
#include "appkit/UpdateChecker.h"

#include "appkit/FlatJson.h"
#include "appkit/Update.h"

#include <string>
#include <utility>
#include <vector>

namespace vendrel::appkit
{
namespace
{
constexpr const char* kGitHubWebHost = "github.com";
constexpr const char* kGitHubApiHost = "api.github.com";
constexpr std::size_t kMaxBody = 1048576; // a complete body is below 1 MiB
// Bytes per read; fetch looks at the exit flag and the deadline between two reads.
constexpr int kChunk = 1024;
// Hops count from 0, so a check makes at most four requests; a redirect in the fourth answer ends
// it.
constexpr int kMaxRedirects = 3;
// JUCE 7's JSON parser recurses once per level without a bound, reads numbers into 64 and 32 bits without a
// check, and reads ill-formed UTF-8 as other letters: it only gets strict documents nested at most this deep.
constexpr int kMaxNesting = 64;

std::string bytesOf (const juce::String& text)
{
    return text.toStdString();
}

// The name goes into the query string unescaped, so only characters that need no escaping pass: 1
// to 64 lower-case letters, digits and "-", not starting with "-".
bool isSiteProduct (const juce::String& product)
{
    const auto bytes = bytesOf (product);
    if (bytes.empty() || bytes.size() > 64 || bytes.front() == '-')
        return false;
    for (const char c : bytes)
        if (! ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
    return true;
}

// Other 3xx answers, such as 304, do not count: fetch leaves its loop with an empty body for them.
bool isRedirect (int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// False when the caller is not a juce::Thread, so fetch also works from other threads but then
// cannot be told to stop.
bool toldToExit()
{
    return juce::Thread::currentThreadShouldExit();
}

// The read deadline and the destructor's wait are both derived from this value, so 0 or a negative
// setting becomes 1000.
int clampedTimeout (int timeoutMs)
{
    return juce::jlimit (1000, 30000, timeoutMs);
}

// config is const in the checker, so the timeout has to be corrected before the member is
// initialised.
UpdateChecker::Config clamped (UpdateChecker::Config config)
{
    config.timeoutMs = clampedTimeout (config.timeoutMs);
    return config;
}
} // namespace

UpdateChecker::WebRequest::WebRequest (const juce::URL& url, const juce::String& headers, int timeoutMs)
    : stream (url, false)
{
    // Redirects are followed by fetch, which keeps them on the asked host; curl would go anywhere.
    stream.withExtraHeaders (headers).withConnectionTimeout (timeoutMs).withNumRedirectsToFollow (0);
}

bool UpdateChecker::WebRequest::connect()
{
    // JUCE 7's curl stream answers true for a transfer that failed before any response came (a refused port,
    // a dropped connection, a reply that is not HTTP): those leave a stream error and a status of 0.
    return ! cancelled && stream.connect (nullptr) && ! stream.isError() && stream.getStatusCode() > 0;
}

int UpdateChecker::WebRequest::statusCode()
{
    return stream.getStatusCode();
}

// After a cancel this gives 0, which ends fetch's read loop, and ended then answers false, so the
// part already read does not pass as a whole body.
int UpdateChecker::WebRequest::read (void* buffer, int bytes)
{
    if (cancelled)
        return 0;
    const int count = stream.read (buffer, bytes);
    if (count > 0)
        bytesRead += count;
    return count;
}

// A read of 0 or less may mean the end or a broken transfer; this tells them apart. With a stated
// length of 5000 and 3000 bytes read, the body is cut short and the answer is false.
bool UpdateChecker::WebRequest::ended()
{
    if (cancelled || stream.isError() || ! stream.isExhausted())
        return false;
    const auto total = stream.getTotalLength();
    // No length was sent, so the end of the stream is the only sign of completeness.
    if (total < 0)
        return true;
    // A compressed body is longer on the wire than what reaches us: its length says nothing here.
    const auto encoding = stream.getResponseHeaders()["Content-Encoding"].trim();
    if (encoding.isNotEmpty() && ! encoding.equalsIgnoreCase ("identity"))
        return true;
    return bytesRead >= total;
}

void UpdateChecker::WebRequest::cancel()
{
    // The flag is set first, so a read that the stream's cancel wakes up finds it set when ended
    // is asked next.
    cancelled.exchange (true);
    stream.cancel();
}

juce::String UpdateChecker::WebRequest::redirectTarget()
{
    return stream.getResponseHeaders()["Location"].trim();
}

// The thread base is initialised before config, so productToken is read before configToUse is
// moved from.
UpdateChecker::UpdateChecker (Config configToUse)
    : juce::Thread (configToUse.productToken + " UpdateChecker"), config (clamped (std::move (configToUse)))
{
    // Reloading first brings in what was written to the file since it was loaded, so the
    // comparison below does not use an old value.
    if (auto* file = config.settingsFile ? config.settingsFile() : nullptr)
        file->reload();
    const auto stored = lastSeen();
    // With "v0.1.4" running, a stored "0.1.4" is forgotten and a stored "0.1.5" stays.
    if (stored.isNotEmpty() && ! update::remoteIsNewer (bytesOf (config.currentVersion), bytesOf (stored)))
        save ([this] (juce::PropertiesFile& file) { file.removeValue (config.lastSeenKey); });
}

UpdateChecker::~UpdateChecker()
{
    // The exit flag must be set before the lock is taken. fetch tests it under the same lock
    // before publishing a request, so either the request is seen here and cancelled, or fetch sees
    // the flag and never connects.
    signalThreadShouldExit();
    {
        const juce::ScopedLock hold (lock);
        if (inFlight != nullptr)
            inFlight->cancel();
    }
    // The wait is 8000 ms with the default timeout. The pending update is cancelled after it,
    // since a worker still running could post another.
    stopThread (config.timeoutMs + 3000);
    cancelPendingUpdate();
}

void UpdateChecker::checkNow (std::function<void (Result)> onResult)
{
    callback = std::move (onResult);
    // A running worker or an undelivered outcome will serve the new callback, so a second thread
    // is started only when there is neither.
    if (isThreadRunning() || isUpdatePending() || startThread())
        return;
    // The thread could not start, so the callback gets an empty Result at once. It is taken out of
    // the member first, so it may call checkNow itself.
    if (auto waiting = std::exchange (callback, nullptr))
        waiting (Result{});
}

void UpdateChecker::run()
{
    auto outcome = fetch();
    // An exchange that was told to exit leaves result alone and posts nothing.
    if (threadShouldExit())
        return;
    result = std::move (outcome);
    triggerAsyncUpdate();
}

void UpdateChecker::handleAsyncUpdate()
{
    // The worker has only its return left; waiting for it here means the next checkNow finds it gone
    // instead of taking it for a check under way whose outcome would never come.
    waitForThreadToExit (-1);

    // A failed check leaves the remembered release as it was; only a usable answer replaces or
    // removes it.
    if (result.ok)
    {
        if (result.newer && result.latest.isNotEmpty())
            storeOutdated (result.latest);
        else
            save ([this] (juce::PropertiesFile& file) { file.removeValue (config.lastSeenKey); });
    }
    // In site mode a connection counts as a check even if the answer was unusable; in GitHub mode
    // the answer must be ok.
    if (result.ok || (config.siteProduct.isNotEmpty() && result.reached))
        save ([this] (juce::PropertiesFile& file)
              { file.setValue (config.lastCheckKey, juce::String (juce::Time::currentTimeMillis())); });

    if (auto waiting = std::exchange (callback, nullptr))
        waiting (result);
}

// Both values go into one save, so the file is written once for them.
void UpdateChecker::storeOutdated (const juce::String& version)
{
    save (
        [this, &version] (juce::PropertiesFile& file)
        {
            file.setValue (config.lastSeenKey, version);
            file.setValue (config.lastCheckKey, juce::String (juce::Time::currentTimeMillis()));
        });
}

bool UpdateChecker::updateAvailable() const
{
    const auto stored = lastSeen();
    return stored.isNotEmpty() && update::remoteIsNewer (bytesOf (config.currentVersion), bytesOf (stored));
}

void UpdateChecker::setAutoCheckEnabled (bool on)
{
    save ([this, on] (juce::PropertiesFile& file) { file.setValue (config.autoCheckKey, on); });
}

// Empty both when there is no settings file and when nothing is remembered; callers treat the two
// alike.
juce::String UpdateChecker::lastSeen() const
{
    auto* file = config.settingsFile ? config.settingsFile() : nullptr;
    return file != nullptr ? file->getValue (config.lastSeenKey) : juce::String();
}

// Without a settings file the change is dropped silently.
void UpdateChecker::save (const std::function<void (juce::PropertiesFile&)>& change) const
{
    if (auto* file = config.settingsFile ? config.settingsFile() : nullptr)
    {
        change (*file);
        file->saveIfNeeded();
    }
}

double UpdateChecker::nowMs() const
{
    return config.clockMs ? config.clockMs() : juce::Time::getMillisecondCounterHiRes();
}

std::unique_ptr<UpdateChecker::Request> UpdateChecker::makeRequest (const juce::String& url,
                                                                    const juce::String& headers) const
{
    if (config.transport)
        return config.transport (juce::URL (url), headers, config.timeoutMs);
    return std::make_unique<WebRequest> (juce::URL (url), headers, config.timeoutMs);
}

// Follows redirects with a fresh request per hop, then hands the body to readSite or readGitHub.
// An early return still tells through reached whether the last connection worked.
UpdateChecker::Result UpdateChecker::fetch()
{
    Result outcome;
    const bool siteMode = config.siteProduct.isNotEmpty();
    const bool listMode = config.tagPrefix.isNotEmpty();
    const auto agent = "User-Agent: " + config.productToken.removeCharacters (" ") + "-UpdateChecker";

    juce::String url, headers, root;
    if (siteMode)
    {
        // An unusable product name or site root ends the check before any connection, with reached
        // false.
        if (! isSiteProduct (config.siteProduct) || sourceHost().isEmpty())
            return outcome;
        // siteVersion prints digits and dots only, so the version needs no escaping here.
        url = config.siteRoot + "/api/latest?product=" + config.siteProduct
              + "&v=" + textOf (update::siteVersion (bytesOf (config.currentVersion)));
        headers = agent + "\r\nAccept: application/json";
        root = config.siteRoot;
    }
    else
    {
        root = juce::String ("https://") + kGitHubApiHost;
        // List mode sees the first 20 releases only; a matching tag further back is not found.
        url = root + "/repos/" + config.repo + (listMode ? "/releases?per_page=20" : "/releases/latest");
        headers = agent + "\r\nAccept: application/vnd.github+json\r\nX-GitHub-Api-Version: 2022-11-28";
    }

    std::string body;
    bool complete = false;
    for (int hop = 0;; ++hop)
    {
        auto request = makeRequest (url, headers);
        if (request == nullptr)
            return outcome;
        {
            // Publishing the request and testing the exit flag under one lock is the counterpart
            // of the destructor's order. connect and read run outside it, so the destructor can
            // get the lock while they block.
            const juce::ScopedLock hold (lock);
            if (toldToExit())
                return outcome;
            inFlight = request.get();
        }

        outcome.reached = request->connect();
        const int status = outcome.reached ? request->statusCode() : 0;
        juce::String target;
        if (status == 200)
        {
            // The body gets twice the timeout, 10000 ms by default, counted anew from each
            // connection; a server that sends slowly cannot hold the worker longer by trickling
            // bytes.
            const double deadline = nowMs() + 2.0 * config.timeoutMs;
            char scratch[kChunk];
            // Leaving by this condition keeps complete false, so a body that reaches kMaxBody
            // counts as incomplete even if nothing more would follow.
            while (body.size() < kMaxBody && ! toldToExit() && nowMs() <= deadline)
            {
                const int count = request->read (scratch, (int) std::min<std::size_t> (kChunk, kMaxBody - body.size()));
                if (count <= 0)
                {
                    complete = request->ended() && nowMs() <= deadline;
                    break;
                }
                body.append (scratch, (std::size_t) count);
            }
        }
        else if (isRedirect (status))
        {
            target = request->redirectTarget();
        }

        {
            // The pointer is cleared under the lock before the request is deleted, so the
            // destructor cannot cancel a deleted one.
            const juce::ScopedLock hold (lock);
            inFlight = nullptr;
        }
        request.reset();

        if (! isRedirect (status) || toldToExit())
            break;
        // Each hop stays https on the host asked, so the panel's word on where the request goes holds.
        if (hop == kMaxRedirects || ! update::isLinkOnHost (bytesOf (root), bytesOf (target)))
            return outcome;
        url = target;
    }

    Result reachedOnly;
    reachedOnly.reached = outcome.reached;
    if (toldToExit() || body.empty())
        return reachedOnly;

    if (siteMode)
    {
        // Only site mode insists on a complete body; for GitHub the strict JSON check in
        // readGitHub decides.
        if (! complete)
            return reachedOnly;
        outcome = readSite (body);
    }
    else
    {
        // Reads up to the first zero byte; without one, find gives npos and min turns that into
        // the full length.
        outcome =
            readGitHub (textOf (std::string_view (body.data(), std::min (body.size(), body.find ('\0')))), listMode);
    }
    // The readers return a new Result in which reached is false, so it is set again here.
    outcome.reached = true;
    return outcome;
}

UpdateChecker::Result UpdateChecker::readSite (std::string_view body) const
{
    const auto answer = update::readSiteAnswer (body);
    if (! answer.ok)
        return {};

    Result outcome;
    outcome.ok = true;
    outcome.latest = textOf (answer.latest);
    // A link off the site's host is replaced by the configured page, or by the site root when
    // there is none.
    outcome.url = update::isLinkOnHost (bytesOf (config.siteRoot), answer.url) ? textOf (answer.url)
                  : config.sitePage.isNotEmpty()                               ? config.sitePage
                                                                               : config.siteRoot;
    outcome.notes = textOf (update::siteNotes (answer.notes));
    // newer comes from comparing the versions here; the answer's own outdated member is not used.
    outcome.newer = update::remoteIsNewer (bytesOf (config.currentVersion), answer.latest);
    return outcome;
}

UpdateChecker::Result UpdateChecker::readGitHub (const juce::String& body, bool listMode) const
{
    // This has to come before the parser, which has no such limits itself.
    if (! update::detail::isPlainJson (bytesOf (body), kMaxNesting))
        return {};
    const auto json = juce::JSON::parse (body);

    juce::var release;
    juce::String tag;
    if (! listMode)
    {
        if (! json.isObject())
            return {};
        release = json;
        tag = json["tag_name"].toString();
    }
    else
    {
        const auto* releases = json.getArray();
        if (releases == nullptr)
            return {};
        std::vector<std::string> tags;
        tags.reserve ((std::size_t) releases->size()); // the list's views point into these
        std::vector<update::Listed> list;
        // Each element adds one entry, even if it is no object, so an index into list is also
        // valid for tags and releases.
        for (const auto& element : *releases)
        {
            tags.push_back (bytesOf (element["tag_name"].toString().trim()));
            list.push_back ({ tags.back(), ! (bool) element["draft"] && ! (bool) element["prerelease"] });
        }
        const auto prefix = bytesOf (config.tagPrefix);
        const int picked = update::highestOf (list, prefix);
        if (picked < 0 || ! releases->getReference (picked).isObject())
            return {};
        release = releases->getReference (picked);
        // The picked tag starts with the prefix, so substr stays in range: "synth-1.2.0" with
        // prefix "synth-" leaves "1.2.0".
        tag = textOf (std::string_view (tags[(std::size_t) picked]).substr (prefix.size()));
    }

    const auto latest = stripV (tag);
    // Tags such as "1.2" or "nightly" end here as not ok, so the settings keep what they remember.
    if (! update::isStrictVersion (bytesOf (latest)))
        return {};

    Result outcome;
    outcome.ok = true;
    outcome.latest = latest;
    outcome.url = release["html_url"].toString();
    // In list mode the fallback is the whole list, since the repository's latest release need not
    // carry the prefix.
    if (outcome.url.isEmpty())
        outcome.url = juce::String ("https://") + kGitHubWebHost + "/" + config.repo
                      + (listMode ? "/releases" : "/releases/latest");
    outcome.notes = release["name"].toString();
    outcome.newer = update::remoteIsNewer (bytesOf (config.currentVersion), bytesOf (latest));
    return outcome;
}

// In GitHub mode this names the web host, although fetch sends its requests to the API host.
juce::String UpdateChecker::sourceHost() const
{
    if (config.siteProduct.isEmpty())
        return kGitHubWebHost;
    return textOf (update::hostOfRoot (bytesOf (config.siteRoot)));
}

// "v1.2.3" becomes "1.2.3", while "vnext" keeps its letter because it is no strict version.
juce::String UpdateChecker::stripV (juce::String text)
{
    text = text.trim();
    if ((text.startsWithChar ('v') || text.startsWithChar ('V')) && update::isStrictVersion (bytesOf (text)))
        return text.substring (1);
    return text;
}

// settingsFile stays empty, so nothing is remembered until the caller sets it. A card without a
// site product gives a GitHub mode config, which needs repo as well.
UpdateChecker::Config updateConfigFor (const ProductCard& card, juce::String version)
{
    UpdateChecker::Config config;
    config.productToken = textOf (card.productToken);
    config.currentVersion = std::move (version);
    config.siteProduct = textOf (card.siteProduct);
    config.sitePage = textOf (card.page);
    return config;
}
} // namespace vendrel::appkit
