/*
 * Exercises the blocking and the callback form of the HTTP helpers against a local test server.
 * The blocking call is checked for what it leaves in its result and output slots after a success
 * and after a timeout, and the callback form for choosing its callback by the reply's status.
 */
#include "app/net/NetworkUtility.h"

#include <gtest/gtest.h>

#include <atomic>

#include "app/net/NetworkUtil.h"
#include "platform/dispatch/Pump.h"
#include "platform/net/testserver/HttpTestServer.h"

using platform::testserver::HttpTestServer;
using platform::testserver::Reply;

namespace {
platform::HttpRequest request(const std::string& url) {
    platform::HttpRequest r;
    r.url = url;
    r.timeout = platform::Duration(10);
    return r;
}
}  // namespace

TEST(NetworkUtilityTest, FillsResponseAndErrorSlots) {
    HttpTestServer server;
    server.on("GET", "/ok", Reply(200, "body"));
    Reply slow;
    slow.delay = platform::Duration(60);
    server.on("GET", "/slow", slow);
    ASSERT_TRUE(server.start());

    platform::HttpResponse response;
    // Starts non-empty so that the check below proves a successful call clears the slot instead of
    // leaving it alone.
    std::string error = "stale";
    auto body = NetworkUtility::sendSafeSynchronousRequest(request(server.url("/ok")), &response, &error);
    EXPECT_EQ("body", body);
    EXPECT_EQ(200, response.status);
    EXPECT_TRUE(error.empty());

    auto stalled = request(server.url("/slow"));
    // The reply is held for 60 s, so a limit of 0.3 s ends the call first. The status must then
    // drop from the 200 of the first call to 0.
    stalled.timeout = platform::Duration(0.3);
    body = NetworkUtility::sendSafeSynchronousRequest(stalled, &response, &error);
    EXPECT_FALSE(body);
    EXPECT_EQ(0, response.status);
    EXPECT_FALSE(error.empty());
    // Both output slots may be null; the failure then shows only in the empty result.
    EXPECT_FALSE(NetworkUtility::sendSafeSynchronousRequest(stalled, nullptr, nullptr));
}

TEST(NetworkUtilityTest, NetworkUtilCallsSuccessOrFailureWithTheBody) {
    HttpTestServer server;
    server.on("GET", "/ok", Reply(200, "fine"));
    server.on("GET", "/missing", Reply(404, "no such page"));
    ASSERT_TRUE(server.start());

    NetworkUtil util;
    std::atomic<int> done{0};
    std::string okBody;
    std::optional<std::string> failedBody;
    NetworkUtil::executeWithUrlRequest(
        request(server.url("/ok")),
        [&](const std::string& b) {
            okBody = b;
            ++done;
        },
        [&](const std::optional<std::string>&) {
            ADD_FAILURE();
            ++done;
        });
    NetworkUtil::executeWithUrlRequest(
        request(server.url("/missing")),
        [&](const std::string&) {
            ADD_FAILURE();
            ++done;
        },
        [&](const std::optional<std::string>& b) {
            // A 404 takes the failure path but still delivers the server's body.
            failedBody = b;
            ++done;
        });
    ASSERT_TRUE(platform::pumpUntil([&] { return done.load() == 2; }));
    EXPECT_EQ("fine", okBody);
    EXPECT_EQ("no such page", failedBody);
}
