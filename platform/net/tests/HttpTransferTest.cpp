// Asynchronous transfers against the loopback test server: events arrive on the main
// run loop in order, cancellation silences them, and redirects stay on allowed https hosts.
#include "platform/net/HttpTransfer.h"

#include <gtest/gtest.h>

#include "platform/dispatch/Pump.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/net/testserver/TestCertificateAuthority.h"

using namespace platform;
using platform::testserver::HttpTestServer;
using platform::testserver::Reply;
using platform::testserver::ServedFile;

namespace {

// Logs the callbacks of one transfer as names in the order they arrive. The lambdas capture a raw
// this, so a Recorder has to stay in place and outlive the transfer it was given to.
struct Recorder {
    std::vector<std::string> events;
    HttpTransfer::Head head;
    std::string body;
    std::string error;
    bool ended = false;

    HttpTransfer::Callbacks callbacks() {
        HttpTransfer::Callbacks c;
        c.onResponse = [this](const HttpTransfer::Head& h) {
            // A failed check here means the response event came on another thread; the other
            // callbacks carry no such check.
            EXPECT_TRUE(isMainThread());
            head = h;
            events.push_back("response");
        };
        c.onData = [this](const std::string& chunk) {
            body += chunk;
            // Neighbouring chunks collapse into one "data" entry, so the event list does not
            // depend on how the network cuts up the body. A 300000-byte body still logs just
            // response, data, finish.
            if (events.empty() || events.back() != "data") events.push_back("data");
        };
        c.onFailure = [this](const std::string& e) {
            error = e;
            // Failure and finish both set the flag, because run() polls it to learn that the
            // transfer is over either way.
            ended = true;
            events.push_back("failure");
        };
        c.onFinish = [this] {
            ended = true;
            events.push_back("finish");
        };
        return c;
    }
};

HttpRequest transferGet(const std::string& url) {
    HttpRequest r;
    r.url = url;
    return r;
}

class HttpTransferTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }
    // Starts the transfer and pumps the main loop until a failure or finish has been recorded, for
    // at most 10 seconds. The pumping is what lets the callbacks run. A timeout marks the test as
    // failed but does not leave it, so the caller's checks still run on whatever was recorded.
    std::shared_ptr<HttpTransfer> run(const HttpRequest& request, Recorder& rec, HttpTransfer::Options options = {}) {
        auto t = HttpTransfer::start(request, rec.callbacks(), options);
        EXPECT_TRUE(pumpUntil([&] { return rec.ended; }, std::chrono::seconds(10)));
        return t;
    }
    HttpTestServer server;
};

}  // namespace

TEST_F(HttpTransferTest, DeliversHeadDataAndEndInOrderOnTheMainLoop) {
    std::string content(300000, 'x');
    // A repeating alphabet instead of one letter, so that lost or swapped chunks normally show up
    // in the body comparison and not just in the length.
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + i % 26);
    server.serveFile("/f", ServedFile{content});
    Recorder rec;
    run(transferGet(server.url("/f")), rec);
    EXPECT_EQ((std::vector<std::string>{"response", "data", "finish"}), rec.events);
    EXPECT_EQ(200, rec.head.status);
    EXPECT_EQ(300000, rec.head.expectedContentLength);
    // serveFile() fills an empty tag with a hash of the content, so the header is present although
    // the test sets none.
    EXPECT_FALSE(rec.head.headers.get("ETag").empty());
    EXPECT_EQ(content, rec.body);
}

TEST_F(HttpTransferTest, ServedFilesHonourRangeIfRangeAndFaults) {
    const std::string content = "0123456789";
    server.serveFile("/f", ServedFile{content});
    Recorder first;
    run(transferGet(server.url("/f")), first);
    // The tag is computed by the server, so a first plain request is needed to learn the value for
    // the row where If-Range matches.
    const std::string etag = first.head.headers.get("ETag");

    // With 10 bytes of content, "bytes=4-" covers offsets 4 to 9, hence "456789". The date row
    // gets a 206 because it equals the file's Last-Modified text, while "stale" equals neither
    // validator and yields the whole file with 200. Offset 10 is one past the end, hence 416.
    struct Case {
        std::string range, ifRange;
        int status;
        std::string body, contentRange;
    } cases[] = {
        {"bytes=4-", "", 206, "456789", "bytes 4-9/10"},
        {"bytes=4-", etag, 206, "456789", "bytes 4-9/10"},
        {"bytes=4-", "Wed, 21 Oct 2015 07:28:00 GMT", 206, "456789", "bytes 4-9/10"},
        {"bytes=4-", "\"stale\"", 200, content, ""},
        {"bytes=2-3", "", 206, "23", "bytes 2-3/10"},
        {"bytes=10-", "", 416, "", "bytes */10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range + " / " + c.ifRange);
        HttpRequest r = transferGet(server.url("/f"));
        r.headers.set("Range", c.range);
        // An empty ifRange means no header at all, so the range applies without a condition.
        if (!c.ifRange.empty()) r.headers.set("If-Range", c.ifRange);
        Recorder rec;
        run(r, rec);
        EXPECT_EQ(c.status, rec.head.status);
        EXPECT_EQ(c.body, rec.body);
        EXPECT_EQ(c.contentRange, rec.head.headers.get("Content-Range"));
    }

    ServedFile ignoring{content};
    // A server that ignores Range answers 200 with all 10 bytes, which a client can tell from a
    // 206 by the status.
    ignoring.ignoreRange = true;
    server.serveFile("/ignore", ignoring);
    HttpRequest r = transferGet(server.url("/ignore"));
    r.headers.set("Range", "bytes=4-");
    Recorder rec;
    run(r, rec);
    EXPECT_EQ(200, rec.head.status);
    EXPECT_EQ(content, rec.body);
}

// The URL names no port, so the map entry has to be keyed with http's default port 80. The mapping
// changes where the connection goes, while the Host header keeps the name from the URL.
TEST_F(HttpTransferTest, FollowsTheDeviceHostMap) {
    server.serveFile("/f", ServedFile("mapped"));
    HttpClient::mapHost("downloads.test:80", "127.0.0.1:" + std::to_string(server.port()));
    Recorder rec;
    run(transferGet("http://downloads.test/f"), rec);
    // The map is static and would leak into later tests. It is cleared before the checks because
    // the ASSERT below can leave the test early.
    HttpClient::clearHostMap();
    EXPECT_EQ("mapped", rec.body);
    ASSERT_EQ(1u, server.requestCount());
    EXPECT_EQ("downloads.test", server.requests()[0].header("Host"));
}

TEST_F(HttpTransferTest, ADroppedBodyFailsAfterThePartThatCame) {
    ServedFile file{std::string(100000, 'z')};
    // The server still announces 100000 bytes, so a connection that ends after 40000 is
    // recognisably incomplete. Those 40000 are delivered before the failure.
    file.dropAfter = 40000;
    server.serveFile("/drop", file);
    Recorder rec;
    run(transferGet(server.url("/drop")), rec);
    EXPECT_EQ("failure", rec.events.back());
    EXPECT_EQ(40000u, rec.body.size());
    EXPECT_FALSE(rec.error.empty());
}

TEST_F(HttpTransferTest, AnErrorStatusIsAnAnswerAndNoConnectionIsAFailure) {
    Recorder notFound;
    run(transferGet(server.url("/missing")), notFound);
    EXPECT_EQ(404, notFound.head.status);
    EXPECT_EQ("finish", notFound.events.back());

    Recorder refused;
    const std::string url = server.url("/x");
    server.stop();
    run(transferGet(url), refused);
    // With the listener gone no answer can come, so the list must hold the failure alone, without
    // a response event before it.
    EXPECT_EQ((std::vector<std::string>{"failure"}), refused.events);
}

TEST_F(HttpTransferTest, CancelSilencesEveryLaterEvent) {
    Reply slow(200, "late");
    // Leaves 0.3 seconds between the server recording the request and answering it, so the cancel
    // falls in between.
    slow.delay = platform::Duration(0.3);
    server.on("GET", "/slow", slow);
    Recorder rec;
    auto t = HttpTransfer::start(transferGet(server.url("/slow")), rec.callbacks(), {});
    // The server records a request before it waits out the delay, so this returns while the reply
    // is still pending. It blocks the main thread without pumping the run loop.
    ASSERT_TRUE(server.waitForRequests(1));
    t->cancel();
    // Gives events already queued on the main loop a chance to run; without it the empty list
    // would prove nothing.
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_TRUE(rec.events.empty());
}

TEST_F(HttpTransferTest, RedirectsOnlyToHttpsOnAllowedHosts) {
    HttpTestServer secure(HttpTestServer::Options{true});
    ASSERT_TRUE(secure.start());
    secure.serveFile("/target", ServedFile{"secret"});
    HttpRequest base;
    // The secure server's certificate comes from the test authority, so the client must be told to
    // trust that authority for the https hop.
    base.trustedCertificatesPem = platform::testserver::TestCertificateAuthority::instance().caPem();
    HttpTransfer::Options options;
    options.redirectHosts = {"127.0.0.1"};

    // Only the first row passes both conditions. The second has https but an unlisted host, the
    // third a listed host but plain http. The fourth reaches the same secure server as localhost,
    // which shows that the name in the URL is compared, not the address behind it.
    struct Case {
        std::string location;
        std::vector<std::string> hosts;
        bool followed;
    } cases[] = {
        {secure.url("/target"), {"127.0.0.1"}, true},
        {secure.url("/target"), {"downloads.example"}, false},
        {server.url("/plain"), {"127.0.0.1"}, false},
        {"https://localhost:" + std::to_string(secure.port()) + "/target", {"127.0.0.1"}, false},
    };
    // The plain target does answer, so a wrongly followed redirect would show up as a response and
    // not as a failure that looks right.
    server.on("GET", "/plain", Reply(200, "plain"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        Reply redirect(302, "");
        redirect.headers = {{"Location", c.location}};
        server.on("GET", "/moved", redirect);
        HttpRequest r = base;
        r.url = server.url("/moved");
        options.redirectHosts = c.hosts;
        Recorder rec;
        run(r, rec, options);
        if (c.followed) {
            EXPECT_EQ("finish", rec.events.back());
            EXPECT_EQ("secret", rec.body);
            // After a followed redirect the head reports the final URL, not the one requested.
            EXPECT_EQ(c.location, rec.head.url);
        } else {
            // The 302 itself is not reported as a response: a refused redirect gives a single
            // failure whose text mentions the redirect.
            EXPECT_EQ((std::vector<std::string>{"failure"}), rec.events);
            EXPECT_NE(std::string::npos, rec.error.find("redirect"));
        }
    }
}
