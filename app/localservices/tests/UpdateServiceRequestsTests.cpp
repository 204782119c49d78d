/*
 * Drives the updater's two blocking requests, one for the index and one for a coupon page, and
 * checks what they leave in user defaults, on disk, in the coupon store and in the posted
 * notifications. A test first sets the server's replies by path, then sends the request through
 * the fixture's background helper, and reads the results once that call has ended. Index answers
 * link their banner and activity package back to the same server, so each stage of a fetch can be
 * made to succeed or fail. The coupon fixture builds on the index fixture and shares its server,
 * token and list of posted names.
 */
#include <gtest/gtest.h>

#include "app/localservices/IndexData.h"
#include "app/localservices/UIDataManager.h"
#include "app/localservices/tests/UpdateServiceTestSupport.h"
#include "app/uikit/media/ImageUtils.h"
#include "app/web/LocalStorage.h"
#include "tools/webpackage/WebPackageWriter.h"

using platform::Files;
using platform::Value;
using platform::testserver::Reply;

namespace {

const char kIndexPath[] = "/native_index/index_activity";
const char kCouponPath[] = "/native_index/index_coupon";

class IndexRequestTest : public UpdateServiceTest {
protected:
    std::string indexUrl() const { return server.url(kIndexPath); }
    void requestIndex() {
        inBackground([this] { service.requestForIndexData(indexUrl()); });
    }
    // The server also logs banner and package fetches, so the index path is counted on its own;
    // otherwise those fetches would inflate the number of repeats.
    size_t indexRequests() const {
        size_t n = 0;
        for (const auto& r : server.requests()) n += r.path == kIndexPath;
        return n;
    }
    // An index answer with one banner and, when given, an activity with its package.
    std::string answer(const std::string& tips, const std::string& zipPath = "") const {
        // The texts are pasted into the JSON without escaping, so tips and zipPath must not
        // contain quotes or backslashes.
        std::string sections = R"({"type":"search","index":1,"tips":")" + tips + R"("},
            {"type":"banner","index":2,"banners":[{"image":")" +
                               server.url("/banner.png") + R"("}]})";
        if (!zipPath.empty())
            sections += R"(,{"type":"activity","index":3,"activityIcons":[{"count":2,"iconZipLink":")" +
                        server.url(zipPath) + R"("}]})";
        return R"({"result":{"sections":[)" + sections + "]}}";
    }
    // Returns the archive's bytes as a copy, so a reply built from them no longer depends on the
    // file in the test's home folder.
    std::string zipOf(const std::vector<webpackage::Entry>& entries) const {
        const std::string path = Files::join(home_, "made.zip");
        EXPECT_TRUE(webpackage::writeZip(path, entries));
        const auto bytes = Files::readFile(path).value_or(Value::Bytes{});
        return std::string(bytes.begin(), bytes.end());
    }
    // A value that is absent or of another type counts as not stored.
    static bool stored() { return UserDefaultsManager::objectForKey("index_request_data").isDictionary(); }
};

}  // namespace

TEST_F(IndexRequestTest, NothingIsStoredForAMissingOrEmptyAnswer) {
    for (Reply reply : {Reply(404, R"({"result":{}})"), Reply(200, ""), Reply(500, "<html>busy</html>")}) {
        server.on("GET", kIndexPath, reply);
        requestIndex();
        EXPECT_FALSE(stored()) << reply.status;
        // The filter has a key of its own, and "-" is what defaultText gives for an unset key, so
        // no filter was written either.
        EXPECT_EQ("-", defaultText("index_request_data_filter"));
        // A failed index request posts nothing at all, while a failed coupon request posts a
        // failure.
        EXPECT_EQ(std::vector<std::string>{}, posted);
    }
    // The token comes from the cookie that SetUp stored: "auth_token=tok-1;path=/" is sent as
    // _token=tok-1.
    EXPECT_EQ("tok-1", server.requests().back().param("_token"));

    // Only the configured https life-service server is asked.
    AppConfiguration::setLocalServicesServerBase("https://life.example");
    // The server's log still holds the three requests from the loop, so the count is compared with
    // this one and not with zero.
    const size_t before = server.requestCount();
    requestIndex();
    EXPECT_EQ(before, server.requestCount());
}

TEST_F(IndexRequestTest, ANewAnswerIsStoredWithItsPicturesAndAnnouncedOnce) {
    server.on("GET", "/banner.png", Reply(200, "png bytes"));
    server.on("GET", kIndexPath, Reply(200, answer("one")));
    requestIndex();
    EXPECT_EQ((std::vector<std::string>{UpdateService::N_INDEX_REQUEST_SUCCESS}), posted);
    ASSERT_TRUE(stored());
    // What is stored is the content of "result", so "sections" sits at the top level of the
    // dictionary.
    EXPECT_EQ("one", UserDefaultsManager::dictionaryForKey("index_request_data")
                         ->at("sections")
                         .arrayValue()[0]
                         .dictionaryValue()
                         .at("tips")
                         .stringValue());
    EXPECT_NE("-", defaultText("index_request_data_filter"));
    // The banner's file name in the caches folder is derived from its address, so the test can
    // work out the same path.
    const std::string banner =
        Files::join(Files::cachesDirectory(), ImageUtils::cacheFileNameForUrl(server.url("/banner.png")));
    EXPECT_EQ("png bytes", Files::readTextFile(banner).value_or(""));
    EXPECT_FALSE(UserDefaultsManager::boolValueForKey("index_has_activity"));

    // The same answer with its pictures in place: nothing to announce.
    posted.clear();
    requestIndex();
    EXPECT_EQ(std::vector<std::string>{}, posted);

    // A banner that cannot be fetched drops the cached index and still announces.
    server.on("GET", kIndexPath, Reply(200, answer("two")));
    // Both answers name the same banner address, so the copy saved earlier has to go, or it could
    // stand in for the picture that now answers 404.
    Files::remove(banner);
    server.on("GET", "/banner.png", Reply(404, ""));
    requestIndex();
    EXPECT_EQ((std::vector<std::string>{UpdateService::N_INDEX_REQUEST_SUCCESS}), posted);
    EXPECT_FALSE(stored());
}

TEST_F(IndexRequestTest, AnActivityPackageIsUnpackedBeforeItsFlagIsSet) {
    server.on("GET", "/banner.png", Reply(200, "png bytes"));
    server.on("GET", "/activity.zip", Reply(200, zipOf({{"activity/1.png", "one"}, {"activity/2.png", "two"}})));
    server.on("GET", kIndexPath, Reply(200, answer("with activity", "/activity.zip")));
    requestIndex();
    EXPECT_EQ((std::vector<std::string>{UpdateService::N_INDEX_REQUEST_SUCCESS}), posted);
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("index_has_activity"));
    // The archive's own "activity/" folder is kept when unpacking, so the picture ends up one
    // level below the activity folder.
    EXPECT_EQ("two",
              Files::readTextFile(Files::join(UpdateService::activityFolderPath(), "activity/2.png")).value_or(""));
    EXPECT_FALSE(UserDefaultsManager::objectForKey("index_request_activity").isArray());
    EXPECT_TRUE(stored());
}

// The three packages fail at different stages: the download, the check of entry names and the
// reading of the archive.
TEST_F(IndexRequestTest, AnActivityPackageThatKeepsFailingIsAskedAgainAtMostTwice) {
    server.on("GET", "/banner.png", Reply(200, "png bytes"));
    struct Case {
        const char* name;
        Reply package;
    } cases[] = {
        {"missing", Reply(404, "")},
        {"leaves its folder", Reply(200, zipOf({{"activity/1.png", "one"}, {"../escaped.png", "x"}}))},
        {"not a zip", Reply(200, "not a zip")},
    };
    for (const auto& c : cases) {
        posted.clear();
        server.on("GET", "/activity.zip", c.package);
        // The case name becomes the tips text, so each case gets an index that differs from the
        // one before.
        server.on("GET", kIndexPath, Reply(200, answer(c.name, "/activity.zip")));
        const size_t before = indexRequests();
        requestIndex();
        // A repeat starts again from the index request and not just from the package: 1 + 2 = 3.
        EXPECT_EQ(3u, indexRequests() - before) << c.name;  // the first request and two repeats
        EXPECT_EQ(std::vector<std::string>{}, posted) << c.name;
        EXPECT_FALSE(UserDefaultsManager::boolValueForKey("index_has_activity")) << c.name;
        EXPECT_FALSE(stored()) << c.name;
        EXPECT_FALSE(Files::exists(Files::join(Files::cachesDirectory(), "escaped.png")));
        // The second package begins with a valid picture, so this also shows that a partly
        // unpacked folder is not kept.
        EXPECT_FALSE(Files::exists(UpdateService::activityFolderPath()));
    }
}

class CouponRequestTest : public IndexRequestTest {
protected:
    void requestCoupons(const std::string& queryId = "coupon_init") {
        inBackground([this, queryId] { service.requestForCouponData(server.url(kCouponPath), queryId); });
    }
};

TEST_F(CouponRequestTest, QueryValuesAreEncodedEachOnItsOwnInOrder) {
    // The value holds both separators of a query string. Encoded on its own it becomes a%26b%3Dc;
    // left as it is, it would split into city=a and b=c.
    UserDefaultsManager::setObjectForKey(Value("a&b=c"), "index_city_selected");
    // The location is a text holding a pair: the first number is sent as latitude, the second as
    // longitude.
    LocalStorage::setItemForKey("native_param_location", Value("[39.9,116.4]"));
    server.on("GET", kCouponPath, Reply(200, R"({"result":{"query_id":"q-2","coupons":[]}})"));
    requestCoupons("q 1");
    ASSERT_EQ(1u, server.requestCount());
    // The raw target is compared here because param() gives decoded values, which would hide both
    // the order and the encoding.
    EXPECT_EQ(std::string(kCouponPath) + "?query_id=q%201&_token=tok-1&city=a%26b%3Dc&latitude=39.9&longitude=116.4",
              server.requests()[0].target);
    EXPECT_EQ("a&b=c", server.requests()[0].param("city"));
    EXPECT_EQ((std::vector<std::string>{UpdateService::N_COUPON_REQUEST_SUCCESS}), posted);
    auto coupons = UIDataManager::instance().couponDic();
    ASSERT_TRUE(coupons.has_value());
    // The coupon store holds the reply's "result", so it carries the server's q-2 and not the "q
    // 1" that was sent.
    EXPECT_EQ("q-2", coupons->at("query_id").stringValue());
}

TEST_F(CouponRequestTest, MissingEmptyOrNonObjectAnswersFail) {
    // "[1,2]" is valid JSON but not an object, while "oops" does not parse; both must end as
    // failures even with status 200.
    for (Reply reply : {Reply(404, R"({"result":{}})"), Reply(200, ""), Reply(200, "[1,2]"), Reply(200, "oops"),
                        Reply(500, R"({"result":{}})")}) {
        posted.clear();
        server.on("GET", kCouponPath, reply);
        requestCoupons();
        EXPECT_EQ((std::vector<std::string>{UpdateService::N_COUPON_REQUEST_FAILED}), posted) << reply.body;
        EXPECT_FALSE(UIDataManager::instance().couponDic().has_value());
    }
    posted.clear();
    AppConfiguration::setLocalServicesServerBase("https://life.example");
    const size_t before = server.requestCount();
    requestCoupons();
    EXPECT_EQ(before, server.requestCount());
    // A call refused before it reaches the network still reports its failure, so a listener gets
    // an answer either way.
    EXPECT_EQ((std::vector<std::string>{UpdateService::N_COUPON_REQUEST_FAILED}), posted);
}
