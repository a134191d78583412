/*
 * Plays back prepared replies to an update checker, so a test decides the status, body and failure
 * of a request. The helper functions build hops, a test lists them in ScriptedExchange::hops, and
 * wire() puts a transport and a clock into the checker's config. A transport call logs its
 * arguments and hands out a Request over the next hop, whose reads move the shared clock. The
 * config points back to the exchange, so the exchange must stay in place and outlive a checker
 * built from it.
 */
#pragma once

#include "appkit/UpdateChecker.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// A release check's far side for tests: scripted answers through the checker's transport hook. Nothing here
// reaches the network.
namespace vendrel::appkit::test
{
const juce::String kRoot (kMakerSite.data(), kMakerSite.size());

/** What one scripted request answers. */
struct Hop
{
    bool connects = true;
    int status = 200;
    std::string body;
    // False makes a body that breaks off: once it is used up, read() gives 0 while ended() stays
    // false.
    bool ends = true;
    juce::String location;
};

inline Hop answer (std::string body, bool ends = true)
{
    Hop hop;
    hop.body = std::move (body);
    hop.ends = ends;
    return hop;
}

inline Hop status (int code, std::string body = "{}")
{
    Hop hop = answer (std::move (body));
    hop.status = code;
    return hop;
}

inline Hop redirect (int code, juce::String location)
{
    Hop hop = status (code, "");
    hop.location = std::move (location);
    return hop;
}

inline Hop unreachable()
{
    Hop hop;
    hop.connects = false;
    return hop;
}

/** Serves scripted hops through the transport hook, records what was asked, and keeps the test's clock. */
struct ScriptedExchange
{
    std::vector<Hop> hops;
    double msPerRead = 0.0;
    std::function<void()> onRead;

    std::vector<juce::String> urls;
    std::vector<juce::String> headers;
    std::vector<int> timeouts;
    int largestRead = 0;
    double clock = 1000.0;

    class Request : public UpdateChecker::Request
    {
    public:
        Request (ScriptedExchange& e, Hop h) : exchange (e), hop (std::move (h)) {}
        bool connect() override { return hop.connects; }
        int statusCode() override { return hop.status; }
        int read (void* buffer, int bytes) override
        {
            exchange.largestRead = std::max (exchange.largestRead, bytes);
            exchange.clock += exchange.msPerRead;
            // Runs after the clock has moved and before bytes are copied, so the callback sees the
            // new time.
            if (exchange.onRead)
                exchange.onRead();
            // Capped at what is left: a body of 5 read in blocks of 4 gives 4, then 1, then 0.
            const auto count = std::min ((std::size_t) bytes, hop.body.size() - position);
            std::memcpy (buffer, hop.body.data() + position, count);
            position += count;
            return (int) count;
        }
        bool ended() override { return hop.ends && position == hop.body.size(); }
        void cancel() override {}
        juce::String redirectTarget() override { return hop.location; }

    private:
        ScriptedExchange& exchange;
        Hop hop;
        std::size_t position = 0;
    };

    UpdateChecker::Config wire (UpdateChecker::Config config)
    {
        config.transport = [this] (const juce::URL& url, const juce::String& text,
                                   int timeoutMs) -> std::unique_ptr<UpdateChecker::Request>
        {
            urls.push_back (url.toString (true));
            headers.push_back (text);
            timeouts.push_back (timeoutMs);
            // The log has already grown, so request n takes hops[n - 1]. With two hops, a third
            // request is still logged but gets a null Request.
            if (urls.size() > hops.size())
                return nullptr;
            return std::make_unique<Request> (*this, hops[urls.size() - 1]);
        };
        config.clockMs = [this] { return clock; };
        return config;
    }
};
} // namespace vendrel::appkit::test
