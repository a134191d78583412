/*
 * Tests the update checker at four depths: fetch() on the calling thread, the two answer readers
 * on plain text, checkNow() with its worker thread, and the built-in request over loopback
 * sockets. An Exchange is loaded with the replies to give, wire() ties a config to it, and its
 * urls, headers and timeouts tell afterwards what was asked. In a result, ok means a release could
 * be read, newer that it is ahead of the running version, and reached that a server answered. A
 * worker's outcome arrives through the message thread, so the threaded tests have to pump messages
 * before a callback can run. Settings tests read the stored values back to see what a check left
 * behind.
 */
#include "appkit/UpdateChecker.h"
#include "tests/appkit/UpdateRig.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SettingsOnDisk.h"
#include "tests/support/ThreadWatch.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vendrel::appkit
{
namespace
{
// In a raw string the \t stays two characters, a JSON escape that only the parser turns into a
// tab.
const std::string kAnswer = R"({"schema":1,"latest":"0.2.0","outdated":true,"notes":"Faster\thalls"})";

const ProductCard kTestCard{ "Maker", "Thing",     "thing", VENDREL_MAKER_SITE "/vendrel/thing",
                             "thing", "the thing", "",      juce::Colour (0xff9778ff) };

using test::answer;
using test::Hop;
using test::kRoot;
using test::redirect;
using test::status;
using test::unreachable;

struct Exchange : test::ScriptedExchange
{
    // Runs one whole check synchronously with a checker that lives for this call only. The
    // exchange keeps its records, so tests can inspect the requests afterwards.
    UpdateChecker::Result fetch (UpdateChecker::Config config = updateConfigFor (kTestCard, "v0.1.4"))
    {
        UpdateChecker checker (wire (std::move (config)));
        return checker.fetch();
    }
};

// The prefix picks the question: an empty one asks for the single latest release, "app-" or "v"
// for the list of releases.
UpdateChecker::Config gitHub (juce::String tagPrefix)
{
    UpdateChecker::Config config;
    config.repo = "owner/thing";
    config.tagPrefix = std::move (tagPrefix);
    config.productToken = "thing";
    config.currentVersion = "v0.1.4";
    return config;
}

void expectFlags (const UpdateChecker::Result& result, bool ok, bool newer, bool reached)
{
    EXPECT_EQ (result.ok, ok);
    EXPECT_EQ (result.newer, newer);
    EXPECT_EQ (result.reached, reached);
    // A failed check must not leave half-read text behind for a caller to show.
    if (! ok)
    {
        EXPECT_TRUE (result.latest.isEmpty() && result.url.isEmpty() && result.notes.isEmpty());
    }
}

// Runs a check on a JUCE thread, as the checker's worker does, so that telling it to exit means something.
struct CheckThread : juce::Thread
{
    // The exchange is held by reference and must outlive the thread. With exitFirst the signal
    // comes before fetch() starts, otherwise from within a read of the body.
    CheckThread (Exchange& e, bool exitFirst) : juce::Thread ("check"), exchange (e), exitBeforeFetch (exitFirst) {}
    void run() override
    {
        if (exitBeforeFetch)
            signalThreadShouldExit();
        else
            exchange.onRead = [this] { signalThreadShouldExit(); };
        result = exchange.fetch();
    }
    Exchange& exchange;
    bool exitBeforeFetch;
    // Written by the thread and read by the test only after the thread has ended, so it needs no
    // lock.
    UpdateChecker::Result result;
};
} // namespace

TEST (UpdateCheckerFetch, AsksTheSiteForTheProductAndReadsItsAnswer)
{
    Exchange exchange;
    exchange.hops = { answer (kAnswer) };
    const auto result = exchange.fetch();

    ASSERT_EQ (exchange.urls.size(), 1u);
    // The running version "v0.1.4" is sent without its letter.
    EXPECT_EQ (exchange.urls[0], kRoot + "/api/latest?product=thing&v=0.1.4");
    // The card's "the thing" loses its space here, since a space would end the product token in a
    // User-Agent.
    EXPECT_EQ (exchange.headers[0], "User-Agent: thething-UpdateChecker\r\nAccept: application/json");
    EXPECT_EQ (exchange.timeouts[0], 5000);
    expectFlags (result, true, true, true);
    EXPECT_EQ (result.latest, "0.2.0");
    EXPECT_EQ (result.url, kRoot + "/vendrel/thing"); // no link in the answer: the product page
    // The tab in the answer comes out as a space.
    EXPECT_EQ (result.notes, "Faster halls");
    // The body is fetched in pieces of at most 1024 bytes, which gives the checker a point between
    // reads to test its deadline and the exit signal.
    EXPECT_LE (exchange.largestRead, 1024);
}

TEST (UpdateCheckerFetch, AsksGitHubForTheLatestReleaseOrTheList)
{
    Exchange single;
    // The tag equals the running version once its letter is gone, so the check succeeds without
    // finding anything newer.
    single.hops = { answer (R"({"tag_name":"v0.1.4","html_url":"https://github.com/owner/thing/r","name":"T"})") };
    const auto latest = single.fetch (gitHub (""));
    EXPECT_EQ (single.urls[0], "https://api.github.com/repos/owner/thing/releases/latest");
    EXPECT_EQ (single.headers[0], "User-Agent: thing-UpdateChecker\r\nAccept: application/vnd.github+json\r\n"
                                  "X-GitHub-Api-Version: 2022-11-28");
    expectFlags (latest, true, false, true);
    EXPECT_EQ (latest.latest, "0.1.4");
    EXPECT_EQ (latest.notes, "T");

    Exchange list;
    // 0.3.0 is the higher version but a draft, so it is passed over. The second tag is trimmed and
    // loses "app-", giving 0.2.0. The false marks the body as cut short.
    list.hops = { answer (R"([{"tag_name":"app-v0.3.0","draft":true},{"tag_name":" app-0.2.0 "}])", false) };
    const auto listed = list.fetch (gitHub ("app-"));
    EXPECT_EQ (list.urls[0], "https://api.github.com/repos/owner/thing/releases?per_page=20");
    expectFlags (listed, true, true, true); // completeness is not asked of GitHub
    EXPECT_EQ (listed.latest, "0.2.0");
    // The chosen entry has no link of its own, so the repository's list of releases stands in.
    EXPECT_EQ (listed.url, "https://github.com/owner/thing/releases");
}

TEST (UpdateCheckerFetch, SaysHowFarAFailedCheckCame)
{
    struct Case
    {
        const char* name;
        UpdateChecker::Config config;
        std::vector<Hop> hops;
        // Whether a request was attempted at all, which separates a config refused beforehand from
        // a connection that failed.
        bool asked;
        bool reached;
    };
    // The valid starting point: the helpers below copy it and spoil one field, so each refusal has
    // a single cause.
    auto site = updateConfigFor (kTestCard, "v0.1.4");
    auto withProduct = [&] (const char* product)
    {
        auto c = site;
        c.siteProduct = product;
        return c;
    };
    auto withRoot = [&] (const char* root)
    {
        auto c = site;
        c.siteRoot = root;
        return c;
    };
    // Ordered by how far the check gets: the first five configs are refused before anything is
    // asked, the next two ask but get no answer, and the rest are answered with something
    // unusable. The refused configs have a good answer waiting, so they would succeed if the
    // checker asked. The 404 with a good body shows that the status decides before the body is
    // looked at.
    const Case cases[] = {
        { "upper-case site product", withProduct ("Thing"), { answer (kAnswer) }, false, false },
        { "site product starting with -", withProduct ("-thing"), { answer (kAnswer) }, false, false },
        { "site product of 65 bytes", withProduct (std::string (65, 'a').c_str()), { answer (kAnswer) }, false, false },
        { "site root over http", withRoot ("http://pelloway.example"), { answer (kAnswer) }, false, false },
        { "site root with a path", withRoot ("https://pelloway.example/x"), { answer (kAnswer) }, false, false },
        { "transport makes no request", site, {}, true, false },
        { "connection failed", site, { unreachable() }, true, false },
        { "status 404", site, { status (404, kAnswer) }, true, true },
        { "empty body", site, { answer ("") }, true, true },
        { "body cut short", site, { answer (kAnswer, false) }, true, true },
        { "not a site answer", site, { answer (R"({"schema":1})") }, true, true },
        { "GitHub body not UTF-8", gitHub (""), { answer ("{\"tag_name\":\"1.0.0\xc0\"}") }, true, true },
        { "GitHub single answer not an object", gitHub (""), { answer (R"(["1.0.0"])") }, true, true },
        { "GitHub list answer not an array", gitHub ("v"), { answer (R"({"tag_name":"v1.0.0"})") }, true, true },
        { "GitHub tag not a version", gitHub (""), { answer (R"({"tag_name":"latest"})") }, true, true },
        { "GitHub 404", gitHub (""), { status (404) }, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh exchange for each case, so that its urls hold only what this case asked.
        Exchange exchange;
        exchange.hops = c.hops;
        expectFlags (exchange.fetch (c.config), false, false, c.reached);
        EXPECT_EQ (! exchange.urls.empty(), c.asked);
    }
}

TEST (UpdateCheckerFetch, ABodyOfOneMebibyteIsIncomplete)
{
    // JSON allows trailing spaces, so the padded answer stays readable and its length alone
    // decides. The size must not be below that of kAnswer, or the unsigned subtraction wraps.
    auto padded = [] (std::size_t size) { return kAnswer + std::string (size - kAnswer.size(), ' '); };

    Exchange fits;
    // One byte below 1024 x 1024, the longest body that still counts as complete.
    fits.hops = { answer (padded (1048575)) };
    expectFlags (fits.fetch(), true, true, true);

    Exchange tooLong;
    tooLong.hops = { answer (padded (1048576)) };
    expectFlags (tooLong.fetch(), false, false, true);
}

TEST (UpdateCheckerFetch, ReadsOnlyUntilTwiceTheTimeoutHasPassed)
{
    // Four reads (three chunks and the empty one); the deadline is 2 x 1000 ms after the first.
    auto config = updateConfigFor (kTestCard, "v0.1.4");
    config.timeoutMs = 1000;
    // Filled up to exactly three chunks of 1024 bytes, so that the end shows only in a fourth,
    // empty read.
    const auto body = kAnswer + std::string (3 * 1024 - kAnswer.size(), ' ');

    Exchange inTime;
    inTime.hops = { answer (body) };
    // Four reads of 500 ms make 2000 ms, exactly the limit, which still passes.
    inTime.msPerRead = 500.0;
    expectFlags (inTime.fetch (config), true, true, true);

    Exchange late;
    late.hops = { answer (body) };
    // Four reads of 501 ms make 2004 ms. The whole body would have arrived, but too late.
    late.msPerRead = 501.0;
    expectFlags (late.fetch (config), false, false, true);

    Exchange trickle; // never ends: the deadline stops it
    // At 1024 bytes a read this body needs 1024 reads, while at 100 ms each the 2000 ms are used
    // up after about twenty.
    trickle.hops = { answer (std::string (1048575, ' '), false) };
    trickle.msPerRead = 100.0;
    expectFlags (trickle.fetch (config), false, false, true);
    // The last 100 ms allow for one read that began before the deadline, as the time is looked at
    // between reads.
    EXPECT_LE (trickle.clock, 1000.0 + 2000.0 + 100.0);
}

TEST (UpdateCheckerFetch, FollowsThreeRedirectsOnTheAskedHostAndNoOthers)
{
    Exchange three;
    // Host names compare without regard to case, so the upper-case one counts as the asked host.
    // Its address is then requested exactly as the redirect spelled it.
    three.hops = { redirect (301, kRoot + "/a"), redirect (302, "https://PELLOWAY.example/b?x=1"),
                   redirect (307, kRoot + "/c"), answer (kAnswer) };
    expectFlags (three.fetch(), true, true, true);
    EXPECT_EQ (three.urls, (std::vector<juce::String>{ kRoot + "/api/latest?product=thing&v=0.1.4", kRoot + "/a",
                                                       "https://PELLOWAY.example/b?x=1", kRoot + "/c" }));

    // In order: plain http, another host, the asked name as the user part before another host, the
    // asked name as the beginning of a longer one, a relative path, and no target at all.
    // Comparing only the start of the address would let the third and fourth through.
    for (const juce::String& target :
         { juce::String ("http://pelloway.example/a"), juce::String ("https://other.example/a"),
           juce::String ("https://pelloway.example@other.example/"),
           juce::String ("https://pelloway.example.other.example/"), juce::String ("/relative"), juce::String() })
    {
        SCOPED_TRACE (target);
        Exchange refused;
        // A good answer waits behind the redirect, so following it would turn the check into a
        // success.
        refused.hops = { redirect (302, target), answer (kAnswer) };
        // A refused redirect still counts as reached, because a server did reply.
        expectFlags (refused.fetch(), false, false, true);
        EXPECT_EQ (refused.urls.size(), 1u);
    }

    Exchange four;
    four.hops = { redirect (301, kRoot + "/a"), redirect (301, kRoot + "/b"), redirect (301, kRoot + "/c"),
                  redirect (301, kRoot + "/d"), answer (kAnswer) };
    expectFlags (four.fetch(), false, false, true);
    // The first request and three followed redirects make four. The fourth redirect is received
    // but not followed, so /d and the answer behind it stay unused.
    EXPECT_EQ (four.urls.size(), 4u);
}

TEST (UpdateCheckerFetch, AThreadToldToExitGivesUp)
{
    Exchange before;
    before.hops = { answer (kAnswer) };
    CheckThread early (before, true);
    early.startThread();
    ASSERT_TRUE (early.waitForThreadToExit (10000));
    // Told before anything was asked, the check reports that it reached no one.
    expectFlags (early.result, false, false, false);

    Exchange during;
    during.hops = { answer (kAnswer) };
    CheckThread reading (during, false);
    reading.startThread();
    ASSERT_TRUE (reading.waitForThreadToExit (10000));
    // Told while reading the body, it gives up the answer but keeps the fact that the server
    // replied.
    expectFlags (reading.result, false, false, true);
}

TEST (UpdateChecker, ReadsSiteAnswersIntoResults)
{
    // Runs as 0.2.0, the same version as the first answer below.
    const UpdateChecker checker (updateConfigFor (kTestCard, "v0.2.0"));
    const auto same = checker.readSite (R"({"schema":1,"latest":"0.2.0","outdated":true,"url":")" + kRoot.toStdString()
                                        + R"(/get/0.2.0"})");
    // The reached flag stays false here and in the other direct calls to the readers: they only
    // see text, and fetch() is what knows about the connection.
    expectFlags (same, true, false, false); // "outdated" takes no part: the versions are compared here
    EXPECT_EQ (same.url, kRoot + "/get/0.2.0");

    const auto elsewhere =
        checker.readSite (R"({"schema":1,"latest":"0.3.0","outdated":false,"url":"https://other.example/x"})");
    expectFlags (elsewhere, true, true, false);
    // A link to another host is dropped in favour of the product page, while the release itself is
    // still reported.
    EXPECT_EQ (elsewhere.url, kRoot + "/vendrel/thing");

    auto noPage = updateConfigFor (kTestCard, "v0.2.0");
    noPage.sitePage = {};
    // With no product page configured, the last resort is the site root.
    EXPECT_EQ (UpdateChecker (noPage).readSite (kAnswer).url, kRoot);
    expectFlags (checker.readSite ("{}"), false, false, false);
}

TEST (UpdateChecker, ReadsGitHubAnswersAndRefusesDeepNesting)
{
    const UpdateChecker list (gitHub ("app-"));
    const auto picked = list.readGitHub (
        R"([{"tag_name":"app-v1.2.0","html_url":"https://github.com/owner/thing/releases/tag/app-v1.2.0","name":"One two"},
            {"tag_name":"app-1.10.0","prerelease":true},
            {"tag_name":"app-1.3.0","name":"Third"}])",
        true);
    expectFlags (picked, true, true, false);
    // 1.10.0 would be the highest, but it is a prerelease. Of the other two 1.3.0 wins although it
    // comes last, so the order of the list does not decide.
    EXPECT_EQ (picked.latest, "1.3.0");
    EXPECT_EQ (picked.notes, "Third");
    // The link of the first entry is not borrowed: the chosen one has none, so the general page is
    // used.
    EXPECT_EQ (picked.url, "https://github.com/owner/thing/releases");

    const UpdateChecker single (gitHub (""));
    const auto one =
        single.readGitHub (R"({"tag_name":" V0.1.5 ","html_url":"https://github.com/owner/thing/x"})", false);
    expectFlags (one, true, true, false);
    EXPECT_EQ (one.latest, "0.1.5");
    EXPECT_EQ (one.url, "https://github.com/owner/thing/x");
    // The fallback differs by question: the page of the latest release here, the whole list when a
    // prefix is set.
    EXPECT_EQ (single.readGitHub (R"({"tag_name":"v1.0.0"})", false).url,
               "https://github.com/owner/thing/releases/latest");

    // JUCE's parser would recurse once per bracket, and overflow on a long integer: both are refused before it.
    expectFlags (single.readGitHub (juce::String::repeatedString ("[", 1 << 20), false), false, false, false);
    const auto deep = std::string (64, '[') + R"({"tag_name":"v1.0.0"})" + std::string (64, ']');
    EXPECT_FALSE (single.readGitHub (deep, false).ok);
    // Each text is paired with whether it may be read. The first row shows numbers that pass,
    // among them a long run of digits before a point and exponents of either sign. The refused
    // rows have a longer run of digits, with or without a fraction, an exponent of five digits, or
    // a value that is not JSON. The last row repeats such numbers inside a string, where they are
    // only characters.
    const std::pair<const char*, bool> numbers[] = {
        { R"({"tag_name":"v1.0.0","id":123456789012,"x":[1.5e-300,-2E+12, 888888888888888888.5]})", true },
        { R"({"tag_name":"v1.0.0","id":8888888888888888888})", false },
        { R"({"tag_name":"v1.0.0","x":8888888888888888888.5})", false },
        { R"({"tag_name":"v1.0.0","x":1e55555})", false },
        { R"({"tag_name":"v1.0.0","x":-1.0e-55555})", false },
        { R"({"tag_name":"v1.0.0","x":-"1"})", false },
        { R"({"tag_name":"v1.0.0","x":'1'})", false },
        { R"({"tag_name":"v1.0.0","body":"8888888888888888888888 1e55555"})", true },
    };
    for (const auto& [json, read] : numbers)
        EXPECT_EQ (single.readGitHub (json, false).ok, read) << json;
    EXPECT_FALSE (single.readGitHub (juce::String::fromUTF8 ("{\"tag_name\":\"v1.0.0\",\"x\":\xb4}"), false).ok);
}

TEST (UpdateChecker, NamesTheHostItAsks)
{
    EXPECT_EQ (UpdateChecker (updateConfigFor (kTestCard, "v0.1.4")).sourceHost(), "pelloway.example");
    // Requests go to api.github.com, but the name given here is the one of the site itself.
    EXPECT_EQ (UpdateChecker (gitHub ("")).sourceHost(), "github.com");
    auto bad = updateConfigFor (kTestCard, "v0.1.4");
    bad.siteRoot = "https://pelloway.example:8443";
    // A root with a port is not accepted, and then no host is named.
    EXPECT_EQ (UpdateChecker (bad).sourceHost(), "");
}

TEST (UpdateChecker, StripsTheLetterOfStrictVersionsOnly)
{
    // The text is trimmed, and the letter goes only if exactly a three-part version follows:
    // "v1.2" has two parts and "vv1.2.3" a second letter, so both stay whole.
    const std::pair<const char*, const char*> cases[] = {
        { " v1.2.3 ", "1.2.3" },  { "V1.2.3", "1.2.3" }, { "v1.2", "v1.2" },
        { "vv1.2.3", "vv1.2.3" }, { "1.2.3", "1.2.3" },
    };
    for (const auto& [text, stripped] : cases)
        EXPECT_EQ (UpdateChecker::stripV (text), stripped) << text;
}

TEST (UpdateChecker, ConfigOfACardAndClampedTimeout)
{
    const auto config = updateConfigFor (kTestCard, "v0.1.4");
    EXPECT_EQ (config.productToken, "the thing");
    // The config keeps the version as given; its letter is removed later, when the request is
    // made.
    EXPECT_EQ (config.currentVersion, "v0.1.4");
    EXPECT_EQ (config.siteProduct, "thing");
    EXPECT_EQ (config.sitePage, kRoot + "/vendrel/thing");
    EXPECT_EQ (config.siteRoot, kRoot);
    EXPECT_EQ (config.lastSeenKey, "updateLastSeenLatest");
    EXPECT_EQ (config.lastCheckKey, "updateLastCheckEpoch");
    EXPECT_EQ (config.autoCheckKey, "updateAutoCheck");
    // One day in milliseconds: 24 x 60 x 60 x 1000.
    EXPECT_EQ (config.checkInterval, 86400000);

    // The constructor holds the timeout between 1000 and 30000 ms: 0 is raised, 60000 is lowered
    // and 1001 stays as it is.
    for (const auto& [asked, kept] : { std::pair{ 0, 1000 }, { 1001, 1001 }, { 60000, 30000 } })
    {
        auto c = config;
        c.timeoutMs = asked;
        EXPECT_EQ (UpdateChecker (c).config.timeoutMs, kept);
    }
}
namespace
{
using testing_support::SettingsOnDisk;

UpdateChecker::Config siteConfig()
{
    return updateConfigFor (kTestCard, "v0.1.4");
}

UpdateChecker::Config gitHubConfig()
{
    UpdateChecker::Config config;
    config.repo = "maker/thing";
    config.currentVersion = "v0.1.4";
    return config;
}

// Waits for the checker's worker to have returned, without delivering what it handed to the message thread.
bool workerFinished()
{
    // Ten seconds bound the wait, so that a stuck worker fails the test instead of hanging the
    // whole run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    while (testing_support::ThreadWatch::running() > 0)
        if (std::chrono::steady_clock::now() > deadline)
            return false;
    return true;
}

// A request that blocks in connect until it is cancelled.
class BlockingRequest : public UpdateChecker::Request
{
public:
    // The event belongs to the test and must outlive the request, whose connect() signals it from
    // the worker thread.
    explicit BlockingRequest (juce::WaitableEvent& enteredConnect) : entered (enteredConnect) {}
    bool connect() override
    {
        entered.signal();
        // Waits without a time limit, so only cancel() lets the worker go on. A cancel that comes
        // before the wait is not lost, since the event stays signalled until a wait takes it.
        released.wait (-1);
        return false;
    }
    int statusCode() override { return 0; }
    int read (void*, int) override { return 0; }
    bool ended() override { return false; }
    void cancel() override { released.signal(); }

private:
    juce::WaitableEvent& entered;
    juce::WaitableEvent released;
};
} // namespace

TEST (UpdateCheckerThread, TwoChecksInARowSendOneRequestAndCallOnlyTheSecondCallbackOnce)
{
    const testing_support::ThreadWatch watch;
    Exchange exchange;
    // Two answers are ready, so a second request would succeed and show up in urls.
    exchange.hops = { answer (kAnswer), answer (kAnswer) };
    UpdateChecker checker (exchange.wire (siteConfig()));

    int first = 0, second = 0;
    UpdateChecker::Result got;
    checker.checkNow ([&] (UpdateChecker::Result) { ++first; });
    // Takes the place of the first callback while the check already under way goes on. The outcome
    // cannot slip in between the two calls, because this test thread is the message thread and has
    // not pumped yet.
    checker.checkNow (
        [&] (UpdateChecker::Result r)
        {
            ++second;
            got = r;
        });
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return second > 0; }));
    // Lets the worker finish and then delivers whatever is still queued, so that a second call
    // would be counted below.
    ASSERT_TRUE (workerFinished());
    testing_support::pumpMessages();

    EXPECT_EQ (exchange.urls.size(), 1u);
    EXPECT_EQ (first, 0);
    EXPECT_EQ (second, 1);
    EXPECT_TRUE (got.ok && got.newer);
    EXPECT_EQ (got.latest, "0.2.0");
    EXPECT_EQ (watch.started(), 1);
}

TEST (UpdateCheckerThread, ACheckDuringAPendingDeliveryStartsNothingAndReceivesThatOutcome)
{
    const testing_support::ThreadWatch watch;
    Exchange exchange;
    exchange.hops = { answer (kAnswer), answer (kAnswer) };
    UpdateChecker checker (exchange.wire (siteConfig()));

    int first = 0;
    std::vector<UpdateChecker::Result> later;
    checker.checkNow ([&] (UpdateChecker::Result) { ++first; });
    // The worker is done, but its outcome still waits in the message queue because nothing has
    // been pumped.
    ASSERT_TRUE (workerFinished());
    // Comes between the end of the worker and the delivery: it must take over the queued outcome
    // rather than ask again.
    checker.checkNow ([&] (UpdateChecker::Result r) { later.push_back (r); });
    testing_support::pumpMessages();

    EXPECT_EQ (watch.started(), 1);
    EXPECT_EQ (exchange.urls.size(), 1u);
    EXPECT_EQ (first, 0);
    // Asserted, not just expected, because the next line reads the first element.
    ASSERT_EQ (later.size(), 1u);
    EXPECT_EQ (later[0].latest, "0.2.0");

    // Delivered and idle again: the next check is a new request.
    checker.checkNow ([&] (UpdateChecker::Result r) { later.push_back (r); });
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return later.size() == 2; }));
    EXPECT_EQ (exchange.urls.size(), 2u);
}

TEST (UpdateCheckerThread, EachOutcomeLeavesItsMarkInTheSettings)
{
    struct Case
    {
        const char* what;
        UpdateChecker::Config config;
        Hop hop;
        const char* lastSeen; // after the check; the file starts with 0.1.5
        // Whether the time of this check is stored.
        bool epoch;
        // What updateAvailable() says after the check; before it, the stored 0.1.5 makes it true
        // in each case.
        bool available;
    };
    // Only a readable release changes the remembered version: 0.2.0 replaces it, and 0.1.4, being
    // the running version, clears it. A 404 from the site still counts as a check made and stores
    // the time, whereas a 404 from GitHub stores nothing, like a failed connection.
    const Case cases[] = {
        { "newer release", siteConfig(), answer (kAnswer), "0.2.0", true, true },
        { "the running version", siteConfig(), answer (R"({"schema":1,"latest":"0.1.4","outdated":false})"), "", true,
          false },
        { "site 404", siteConfig(), status (404), "0.1.5", true, true },
        { "GitHub 404", gitHubConfig(), status (404), "0.1.5", false, true },
        { "no connection", siteConfig(), unreachable(), "0.1.5", false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SettingsOnDisk settings ("0.1.5");
        Exchange exchange;
        exchange.hops = { c.hop };
        UpdateChecker checker (settings.wire (exchange.wire (c.config)));
        ASSERT_TRUE (checker.updateAvailable());

        // Taken before the check, so that the stored time, also in milliseconds, can be shown to
        // come from this run.
        const auto before = juce::Time::currentTimeMillis();
        bool called = false;
        checker.checkNow ([&] (UpdateChecker::Result) { called = true; });
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return called; }));

        EXPECT_EQ (settings.saved ("updateLastSeenLatest"), c.lastSeen);
        const auto epoch = settings.saved ("updateLastCheckEpoch");
        EXPECT_EQ (epoch.isNotEmpty(), c.epoch);
        if (c.epoch)
        {
            EXPECT_GE (epoch.getLargeIntValue(), before);
        }
        EXPECT_EQ (checker.updateAvailable(), c.available);
    }
}

TEST (UpdateCheckerThread, ConstructionForgetsReleasesTheRunningBuildHasCaughtUpWith)
{
    // "abc" is not a version and 0.1.4 is the running one, so both are cleared from the settings
    // by the constructor alone. 0.1.5 is still ahead and survives.
    for (const auto& [stored, kept] : { std::pair{ "abc", "" }, { "0.1.4", "" }, { "0.1.5", "0.1.5" } })
    {
        SCOPED_TRACE (stored);
        SettingsOnDisk settings (stored);
        const UpdateChecker checker (settings.wire (siteConfig()));
        EXPECT_EQ (settings.saved ("updateLastSeenLatest"), kept);
        EXPECT_EQ (checker.updateAvailable(), juce::String (kept).isNotEmpty());
    }
}

TEST (UpdateCheckerThread, StoresTheAutomaticCheckPreferenceAndWorksWithoutASettingsFile)
{
    SettingsOnDisk settings;
    UpdateChecker checker (settings.wire (siteConfig()));
    checker.setAutoCheckEnabled (false);
    EXPECT_EQ (settings.saved ("updateAutoCheck"), "0");
    checker.setAutoCheckEnabled (true);
    EXPECT_EQ (settings.saved ("updateAutoCheck"), "1");

    auto config = siteConfig();
    // No settings file at all: storing the preference and asking for an update must both do
    // without one.
    config.settingsFile = [] { return nullptr; };
    UpdateChecker without (config);
    without.setAutoCheckEnabled (true);
    EXPECT_FALSE (without.updateAvailable());
}

TEST (UpdateCheckerThread, AWorkerThatCannotStartAnswersAtOnceWithAnEmptyResult)
{
    Exchange exchange;
    exchange.hops = { answer (kAnswer) };
    UpdateChecker checker (exchange.wire (siteConfig()));

    int calls = 0;
    UpdateChecker::Result got;
    // Set beforehand so that the false expected below can only come from the result passed to the
    // callback.
    got.reached = true;
    {
        // While this object lives, threads are refused, so the worker cannot start.
        const testing_support::ThreadWatch refuse (true);
        checker.checkNow (
            [&] (UpdateChecker::Result r)
            {
                ++calls;
                got = r;
            });
    }
    // Nothing was pumped, so the callback must have run inside checkNow() itself. A caller has to
    // be ready for an answer before that call returns.
    EXPECT_EQ (calls, 1);
    EXPECT_FALSE (got.ok || got.newer || got.reached);
    EXPECT_TRUE (exchange.urls.empty());
}

TEST (UpdateCheckerThread, DestructionDuringARequestCancelsItAndCallsNothing)
{
    const testing_support::ThreadWatch watch;
    // Declared outside the inner scope, so it outlives the checker and the request that signals
    // it.
    juce::WaitableEvent entered;
    int calls = 0;
    {
        auto config = siteConfig();
        config.transport = [&] (const juce::URL&, const juce::String&, int)
        { return std::make_unique<BlockingRequest> (entered); };
        UpdateChecker checker (config);
        checker.checkNow ([&] (UpdateChecker::Result) { ++calls; });
        // Makes sure the worker is inside connect() before the scope ends. Otherwise the checker
        // could be destroyed before there is a request to cancel.
        ASSERT_TRUE (entered.wait (10000));
    }
    // Would deliver an outcome that the destroyed checker had left in the queue.
    testing_support::pumpMessages();
    EXPECT_EQ (calls, 0);
    // The destructor has to wait for its worker, not only cancel the request, or the thread could
    // still be running here.
    EXPECT_EQ (testing_support::ThreadWatch::running(), 0);
}

TEST (UpdateCheckerThread, ConstructionStartsNoThreadAndAsksNothing)
{
    const testing_support::ThreadWatch watch;
    Exchange exchange;
    {
        const UpdateChecker checker (exchange.wire (siteConfig()));
        // Gives anything the constructor might have posted a chance to run before the counts are
        // read.
        testing_support::pumpMessages();
    }
    EXPECT_EQ (watch.started(), 0);
    EXPECT_TRUE (exchange.urls.empty());
}

} // namespace vendrel::appkit
namespace vendrel::appkit
{
namespace
{
/** A TCP port of 127.0.0.1 for the built-in request to talk to: refusing (bound, never listening), or
    listening on a thread of its own and giving every connection the same reply, where an empty reply closes
    the connection at once without reading the request. */
class LocalPort
{
public:
    // No value makes a refusing port, and an empty string makes one that accepts and closes at
    // once; the two must not be mixed up.
    explicit LocalPort (std::optional<std::string> replyToGive) : reply (std::move (replyToGive))
    {
        socketFd = ::socket (AF_INET, SOCK_STREAM, 0);
        // The port is left at zero, so the system picks a free one and getsockname() then tells
        // which.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        socklen_t size = sizeof (address);
        if (socketFd < 0 || ::bind (socketFd, (sockaddr*) &address, size) != 0
            || ::getsockname (socketFd, (sockaddr*) &address, &size) != 0)
            return;
        // Stays 0 if one of the calls above failed, which the test checks before it goes on.
        port = ntohs (address.sin_port);
        // A refusing port stays bound without listening: connections to it are turned away, and no
        // other program can take the number meanwhile.
        if (reply && ::listen (socketFd, 4) == 0)
            server = std::thread ([this] { serve(); });
    }

    ~LocalPort()
    {
        // Order matters: the flag ends the loop, the join waits for it, and only then is the
        // socket closed that the thread was polling.
        stop = true;
        if (server.joinable())
            server.join();
        if (socketFd >= 0)
            ::close (socketFd);
    }

    /** The asked address on this port, plain http: the path and query stay as the checker made them. */
    juce::URL local (const juce::URL& asked) const
    {
        // Swaps only the site root, so an address that does not contain it comes back unchanged.
        // The true keeps the query parameters in the text.
        return juce::URL (asked.toString (true).replace (test::kRoot, "http://127.0.0.1:" + juce::String (port)));
    }

    int port = 0;
    // Raised by the server thread and read by the test, hence atomic.
    std::atomic<int> connections{ 0 };

private:
    void serve()
    {
        while (! stop)
        {
            // Waits at most 20 ms for a connection, so that the loop looks at the stop flag again
            // soon; a blocking accept would keep the destructor waiting.
            pollfd waiting{ socketFd, POLLIN, 0 };
            if (::poll (&waiting, 1, 20) <= 0)
                continue;
            const int connection = ::accept (socketFd, nullptr, nullptr);
            if (connection < 0)
                continue;
            ++connections;
            // The reply has a value here, because the thread is started only when there is one.
            if (! reply->empty())
            {
                // The request is taken in first: closing a socket with unread data can reset the
                // connection and lose the reply on its way.
                readRequest (connection);
                ::send (connection, reply->data(), reply->size(), MSG_NOSIGNAL);
                ::shutdown (connection, SHUT_WR);
            }
            ::close (connection);
        }
    }

    static void readRequest (int connection)
    {
        // A client that sends nothing holds this thread for five seconds at most for each receive.
        timeval patience{ 5, 0 };
        ::setsockopt (connection, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof (patience));
        std::string request;
        char chunk[1024];
        // Searches everything received so far, so the blank line is found even when it is split
        // between two chunks. Nothing is read after it, as these requests have no body.
        while (request.find ("\r\n\r\n") == std::string::npos)
        {
            const auto count = ::recv (connection, chunk, sizeof (chunk), 0);
            // Closed, failed or timed out: reading stops, and the caller sends its reply anyway.
            if (count <= 0)
                return;
            request.append (chunk, (std::size_t) count);
        }
    }

    std::optional<std::string> reply;
    int socketFd = -1;
    std::atomic<bool> stop{ false };
    std::thread server;
};

// Builds a whole reply whose length header is counted from the body in bytes, so an empty body
// gives a valid reply of length 0.
std::string httpReply (const char* statusLine, const std::string& body)
{
    return std::string ("HTTP/1.1 ") + statusLine + "\r\nContent-Type: application/json\r\nContent-Length: "
           + std::to_string (body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}
} // namespace

// Real sockets on this machine and the checker's own request, rerouted to them: nothing leaves 127.0.0.1.
TEST (UpdateCheckerSockets, ACheckThatGotNoHttpAnswerIsNotReachedAndWritesNothing)
{
    // Keeps a proxy configured in the environment from taking these requests, which would then get
    // the proxy's answer instead of the local one.
    const testing_support::ScopedEnv noProxy ("no_proxy", "*");
    struct Case
    {
        const char* what;
        std::optional<std::string> reply; // none: the port refuses
        bool reached;
        bool ok;
    };
    // The second and third cases do accept the connection, yet count as not reached: it takes an
    // HTTP status, not just an open socket. The last two show that the same path works when there
    // is one.
    const Case cases[] = {
        { "closed port", std::nullopt, false, false },
        { "listener that closes at once", std::string(), false, false },
        { "listener that answers garbage", std::string ("garbage, and no status line at all\r\n\r\n"), false, false },
        // The same road to a server that does answer: reached, and remembered.
        { "listener that answers 404", httpReply ("404 Not Found", ""), true, false },
        { "listener that answers a release", httpReply ("200 OK", kAnswer), true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Declared before the checker, whose transport refers to it, and so destroyed after it.
        const LocalPort server (c.reply);
        ASSERT_GT (server.port, 0);
        SettingsOnDisk settings ("0.1.5");
        auto config = settings.wire (siteConfig());
        // The shortest timeout the checker accepts, to keep the failing cases quick.
        config.timeoutMs = 1000;
        config.transport = [&server] (const juce::URL& asked, const juce::String& headers, int timeoutMs)
        { return std::make_unique<UpdateChecker::WebRequest> (server.local (asked), headers, timeoutMs); };
        UpdateChecker checker (config);
        // Read after the checker is constructed, since construction may itself change the
        // settings. The comparison below then covers the check alone.
        const auto before = settings.where.loadFileAsString();

        std::optional<UpdateChecker::Result> got;
        checker.checkNow ([&got] (UpdateChecker::Result r) { got = r; });
        ASSERT_TRUE (testing_support::pumpUntil ([&got] { return got.has_value(); }));

        EXPECT_EQ (got->reached, c.reached);
        EXPECT_EQ (got->ok, c.ok);
        // Proves that the listeners were really contacted, so a failure there is due to the reply
        // and not to a connection that was never made.
        EXPECT_EQ (server.connections > 0, c.reply.has_value());
        if (! c.reached)
        {
            // The whole file is compared, so any other value written by the failed check would
            // show as well.
            EXPECT_EQ (settings.where.loadFileAsString(), before) << "nothing written";
        }
        else
        {
            EXPECT_TRUE (settings.saved ("updateLastCheckEpoch").isNotEmpty());
            // The 404 leaves the remembered 0.1.5 in place; only the readable release replaces it.
            EXPECT_EQ (settings.saved ("updateLastSeenLatest"), c.ok ? "0.2.0" : "0.1.5");
        }
    }
}
} // namespace vendrel::appkit
