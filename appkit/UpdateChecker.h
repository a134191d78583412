#pragma once

#include "appkit/ProductCard.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string_view>

namespace vendrel::appkit
{
/** Asks where the newest release of a product stands: of the maker site (site mode, when the config names a
    site product) or of GitHub's releases of a repository (GitHub mode). Checks run one at a time on a thread
    of its own and only when checkNow asks; each outcome is remembered in the settings file and handed to the
    message thread. Public calls come on the message thread. */
class UpdateChecker : private juce::Thread, private juce::AsyncUpdater
{
public:
    /** How far one check came, and what it learned. */
    struct Result
    {
        bool ok = false;      // an answer was read and names a usable version
        bool newer = false;   // that version is newer than the running one
        juce::String latest;  // X.Y.Z without "v"
        juce::String url;     // where to download it
        juce::String notes;   // short release notes (site) or the release title (GitHub)
        bool reached = false; // the connection to the server was made
    };

    /** The transport of one GET. cancel() may come from another thread while connect() or read() blocks. */
    class Request
    {
    public:
        virtual ~Request() = default;
        /** Opens the connection and sends the request; true when a response arrived. */
        virtual bool connect() = 0;
        /** The HTTP status of the response. */
        virtual int statusCode() = 0;
        /** Reads up to bytes of the body; 0 or less when nothing was read. */
        virtual int read (void* buffer, int bytes) = 0;
        /** True when the body was received completely. */
        virtual bool ended() = 0;
        /** Aborts the exchange; every later call reports failure. */
        virtual void cancel() = 0;
        /** Where a redirect answer points ("Location"), or empty. */
        virtual juce::String redirectTarget() { return {}; }
    };

    /** The built-in Request: juce::WebInputStream, which follows no redirect itself. */
    class WebRequest : public Request
    {
    public:
        WebRequest (const juce::URL& url, const juce::String& headers, int timeoutMs);

        bool connect() override;
        int statusCode() override;
        int read (void* buffer, int bytes) override;
        bool ended() override;
        void cancel() override;
        juce::String redirectTarget() override;

    private:
        juce::WebInputStream stream;
        std::atomic<bool> cancelled{ false };
        juce::int64 bytesRead = 0;
    };

    struct Config
    {
        juce::String repo;           // GitHub owner/repository (GitHub mode)
        juce::String tagPrefix;      // not empty: pick from the release list by this tag prefix (GitHub mode)
        juce::String productToken;   // user-agent word (spaces removed) and thread name prefix
        juce::String currentVersion; // the running version, e.g. "v0.1.4"
        std::function<juce::PropertiesFile*()> settingsFile; // asked at each use; may return null
        juce::String lastSeenKey = "updateLastSeenLatest";
        juce::String lastCheckKey = "updateLastCheckEpoch";
        juce::String autoCheckKey = "updateAutoCheck";
        juce::int64 checkInterval = 86400000; // ms: one day
        int timeoutMs = 5000;                 // connection timeout; clamped to 1000..30000
        juce::String siteProduct;             // not empty: site mode, asking for this product
        juce::String siteRoot = juce::String (kMakerSite.data(), kMakerSite.size());
        juce::String sitePage; // download page when the answer carries no usable link
        /** Makes the Request of a check instead of a WebRequest; may return null. */
        std::function<std::unique_ptr<Request> (const juce::URL&, const juce::String& headers, int timeoutMs)>
            transport;
        /** A monotonic clock in milliseconds for the read deadline; empty: JUCE's high-resolution counter. */
        std::function<double()> clockMs;
    };

    /** Starts no thread and asks nothing; forgets a remembered release the running build has caught up with. */
    explicit UpdateChecker (Config configToUse);
    /** Cancels a request in flight and drops an outcome not yet delivered: no callback runs afterwards. */
    ~UpdateChecker() override;

    const Config config;

    /** Starts a check, or joins the one under way; onResult replaces a callback still waiting, which is then
        never called, and is called once on the message thread. */
    void checkNow (std::function<void (Result)> onResult);
    /** The settings remember a release newer than the running one. Reads the file only: cheap to poll. */
    bool updateAvailable() const;
    /** Stores the automatic-check preference; the checker itself never reads it. */
    void setAutoCheckEnabled (bool on);

    /** One whole exchange: request, redirects on the asked host, bounded read, answer. Blocks; not on the
        message thread. When run on a juce::Thread, telling that thread to exit ends the exchange. */
    Result fetch();
    /** The Result of a maker-site answer. */
    Result readSite (std::string_view body) const;
    /** The Result of a GitHub answer: one release object, or in list mode an array of them. */
    Result readGitHub (const juce::String& body, bool listMode) const;
    /** The host a check asks, or empty when the site root is unusable. */
    juce::String sourceHost() const;
    /** The trimmed text without a leading "v" or "V" when it is a strict version. */
    static juce::String stripV (juce::String text);

private:
    void run() override;
    void handleAsyncUpdate() override;
    void storeOutdated (const juce::String& version);
    juce::String lastSeen() const;
    void save (const std::function<void (juce::PropertiesFile&)>& change) const;
    std::unique_ptr<Request> makeRequest (const juce::String& url, const juce::String& headers) const;
    double nowMs() const;

    std::function<void (Result)> callback; // message thread
    Result result;                         // written by the worker just before it hands over, then read here
    juce::CriticalSection lock;
    Request* inFlight = nullptr; // guarded by lock
};

/** A site-mode config for a product card and its running version. */
UpdateChecker::Config updateConfigFor (const ProductCard& card, juce::String version);
} // namespace vendrel::appkit
