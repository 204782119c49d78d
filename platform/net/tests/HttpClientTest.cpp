/*
 * Runs the HTTP client against servers started inside the test process, and checks both sides: the
 * client's response and the server's record of requests. A typical test registers replies by
 * method and path, sends a request with the blocking call and compares. Status 0 stands for a
 * failure to get an acceptable answer, while HTTP statuses such as 404 or 416 come through as they
 * are. Trust anchors and the host map are process-wide, so the tests that set them reset them at
 * their end.
 */
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "platform/net/Gzip.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/net/testserver/TestCertificateAuthority.h"
#include "platform/net/testserver/TestProxy.h"

using namespace platform;
using platform::testserver::HttpTestServer;
using platform::testserver::Reply;
using platform::testserver::TestCertificateAuthority;

namespace {

HttpRequest get(const std::string& url) {
    HttpRequest r;
    r.url = url;
    r.timeout = platform::Duration(10);
    return r;
}

// A new plain HTTP server starts for each test, so request counts begin at zero.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }
    HttpTestServer server;
};

}  // namespace

// The route is registered without the query: "/hello?x=1" matches "/hello" and leaves x as a
// parameter. Repeated headers must stay apart, so both Set-Cookie lines are counted, and the
// quotes in the cookie value must arrive untouched.
TEST_F(HttpClientTest, ReadsStatusBodyAndHeadersWithoutRegardToCase) {
    Reply reply;
    reply.status = 201;
    reply.body = "hello";
    reply.headers = {{"X-Custom-Header", "one"}, {"Set-Cookie", "a=1"}, {"Set-Cookie", "b=2"}};
    server.on("GET", "/hello", reply);
    HttpRequest request = get(server.url("/hello?x=1"));
    request.headers.add("Cookie", "auth_token=\"t\"");
    HttpResponse response = HttpClient::send(request);
    EXPECT_EQ(201, response.status);
    EXPECT_EQ("hello", response.body);
    EXPECT_EQ("one", response.headers.get("x-custom-header"));
    EXPECT_EQ(2u, response.headers.getAll("SET-COOKIE").size());
    EXPECT_TRUE(response.error.empty());
    ASSERT_EQ(1u, server.requestCount());
    auto received = server.requests()[0];
    EXPECT_EQ("auth_token=\"t\"", received.header("cookie"));
    EXPECT_EQ("1", received.param("x"));
}

// The body comes out inflated, yet Content-Encoding still says gzip: the headers show what was
// sent, and a caller must not inflate the body again.
TEST_F(HttpClientTest, InflatesAGzipReply) {
    Reply reply;
    reply.body = std::string(5000, 'z') + "end";
    reply.gzip = true;
    server.on("GET", "/gz", reply);
    HttpResponse response = HttpClient::send(get(server.url("/gz")));
    EXPECT_EQ(200, response.status);
    EXPECT_EQ(reply.body, response.body);
    EXPECT_EQ("gzip", response.headers.get("Content-Encoding"));
}

// The client sends the body as given, so the test compresses it and sets Content-Encoding itself;
// the server records the inflated text.
TEST_F(HttpClientTest, PostsBodiesAndMultipartForms) {
    server.on("POST", "/post", Reply{});
    HttpRequest post = get(server.url("/post"));
    post.method = "POST";
    post.body = gzip::compress("{\"a\":1}");
    post.headers.set("Content-Encoding", "gzip");
    post.headers.set("Content-Type", "application/json; charset=utf-8");
    EXPECT_EQ(200, HttpClient::send(post).status);

    HttpRequest form = get(server.url("/post"));
    form.method = "POST";
    // The explicit length 3 is needed because the data starts with a NUL byte, where a plain C
    // string would end.
    form.multipart = {{"field", "value", "", ""}, {"file", std::string("\0\1\2", 3), "log.txt", "text/plain"}};
    EXPECT_EQ(200, HttpClient::send(form).status);

    auto received = server.requests();
    ASSERT_EQ(2u, received.size());
    EXPECT_EQ("{\"a\":1}", received[0].body);
    EXPECT_EQ("gzip", received[0].header("Content-Encoding"));
    EXPECT_TRUE(received[0].header("Expect").empty());
    ASSERT_EQ(2u, received[1].parts.size());
    for (const auto& part : received[1].parts) {
        if (part.name == "file") {
            EXPECT_EQ("log.txt", part.fileName);
            EXPECT_EQ(std::string("\0\1\2", 3), part.data);
        } else {
            EXPECT_EQ("value", part.data);
        }
    }
}

// The reply is held back for 60 s against a limit of 0.3 s, so the client's time-out ends the call
// first.
TEST_F(HttpClientTest, StalledServerGivesStatusZeroWithinTheTimeOut) {
    Reply slow;
    slow.delay = platform::Duration(60);
    server.on("GET", "/slow", slow);
    HttpRequest request = get(server.url("/slow"));
    request.timeout = platform::Duration(0.3);
    HttpResponse response = HttpClient::send(request);
    EXPECT_EQ(0, response.status);
    EXPECT_FALSE(response.error.empty());
}

TEST_F(HttpClientTest, DroppedConnectionAndRefusedPortGiveStatusZero) {
    Reply drop;
    drop.drop = true;
    server.on("GET", "/drop", drop);
    EXPECT_EQ(0, HttpClient::send(get(server.url("/drop"))).status);

    // Starting and stopping a server yields a port that was usable a moment ago and now has no
    // listener; the URL is read while the server still runs.
    HttpTestServer closed;
    ASSERT_TRUE(closed.start());
    std::string url = closed.url("/x");
    closed.stop();
    HttpResponse refused = HttpClient::send(get(url));
    EXPECT_EQ(0, refused.status);
    EXPECT_FALSE(refused.error.empty());
}

// Three policies meet the same 302. By default it is returned with its Location; Follow fetches
// the target and reports the final URL; FollowHttps ends with status 0 and not with the 302.
TEST_F(HttpClientTest, RedirectsFollowTheCallersPolicy) {
    Reply moved;
    moved.status = 302;
    moved.headers = {{"Location", "/target"}};
    server.on("GET", "/moved", moved);
    Reply target;
    target.body = "arrived";
    server.on("GET", "/target", target);

    HttpResponse kept = HttpClient::send(get(server.url("/moved")));
    EXPECT_EQ(302, kept.status);
    EXPECT_EQ("/target", kept.headers.get("location"));

    HttpRequest follow = get(server.url("/moved"));
    follow.redirects = RedirectPolicy::Follow;
    HttpResponse followed = HttpClient::send(follow);
    EXPECT_EQ(200, followed.status);
    EXPECT_EQ("arrived", followed.body);
    EXPECT_EQ(server.url("/target"), followed.url);

    follow.redirects = RedirectPolicy::FollowHttps;  // the target is plain http
    EXPECT_EQ(0, HttpClient::send(follow).status);
}

// The proxy is an ordinary test server that answers any path. A plain HTTP request to a proxy
// carries the whole URL as its target, which the record must show, and the zero count at the end
// proves that the server named in the URL was not contacted.
TEST_F(HttpClientTest, UsesTheProxyWhenSet) {
    HttpTestServer proxy;
    proxy.onAny([](const testserver::ReceivedRequest&) {
        Reply reply;
        reply.body = "via proxy";
        return reply;
    });
    ASSERT_TRUE(proxy.start());
    HttpRequest request = get(server.url("/direct"));
    request.proxy = proxy.baseUrl();
    HttpResponse response = HttpClient::send(request);
    EXPECT_EQ(200, response.status);
    EXPECT_EQ("via proxy", response.body);
    // What the proxy saw is read from its record (under its lock), not from a variable its
    // worker thread wrote.
    const auto seen = proxy.requests();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(server.url("/direct"), seen[0].target);
    EXPECT_EQ(0u, server.requestCount());
}

// From offset 4 of 10 bytes the last offset is 9, hence six bytes and "bytes 4-9/10". An offset of
// 20 lies past the end and gives 416.
TEST_F(HttpClientTest, ServesRangesOfAFile) {
    server.serveFile("/file.bin", "0123456789");
    HttpRequest request = get(server.url("/file.bin"));
    request.headers.set("Range", "bytes=4-");
    HttpResponse partial = HttpClient::send(request);
    EXPECT_EQ(206, partial.status);
    EXPECT_EQ("456789", partial.body);
    EXPECT_EQ("bytes 4-9/10", partial.headers.get("content-range"));
    request.headers.set("Range", "bytes=20-");
    EXPECT_EQ(416, HttpClient::send(request).status);
}

// The server answers with 100000 bytes against a limit of 1000; the caller gets status 0, not a
// shortened success.
TEST_F(HttpClientTest, RefusesAnAnswerLargerThanTheLimit) {
    Reply big;
    big.body = std::string(100000, 'x');
    server.on("GET", "/big", big);
    HttpRequest request = get(server.url("/big"));
    request.maxBodyBytes = 1000;
    HttpResponse response = HttpClient::send(request);
    EXPECT_EQ(0, response.status);
    EXPECT_EQ("answer larger than the limit", response.error);
}

TEST(TestServerTest, StopsByItselfAtTheEndOfItsLifetime) {
    // The second option is the lifetime: the server ends after 0.2 s without a call to stop.
    HttpTestServer server(HttpTestServer::Options{false, platform::Duration(0.2)});
    server.on("GET", "/x", Reply(200, "x"));
    ASSERT_TRUE(server.start());
    // No request before the end: on a loaded machine it could come after 0.2 s (serving is
    // what every other test here proves).
    ASSERT_TRUE(server.waitUntilStopped(platform::Duration(10)));
    EXPECT_FALSE(server.isRunning());
    HttpRequest late = get(server.url("/x"));
    late.timeout = platform::Duration(2);
    EXPECT_EQ(0, HttpClient::send(late).status);
}

// Refusal is tried first, with an unrelated authority: the handshake fails before any HTTP is
// sent, so the server's count stays 0. Then the right authority is given for one request, and last
// for the whole process.
TEST(HttpsTest, VerifiesTheServerCertificate) {
    HttpTestServer server(HttpTestServer::Options{true, platform::Duration(60)});
    server.on("GET", "/secure", Reply{200, "secret"});
    ASSERT_TRUE(server.start());
    HttpRequest request = get(server.url("/secure"));

    request.trustedCertificatesPem = TestCertificateAuthority::untrustedCaPem();
    HttpResponse refused = HttpClient::send(request);
    EXPECT_EQ(0, refused.status);
    EXPECT_FALSE(refused.error.empty());
    EXPECT_EQ(0u, server.requestCount());

    request.trustedCertificatesPem = TestCertificateAuthority::instance().caPem();
    HttpResponse accepted = HttpClient::send(request);
    EXPECT_EQ(200, accepted.status);
    EXPECT_EQ("secret", accepted.body);

    // The same through the process-wide trust anchors.
    request.trustedCertificatesPem.clear();
    HttpClient::setTrustedCertificates(TestCertificateAuthority::instance().caPem());
    EXPECT_EQ(200, HttpClient::send(request).status);
    // "localhost" is in the certificate too; another name is not.
    request.url = "https://localhost:" + std::to_string(server.port()) + "/secure";
    EXPECT_EQ(200, HttpClient::send(request).status);
    HttpClient::setTrustedCertificates("");
}

// Four requests hit the route and the fifth asks for an unknown path, so a 404 must complete just
// as a 200 does. Completion order isn't fixed, hence the sort before comparing.
TEST_F(HttpClientTest, QueueRunsRequestsAndCallsEveryCompletion) {
    Reply reply;
    reply.body = "q";
    server.on("GET", "/q", reply);
    std::mutex m;
    std::condition_variable cv;
    std::vector<int> statuses;
    {
        HttpQueue queue(2);
        for (int i = 0; i < 5; ++i)
            queue.enqueue(get(server.url(i == 4 ? "/none" : "/q")), [&](HttpResponse r) {
                std::lock_guard<std::mutex> lock(m);
                statuses.push_back(r.status);
                cv.notify_all();
            });
        // Declared after the queue, so the lock is released before the queue is destroyed. The
        // predicate also covers completions that ran before the wait began.
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return statuses.size() == 5; });  // completions come on the queue's threads
    }
    std::sort(statuses.begin(), statuses.end());
    EXPECT_EQ((std::vector<int>{200, 200, 200, 200, 404}), statuses);
}

TEST(GzipTest, RoundTripsAndRefusesTruncatedData) {
    std::string text(10000, 'a');
    std::string packed = gzip::compress(text);
    ASSERT_GE(packed.size(), 2u);
    EXPECT_EQ(0x1f, static_cast<unsigned char>(packed[0]));
    EXPECT_EQ(0x8b, static_cast<unsigned char>(packed[1]));
    EXPECT_EQ(text, gzip::decompress(packed));
    EXPECT_FALSE(gzip::decompress(packed.substr(0, packed.size() / 2)));
    EXPECT_FALSE(gzip::decompress("not gzip"));
    // The text inflates to 10000 bytes, over the limit of 100, and is refused as a whole instead
    // of being cut.
    EXPECT_FALSE(gzip::decompress(packed, 100));
    EXPECT_EQ("", gzip::decompress(gzip::compress("")));
}

// The map changes only where the connection goes: port 443 of localhost leads to the test server's
// port, while the certificate check and the Host header keep the URL's name. The header has no
// port because 443 is the https default.
TEST(HttpClientHostMap, ReachesTheMappedPortWithTheUrlHostAndCertificateAsSent) {
    HttpTestServer tls(HttpTestServer::Options{true, platform::Duration(60)});
    ASSERT_TRUE(tls.start());
    tls.on("GET", "/where", Reply(200, "here"));
    HttpClient::setTrustedCertificates(TestCertificateAuthority::instance().caPem());
    HttpClient::mapHost("localhost:443", "127.0.0.1:" + std::to_string(tls.port()));
    HttpResponse r = HttpClient::send(get("https://localhost:443/where"));
    EXPECT_EQ(200, r.status) << r.error;
    EXPECT_EQ("here", r.body);
    ASSERT_EQ(1u, tls.requestCount());
    EXPECT_EQ("localhost", tls.requests()[0].header("Host"));

    // A client that does not trust the test authority still refuses the mapped server.
    HttpRequest untrusted = get("https://localhost:443/where");
    untrusted.trustedCertificatesPem = TestCertificateAuthority::untrustedCaPem();
    EXPECT_EQ(0, HttpClient::send(untrusted).status);

    // A proxy named by a mapped name: CONNECT names the URL's host, TLS runs inside.
    testserver::TestProxy tunnel(tls.port());
    ASSERT_TRUE(tunnel.start());
    HttpClient::mapHost("proxy.test:8080", tunnel.hostPort());
    HttpRequest viaProxy = get("https://localhost:443/where");
    viaProxy.proxy = "proxy.test:8080";
    r = HttpClient::send(viaProxy);
    EXPECT_EQ(200, r.status) << r.error;
    EXPECT_EQ("here", r.body);
    // The CONNECT target is the URL's host and port, not the address they are mapped to.
    EXPECT_EQ(std::vector<std::string>{"localhost:443"}, tunnel.targets());

    // A refusing proxy gives no answer at all.
    testserver::TestProxy refusing(tls.port(), 503);
    ASSERT_TRUE(refusing.start());
    viaProxy.proxy = refusing.hostPort();
    EXPECT_EQ(0, HttpClient::send(viaProxy).status);
    // One recorded target shows that the request failed after its CONNECT had reached the proxy.
    EXPECT_EQ(1u, refusing.targets().size());
    HttpClient::clearHostMap();
    HttpClient::setTrustedCertificates("");
}

TEST_F(HttpClientTest, StreamsTheBodyIntoAFileWithinTheCap) {
    // A writable array, because mkdtemp replaces the X's in place.
    char folder[] = "/tmp/http-body-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    const std::string path = std::string(folder) + "/body";
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");  // older content is replaced
        // Longer than the new body "new", so leftovers would show if the file weren't truncated.
        std::fputs("old old old old old old", f);
        std::fclose(f);
    }
    server.on("GET", "/file", Reply(200, "new"));
    server.on("GET", "/big", Reply(200, std::string(2000, 'b')));
    HttpRequest request = get(server.url("/file"));
    request.bodyFile = path;
    HttpResponse response = HttpClient::send(request);
    EXPECT_EQ(200, response.status);
    EXPECT_TRUE(response.body.empty());
    auto read = [&] {
        std::string text;
        std::FILE* f = std::fopen(path.c_str(), "rb");
        for (int c; f && (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
        if (f) std::fclose(f);
        return text;
    };
    EXPECT_EQ("new", read());

    // The cap holds for file bodies too: 2000 bytes against 1000 give the same error as in memory.
    request = get(server.url("/big"));
    request.bodyFile = path;
    request.maxBodyBytes = 1000;
    response = HttpClient::send(request);
    EXPECT_EQ(0, response.status);
    EXPECT_EQ("answer larger than the limit", response.error);

    request = get(server.url("/file"));
    request.bodyFile = std::string(folder) + "/missing/body";
    response = HttpClient::send(request);
    EXPECT_EQ(0, response.status);
    EXPECT_FALSE(response.error.empty());
    // The file goes first, since rmdir removes only an empty folder.
    std::remove(path.c_str());
    rmdir(folder);
}
