/*
 * Drives whole upload passes against a local server and checks both the requests it receives and
 * what remains in the pools. Records gather in the pool of their strategy; once its interval has
 * passed, send posts them as compressed JSON, one type per request and at most 5000 records each.
 * A batch that fails or is refused waits in "extra" and goes along with a later pass that has
 * something due. The server's prepared answers choose the outcome, and the fake clock decides what
 * is due. The last test reads error codes without any server.
 */
#include <json/json.h>

#include <algorithm>
#include <mutex>

#include "UsageFixture.h"
#include "app/foundation/usage/UsageNetProcessor.h"
#include "app/foundation/usage/UsageProcessor.h"
#include "app/foundation/usage/UsageSettings.h"
#include "platform/net/testserver/HttpTestServer.h"

using platform::Value;
using platform::testserver::HttpTestServer;
using platform::testserver::ReceivedRequest;
using platform::testserver::Reply;

namespace {

Json::Value parse(const std::string& text) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    // The failure text is cut to 200 characters because an upload body can hold thousands of
    // records.
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, nullptr)) << text.substr(0, 200);
    return root;
}

Reply answer(const std::string& json, int status = 200) {
    Reply r(status, json);
    r.contentType = "application/json";
    return r;
}

// The usage paths of an upload request, in order.
std::vector<std::string> pathsOf(const ReceivedRequest& request) {
    std::vector<std::string> out;
    // The server hands over bodies already unpacked: they parse as JSON although the requests are
    // marked gzip.
    Json::Value root = parse(request.body);
    for (const auto& item : root["data"]) out.push_back(item["path"].asString());
    return out;
}

}  // namespace

class UsageUploadTest : public UsageTest {
protected:
    // The order matters: the base class creates assist_, and the port is known only after the
    // server has started. The recorder starts last, with the strategy file in place.
    void SetUp() override {
        UsageTest::SetUp();
        server_ = std::make_unique<HttpTestServer>(HttpTestServer::Options{true, platform::Duration(120)});
        ASSERT_TRUE(server_->start());
        assist_->port = server_->port();
        writeStrategy(kDefaultStrategy);
        start();
    }
    // The server stops first, which ends requests still open, so that the base class can wait for
    // idle. One test has already stopped it by then, so stop must bear a second call.
    void TearDown() override {
        server_->stop();
        UsageTest::TearDown();
    }
    // Paths are the prefix plus an index: "a" with 3 gives a0, a1 and a2, which lets tests check
    // order and loss by name.
    void recordPaths(const std::string& prefix, int n, const std::string& type = "dialer_iOS") {
        for (int i = 0; i < n; ++i) UsageRecorder::record(type, prefix + std::to_string(i), std::nullopt);
    }
    // An upload pass once the default strategy is due, waited for to the end.
    void passWhenDue() {
        settle();  // the strategy file is read with the first record, which starts the interval
        // Just past the 15 minutes the default strategy sets for Wi-Fi.
        advanceMinutes(16);
        UsageRecorder::send();
        settle();
    }
    std::unique_ptr<HttpTestServer> server_;
};

TEST_F(UsageUploadTest, TwelveThousandAndOneRecordsMakeThreeGzipJsonRequests) {
    // A path in the address is kept in front of the fixed upload path, hence /api/statistic/usage
    // below.
    assist_->address = "127.0.0.1/api";
    server_->on("POST", "/api/statistic/usage", answer("{\"error_code\":0}"));
    // One more than 12000, so the last batch is a partial one: 5000 + 5000 + 2001.
    recordPaths("p", 12001);
    settle();
    // Read only after settling, because the first record sets the starting time of the interval.
    double before = UsageSettings::getInst()->getLastSuccess("default");
    passWhenDue();

    auto requests = server_->requests();
    ASSERT_EQ(3u, requests.size());
    std::vector<size_t> sizes;
    std::set<std::string> paths;
    for (const auto& r : requests) {
        EXPECT_EQ("/api/statistic/usage", r.path);
        EXPECT_EQ("/api/statistic/usage?type=dialer_iOS", r.target);
        EXPECT_EQ("gzip", r.header("Content-Encoding"));
        EXPECT_EQ("auth_token=\"tok-123\"", r.header("Cookie"));
        EXPECT_EQ("application/json; charset=utf-8", r.header("Content-Type"));
        EXPECT_EQ("zh-Hans;q=1, en;q=0.9", r.header("Accept-Language"));
        auto body = parse(r.body);
        sizes.push_back(body["data"].size());
        for (const auto& item : body["data"]) {
            paths.insert(item["path"].asString());
            ASSERT_TRUE(item["value"].isString());  // the values travel as JSON text
            auto values = parse(item["value"].asString());
            EXPECT_TRUE(values["timestamp"].isNumeric());
        }
    }
    // Sorted because the order in which the batches arrive is not part of the check.
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ((std::vector<size_t>{2001, 5000, 5000}), sizes);
    // The sizes add up to 12001 and so do the distinct paths: no record was lost and none was sent
    // twice.
    EXPECT_EQ(12001u, paths.size());
    EXPECT_TRUE(stored("default").empty());
    EXPECT_TRUE(stored("wifi").empty());
    EXPECT_TRUE(stored("extra").empty());
    EXPECT_GT(UsageSettings::getInst()->getLastSuccess("default"), before);

    // Nothing is due right after an upload.
    recordPaths("q", 1);
    // 14 minutes stay below the interval of 15, counted from the upload that has just succeeded.
    advanceMinutes(14);
    UsageRecorder::send();
    settle();
    EXPECT_EQ(3u, server_->requestCount());
}

TEST_F(UsageUploadTest, RecordsOfTwoTypesGoInOneRequestPerType) {
    server_->on("POST", "/statistic/usage", answer("{\"error_code\":1000}"));
    recordPaths("d", 2, "dialer_iOS");
    recordPaths("c", 1, "app crash&x");
    passWhenDue();
    auto requests = server_->requests();
    ASSERT_EQ(2u, requests.size());
    std::set<std::string> targets;
    for (const auto& r : requests) targets.insert(r.target);
    // The type is percent-encoded in the query: the space becomes %20 and the ampersand %26, so a
    // type cannot start a parameter of its own.
    EXPECT_EQ((std::set<std::string>{"/statistic/usage?type=app%20crash%26x", "/statistic/usage?type=dialer_iOS"}),
              targets);
}

TEST_F(UsageUploadTest, AFailedBatchWaitsInExtraAndTheNextPassResendsIt) {
    // Both attempts of the first pass get a 500, and the third answer is left for the second pass.
    server_->onSequence("POST", "/statistic/usage",
                        {answer("oops", 500), answer("oops", 500), answer("{\"error_code\":0}")});
    recordPaths("a", 3);
    passWhenDue();
    ASSERT_EQ(2u, server_->requestCount());  // the first attempt and one retry
    auto extra = stored("extra");
    ASSERT_EQ(3u, extra.size());
    // Entries in "extra" are already in the form they are sent in, with type, path and the values
    // as JSON text, unlike the archived records in the strategy pools. They are read here without
    // decode.
    EXPECT_EQ("dialer_iOS", extra[0]["type"].stringValue());
    EXPECT_EQ("a0", extra[0]["path"].stringValue());
    EXPECT_TRUE(parse(extra[0]["value"].stringValue())["timestamp"].isNumeric());
    EXPECT_TRUE(stored("default").empty());

    // A pass with nothing due sends nothing, not even the waiting batch.
    UsageRecorder::send();
    settle();
    EXPECT_EQ(2u, server_->requestCount());

    recordPaths("b", 1);
    passWhenDue();
    auto requests = server_->requests();
    ASSERT_EQ(3u, requests.size());
    // The newly due record comes first, followed by the waiting batch in its old order.
    EXPECT_EQ((std::vector<std::string>{"b0", "a0", "a1", "a2"}), pathsOf(requests[2]));
    EXPECT_EQ(pathsOf(requests[0]), (std::vector<std::string>{"a0", "a1", "a2"}));
    EXPECT_TRUE(stored("extra").empty());
}

// Codes 1001 and 1002 tell the assistant the token is invalid, as kind 0 and 1; 1004 and 77 do
// not. In all four cases the batch is kept and the interval starts again.
TEST_F(UsageUploadTest, RefusedTokensAndUnknownCodesKeepTheBatch) {
    struct Case {
        const char* body;
        std::vector<int32_t> tokenInvalid;
        bool timesMove;
    } cases[] = {
        {"{\"error_code\":1001}", {0}, true},
        {"{\"error_code\":1002}", {1}, true},
        {"{\"error_code\":1004}", {}, true},
        {"{\"error_code\":77}", {}, true},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        server_->on("POST", "/statistic/usage", answer(c.body));
        assist_->tokenInvalidCalls.clear();
        // After this line round equals the number of batches refused so far. Each holds one
        // record, so it is also the size expected of "extra": 1 after the first case, 4 after the
        // last.
        recordPaths("r" + std::to_string(round++) + "-", 1);
        settle();
        advanceMinutes(16);
        double lastBefore = UsageSettings::getInst()->getLastSuccess("default");
        UsageRecorder::send();
        settle();
        EXPECT_EQ(c.tokenInvalid, assist_->tokenInvalidCalls);
        EXPECT_EQ(static_cast<size_t>(round), stored("extra").size());
        EXPECT_EQ(c.timesMove, UsageSettings::getInst()->getLastSuccess("default") > lastBefore);
    }
    server_->on("POST", "/statistic/usage", answer("{}"));  // no code reads as 0: delivered
    recordPaths("last", 1);
    passWhenDue();
    EXPECT_TRUE(stored("extra").empty());
    // The four records kept from the cases above and the new one.
    EXPECT_EQ(5u, pathsOf(server_->requests().back()).size());
}

// A code the server never changes: every record is sent kRefusalLimit times, then given up
// and counted, so the kept pool stays bounded however many passes run.
TEST_F(UsageUploadTest, UnknownAnswersCannotGrowThePoolPastItsBound) {
    server_->on("POST", "/statistic/usage", answer("{\"error_code\":77}"));
    const int64_t limit = UsageProcessor::kRefusalLimit;
    // Must not be smaller than the limit, or the first pair would never reach its last attempt.
    const int rounds = 8;
    size_t most = 0;
    for (int round = 0; round < rounds; ++round) {
        recordPaths("u" + std::to_string(round) + "-", 2);
        passWhenDue();
        most = std::max(most, stored("extra").size());
    }
    // A record is kept after each refusal but the last, so at most limit - 1 rounds of two records
    // wait together. With a limit of 5 that would be 8 waiting, and after 8 rounds 2 * (8 - 4) = 8
    // dropped.
    EXPECT_EQ(static_cast<size_t>(2 * (limit - 1)), most);
    EXPECT_EQ(2 * (rounds - (limit - 1)), UsageSettings::getInst()->getDropped("extra"));
    auto requests = server_->requests();
    ASSERT_EQ(static_cast<size_t>(rounds), requests.size());  // one request a pass: the interval restarts
    int sentFirst = 0;
    for (const auto& r : requests) {
        auto paths = pathsOf(r);
        sentFirst += static_cast<int>(std::count(paths.begin(), paths.end(), "u0-0"));
    }
    // The first record travels in as many requests as the limit allows and in none after that.
    EXPECT_EQ(limit, sentFirst);

    // The server takes them again: what was kept goes, nothing more was lost.
    server_->on("POST", "/statistic/usage", answer("{\"error_code\":0}"));
    recordPaths("last", 1);
    passWhenDue();
    EXPECT_EQ(static_cast<size_t>(2 * (limit - 1) + 1), pathsOf(server_->requests().back()).size());
    EXPECT_TRUE(stored("extra").empty());
}

TEST_F(UsageUploadTest, ABatchInFlightWhenTheProcessEndsIsSentAgainAfterRestart) {
    Reply stalled = answer("{\"error_code\":0}");
    stalled.delay = platform::Duration(100);  // no answer before the process "ends"
    server_->on("POST", "/statistic/usage", stalled);
    recordPaths("x", 2);
    settle();
    advanceMinutes(16);
    UsageRecorder::send();
    // Waits for the request to arrive instead of settling, which would wait for the answer that is
    // being held back.
    ASSERT_TRUE(server_->waitForRequests(1));
    // The process ends with the request in flight.
    UsageRecorder::reset();
    UsageRecorder::initialize(assist_);
    // Checked right after initialize: a batch left in transit by the previous run is moved to
    // "extra" at start, and the pools named after the networks are empty again.
    EXPECT_EQ(2u, stored("extra").size());
    EXPECT_TRUE(stored("mobile").empty());
    EXPECT_TRUE(stored("wifi").empty());
    server_->stop();  // ends the old request; the new process never hears of it
    settle();
    // The end of the old request must neither remove the recovered batch nor add a second copy of
    // it.
    EXPECT_EQ(2u, stored("extra").size());

    HttpTestServer next(HttpTestServer::Options{true, platform::Duration(120)});
    next.on("POST", "/statistic/usage", answer("{\"error_code\":0}"));
    ASSERT_TRUE(next.start());
    // The assistant is asked for the port again, so the next pass reaches the new server without
    // another restart.
    assist_->port = next.port();
    recordPaths("y", 1);
    passWhenDue();
    ASSERT_EQ(1u, next.requestCount());
    EXPECT_EQ((std::vector<std::string>{"y0", "x0", "x1"}), pathsOf(next.requests()[0]));
    EXPECT_TRUE(stored("extra").empty());
}

// An interval of 0 means never on that network: "default" goes only over Wi-Fi and "cell" only
// over mobile, each after its own interval.
TEST_F(UsageUploadTest, NetworkTypeAndIntervalsDecideWhatMoves) {
    writeStrategy(R"(<Usage><UploadStrategy>
        <Strategy name="default" wifi="15" mobile="0"/>
        <Strategy name="cell" wifi="0" mobile="30"/>
      </UploadStrategy><UploadControl><data path="c" strategy="cell"/></UploadControl></Usage>)");
    // SetUp has already started the recorder on the default file, so the new one needs a restart
    // to be read.
    restart();
    server_->on("POST", "/statistic/usage", answer("{\"error_code\":0}"));
    UsageRecorder::record("dialer_iOS", "d", std::nullopt);
    UsageRecorder::record("dialer_iOS", "c", std::nullopt);
    settle();

    platform::ReachabilitySource::inject(platform::NetworkState::mobile(platform::DataNetwork4G));
    advanceMinutes(30);  // exactly at the mobile interval: not yet due
    UsageRecorder::send();
    settle();
    EXPECT_EQ(0u, server_->requestCount());
    // One millisecond past the 30 minutes is enough, since the elapsed time must exceed the
    // interval.
    clock_->advance(platform::Duration(0.001));
    UsageRecorder::send();
    settle();
    ASSERT_EQ(1u, server_->requestCount());
    EXPECT_EQ((std::vector<std::string>{"c"}), pathsOf(server_->requests()[0]));  // "default" never on mobile
    EXPECT_EQ(1u, stored("default").size());

    platform::ReachabilitySource::inject(platform::NetworkState::none());
    // Both strategies are long overdue by now, so only the missing network can hold the upload
    // back.
    advanceMinutes(100);
    UsageRecorder::send();
    settle();
    EXPECT_EQ(1u, server_->requestCount());

    platform::ReachabilitySource::inject(platform::NetworkState::wifi());
    UsageRecorder::record("dialer_iOS", "c", std::nullopt);  // "cell" never over Wi-Fi
    UsageRecorder::send();
    settle();
    ASSERT_EQ(2u, server_->requestCount());
    EXPECT_EQ((std::vector<std::string>{"d"}), pathsOf(server_->requests()[1]));
    EXPECT_EQ(1u, stored("cell").size());
}

// Without HTTPS the records are still delivered, but the request carries no Cookie header, which
// is where the token travels.
TEST_F(UsageUploadTest, TheTokenNeverTravelsOverPlainHttp) {
    HttpTestServer plain;
    plain.on("POST", "/statistic/usage", answer("{\"error_code\":0}"));
    ASSERT_TRUE(plain.start());
    assist_->https = false;
    assist_->port = plain.port();
    recordPaths("p", 1);
    passWhenDue();
    ASSERT_EQ(1u, plain.requestCount());
    EXPECT_TRUE(plain.requests()[0].header("Cookie").empty());
    EXPECT_EQ(0u, server_->requestCount());
}

// A number is accepted as such or as text, so "-3" gives -3. A value too large for an int, a
// boolean, a body that is not an object and unreadable text all give 0. Deep nesting is tried both
// unclosed and properly closed, so a body that is otherwise well formed must be refused for its
// depth too.
TEST(UsageAnswerTest, ErrorCodesAreReadAndHostileAnswersAreRefused) {
    struct Case {
        std::string body;
        int code;
    } cases[] = {
        {"{\"error_code\":2001}", 2001},
        {"{\"error_code\":\"-3\"}", -3},
        {"{\"error_code\":1e12}", 0},
        {"{\"error_code\":true}", 0},
        {"[1]", 0},
        {"not json", 0},
        {std::string(1001, '['), 0},  // deep nesting: refused, never an abort
        {"{\"a\":" + std::string(5000, '[') + std::string(5000, ']') + "}", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.code, UsageNetProcessor::errorCodeOf(c.body)) << c.body.substr(0, 40);
}
