/*
 * Checks the download of the index document, the reading of its saved file and the record of
 * tapped entries. A local HTTP server plays the network, and downloads run on a background queue
 * while the test pumps the main loop. The outcome arrives as a notification on the main thread.
 * The Last-Modified date and the tap record are kept in user defaults, so they carry over from
 * call to call and the steps of a test depend on their order.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/localservices/IndexJsonUtils.h"
#include "app/localservices/tests/LocalServicesTestSupport.h"
#include "app/web/WebPagesState.h"
#include "platform/dispatch/Pump.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/testserver/HttpTestServer.h"

using platform::Value;
using platform::testserver::HttpTestServer;
using platform::testserver::Reply;

namespace {

// The tests judge a download by the notifications collected here, together with the request the
// server saw and the file on disk.
class IndexJsonUtilsTest : public LocalServicesTest {
protected:
    void SetUp() override {
        LocalServicesTest::SetUp();
        ASSERT_TRUE(server.start());
        for (const char* name : {IndexJsonUtils::kSuccessNotification, IndexJsonUtils::kFailedNotification})
            platform::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [this, name](const auto&) {
                // The list of posted names has no lock and the test body reads it on the main
                // thread, so the observers have to run there too.
                EXPECT_TRUE(platform::isMainThread());
                posted.push_back(name);
            });
    }
    void TearDown() override {
        // The observers capture this fixture; one left registered would write into a destroyed
        // list at the next post.
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        LocalServicesTest::TearDown();
    }
    // The reading function takes just the file name and looks in the same work space.
    static std::string indexFile() { return WebPagesState::webWorkSpacePath() + "/index.v2.json"; }
    // One download on a background queue, the main loop pumped until it is done.
    void download() {
        // Shared ownership, because a pump that gives up makes this method return while the
        // background block may still set the flag.
        auto done = std::make_shared<std::atomic<bool>>(false);
        const std::string url = server.url("/res/index.v2.json");
        platform::Queue::global()->async([url, done] {
            IndexJsonUtils::saveJsonToFile(url);
            *done = true;
        });
        ASSERT_TRUE(platform::pumpUntil([&] { return done->load(); }));
    }
    // Needs at least one request on record, so it is called after a download. A request without
    // the header gives empty text.
    std::string lastSince() const { return server.requests().back().header("If-Modified-Since"); }
    // A null date leaves the header out altogether, as in the "[1]" reply below.
    static Reply answer(int status, std::string body, const char* lastModified) {
        Reply reply(status, std::move(body));
        if (lastModified) reply.headers.push_back({"Last-Modified", lastModified});
        return reply;
    }

    HttpTestServer server;
    std::vector<std::string> posted;
};

TEST_F(IndexJsonUtilsTest, ConditionalDownloadOfTheIndexFile) {
    AppConfiguration::setSearchServiceBase("https://search.test");
    EXPECT_EQ("https://search.test/res/index.v2.json", IndexJsonUtils::indexDocumentUrl());
    // Five replies for five downloads, the first for the one right below and four for the table.
    // Their order matters, since the date sent with a request comes from the replies before it.
    server.onSequence("GET", "/res/index.v2.json",
                      {answer(200, R"({"sections":[]})", "Mon, 01 Jan 2024 00:00:00 GMT"),
                       answer(304, "", "Tue, 02 Jan 2024 00:00:00 GMT"),
                       answer(200, "<html>oops</html>", "Wed, 03 Jan 2024 00:00:00 GMT"), answer(200, "[1]", nullptr),
                       answer(500, R"({"sections":[1]})", "Thu, 04 Jan 2024 00:00:00 GMT")});
    download();
    EXPECT_EQ("", lastSince());
    EXPECT_EQ(std::vector<std::string>{IndexJsonUtils::kSuccessNotification}, posted);
    EXPECT_EQ(R"({"sections":[]})", platform::Files::readTextFile(indexFile()).value_or(""));
    EXPECT_TRUE(IndexJsonUtils::getDictoryFromLocalFile("index.v2.json").has_value());

    // A 200 reply stores its date before the body is judged: the HTML page fails, yet 3 January is
    // kept and sent next. The dates on the 304 and the 500 are ignored, and "[1]" brings none, so
    // 3 January stays to the end.
    struct Step {
        const char* sent;          // "If-Modified-Since" of this request
        const char* lastModified;  // stored after it
    } steps[] = {
        {"Mon, 01 Jan 2024 00:00:00 GMT", "Mon, 01 Jan 2024 00:00:00 GMT"},  // 304: nothing changes
        {"Mon, 01 Jan 2024 00:00:00 GMT", "Wed, 03 Jan 2024 00:00:00 GMT"},  // not JSON: its date kept
        {"Wed, 03 Jan 2024 00:00:00 GMT", "Wed, 03 Jan 2024 00:00:00 GMT"},  // not an object
        {"Wed, 03 Jan 2024 00:00:00 GMT", "Wed, 03 Jan 2024 00:00:00 GMT"},  // server error
    };
    for (const auto& s : steps) {
        posted.clear();
        download();
        EXPECT_EQ(s.sent, lastSince());
        EXPECT_EQ(s.lastModified, UserDefaultsManager::stringForKey("Last-Modified").value_or(""));
        // A 304 is announced as a failure as well, because no new document was saved. In all four
        // steps the file keeps the first download's text.
        EXPECT_EQ(std::vector<std::string>{IndexJsonUtils::kFailedNotification}, posted);
        EXPECT_EQ(R"({"sections":[]})", platform::Files::readTextFile(indexFile()).value_or(""));
    }
    // Dropping the date makes the next request unconditional again.
    IndexJsonUtils::forgetLastModified();
    server.on("GET", "/res/index.v2.json", answer(304, "", nullptr));
    download();
    EXPECT_EQ("", lastSince());
}

TEST_F(IndexJsonUtilsTest, TheLocalFileReadsAsNoneUnlessItHoldsAnObject) {
    EXPECT_FALSE(IndexJsonUtils::getDictoryFromLocalFile("index.v2.json").has_value());  // missing
    ASSERT_TRUE(platform::Files::createDirectories(WebPagesState::webWorkSpacePath()));
    // Empty text, text that is not JSON, JSON that is not an object, and an object cut short: the
    // caller gets a whole object or none.
    for (const char* text : {"", "not json", "[1]", "{\"sections\":"}) {
        ASSERT_TRUE(platform::Files::writeFileAtomically(indexFile(), std::string(text)));
        EXPECT_FALSE(IndexJsonUtils::getDictoryFromLocalFile("index.v2.json").has_value()) << text;
    }
    ASSERT_TRUE(platform::Files::writeFileAtomically(indexFile(), std::string(R"({"sections":[{}]})")));
    EXPECT_EQ(1u, IndexJsonUtils::getDictoryFromLocalFile("index.v2.json")->count("sections"));
}

// A key is unregistered, registered or tapped. The question answers true just while the key is
// registered and not yet tapped. Registering does not overwrite a tapped key, so reading a
// document again cannot bring its mark back; clearing the record does.
TEST_F(IndexJsonUtilsTest, ClickHiddenRecord) {
    IndexJsonUtils::hideClickHiddenInfo("k_1");  // never registered: nothing
    EXPECT_FALSE(IndexJsonUtils::shouldHideClickHiddenInfo("k_1"));
    IndexJsonUtils::addClickHiddenInfo("k_1");
    EXPECT_TRUE(IndexJsonUtils::shouldHideClickHiddenInfo("k_1"));
    IndexJsonUtils::hideClickHiddenInfo("k_1");
    EXPECT_FALSE(IndexJsonUtils::shouldHideClickHiddenInfo("k_1"));
    IndexJsonUtils::addClickHiddenInfo("k_1");  // a tapped key stays tapped
    EXPECT_FALSE(IndexJsonUtils::shouldHideClickHiddenInfo("k_1"));
    IndexJsonUtils::clearClickHiddenInfo();
    EXPECT_FALSE(IndexJsonUtils::shouldHideClickHiddenInfo("k_1"));
    IndexJsonUtils::addClickHiddenInfo("k_1");
    EXPECT_TRUE(IndexJsonUtils::shouldHideClickHiddenInfo("k_1"));
}

// The whole record is one dictionary under one defaults key. Reading it, changing it and writing
// it back without a common lock would let one thread overwrite the other's keys.
TEST_F(IndexJsonUtilsTest, RegisteringAndTappingFromTwoThreadsLosesNothing) {
    // A const int with a constant initializer, so the lambda below can use it without capturing
    // it.
    const int keys = 500;  // 1,000 keys in all, half from each thread
    std::thread reader([] {
        for (int i = 0; i < keys; ++i) IndexJsonUtils::addClickHiddenInfo("r_" + std::to_string(i));
    });
    for (int i = 0; i < keys; ++i) {
        IndexJsonUtils::addClickHiddenInfo("t_" + std::to_string(i));
        IndexJsonUtils::hideClickHiddenInfo("t_" + std::to_string(i));
    }
    // Joined before the record is read, so that the count includes the writes of both threads.
    reader.join();
    auto record = UserDefaultsManager::dictionaryForKey("yp_hidden_info_key").value();
    EXPECT_EQ(2u * keys, record.size());
    for (int i = 0; i < keys; ++i) {
        EXPECT_EQ(Value("true"), record["r_" + std::to_string(i)]);
        EXPECT_EQ(Value("false"), record["t_" + std::to_string(i)]);
    }
}

}  // namespace
