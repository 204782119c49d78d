/*
 * Checks the items that native code and web pages share: a write lands in user defaults under a
 * prefixed key, is pushed to the open page, and is noted in a list that is replayed into documents
 * loaded later. Tests that expect a push must load a page and then name the view through
 * WebPagesState. The page's own storageCalls and stored variables show what arrived.
 */
#include "WebTestSupport.h"

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/web/ui/FennickWebHandler.h"
#include "app/web/LocalStorage.h"
#include "platform/ui/ViewController.h"

using platform::Value;
using webtest::kPage;

namespace {

class LocalStorageTest : public webtest::WebTest {
protected:
    void SetUp() override {
        WebTest::SetUp();
        page = std::make_shared<platform::ViewController>();
        // There is no owning web page here; the tests use only the connection between the view and
        // storage.
        handler = std::make_unique<FennickWebHandler>(view, page, nullptr);
        handler->registerHandler();
    }
    void TearDown() override {
        handler.reset();
        WebTest::TearDown();
    }
    std::string calls() { return view->evaluate("JSON.stringify(storageCalls)"); }
    std::shared_ptr<platform::ViewController> page;
    std::unique_ptr<FennickWebHandler> handler;
};

}  // namespace

TEST_F(LocalStorageTest, WritesReachTheOpenPageAndEveryNewDocument) {
    load(kPage);
    WebPagesState::setLastWebView(view);
    LocalStorage::setItemForKey("_city", Value("北京"));
    EXPECT_EQ("北京", UserDefaultsManager::objectForKey("yp_storage_city").stringValue());
    EXPECT_EQ("北京", LocalStorage::getItemWithKey("_city").stringValue());
    EXPECT_EQ("北京", LocalStorage::getItemWithKey("city").stringValue());
    // The page sees the item without the underscore, the same name under which the plain "city"
    // lookup finds it.
    EXPECT_EQ(R"([["set","city","北京"]])", calls());

    LocalStorage::setItemForKey("_city", Value("上海"));
    LocalStorage::setItemForKey("_loc_city", Value("上海"));
    EXPECT_TRUE(UserDefaultsManager::objectForKey("yp_storage_loc_city").isString());
    auto list = LocalStorage::getToJsStorage();
    ASSERT_TRUE(list);
    // The list keeps one entry per item, so two writes of the city and one of loc_city make two,
    // with the later city value.
    EXPECT_EQ(2u, list->size());
    EXPECT_EQ("上海", (*list)["city"]["value"].stringValue());

    LocalStorage::removeKey("_loc_city");
    EXPECT_TRUE(LocalStorage::getItemWithKey("_loc_city").isNull());
    // A removal replaces the entry instead of deleting it, so that documents loaded later are told
    // to drop the item too.
    EXPECT_EQ(Value(Value::Dictionary{{"action", Value("remove")}}), (*LocalStorage::getToJsStorage())["loc_city"]);

    load(webtest::kOtherPage);
    // The new document starts its own record, so this is the replay alone: the final city and the
    // removal, without the earlier 北京.
    EXPECT_EQ(R"([["set","city","上海"],["remove","loc_city"]])", calls());
}

TEST_F(LocalStorageTest, RemovalBeforeAnyWriteRecordsNothing) {
    LocalStorage::removeKey("search_term");
    EXPECT_FALSE(LocalStorage::getToJsStorage());
}

TEST_F(LocalStorageTest, QuotesAndLineBreaksArriveIntactAndRunNoScript) {
    load(kPage);
    WebPagesState::setLastWebView(view);
    // Pasted raw into a quoted script string, this would close it and set a global. The tail adds
    // a quote, a backslash and two kinds of line break.
    const std::string value = "a'); hacked = 1; ('\"\\\n\u2028";
    LocalStorage::setItemForKey("search_term", Value(value));
    EXPECT_EQ("undefined", view->evaluate("typeof hacked"));
    EXPECT_EQ(value, view->evaluate("stored.search_term"));
    // The first check covered the direct push; this load covers the replay, which has to escape
    // the value as well.
    load(webtest::kOtherPage);
    EXPECT_EQ(value, view->evaluate("stored.search_term"));
}

TEST_F(LocalStorageTest, PushesGoOnlyToALiveRegisteredView) {
    load(kPage);
    WebPagesState::setLastWebView(view);
    // The view was registered above and is then destroyed, so the write must notice that its
    // target no longer exists.
    handler.reset();
    view.reset();
    LocalStorage::setItemForKey("_city", Value("北京"));  // the view is gone: stored only
    EXPECT_EQ("北京", LocalStorage::getItemWithKey("_city").stringValue());
}

TEST_F(LocalStorageTest, LatitudeAndLongitudeAreCutFromTheLocation) {
    // Latitude is the text after "[" up to the comma, longitude the text after the comma up to
    // "]". Without "[" the latitude is empty; in "[39.9]" no comma ends it, so the bracket stays
    // and the longitude is empty.
    struct Case {
        const char* stored;
        const char* lat;
        const char* lng;
    } cases[] = {
        {"[39.9,116.4]", "39.9", "116.4"}, {"39.9,116.4", "", "116.4"}, {nullptr, "", ""}, {"[39.9]", "39.9]", ""}};
    for (const auto& c : cases) {
        if (c.stored) {
            UserDefaultsManager::setObjectForKey(Value(c.stored), "yp_storage_native_param_location");
        } else {
            UserDefaultsManager::removeObjectForKey("yp_storage_native_param_location");
        }
        EXPECT_EQ(c.lat, LocalStorage::getItemWithKey("_lat").stringValue()) << (c.stored ? c.stored : "none");
        EXPECT_EQ(c.lng, LocalStorage::getItemWithKey("_lng").stringValue()) << (c.stored ? c.stored : "none");
    }
    // An ordinary missing item reads as null, unlike the two derived ones, which give an empty
    // text.
    EXPECT_TRUE(LocalStorage::getItemWithKey("native_param_addr").isNull());
}

// Time items are milliseconds as decimal text; what an older run left (seconds, as text or as a
// number) is rewritten on the first read, for native readers and the open page alike.
TEST_F(LocalStorageTest, AnOlderRunsCityTimeIsMigratedToMillisecondsOnFirstRead) {
    const auto& key = UserDefaultsCatalogue::kNativeParamCityCacheTime;
    // Size, not type, tells the units apart: 1700000000 is taken as seconds and multiplied by
    // 1000, while 1700000000123 is kept.
    struct Case {
        Value stored;
        std::optional<long long> ms;
        Value after;
    } cases[] = {
        {Value("1700000000"), 1700000000000, Value("1700000000000")},            // seconds as text
        {Value(1700000000.0), 1700000000000, Value("1700000000000")},            // seconds as a number
        {Value(int64_t{1700000000123}), 1700000000123, Value("1700000000123")},  // ms as a number
        {Value("1700000000123"), 1700000000123, Value("1700000000123")},         // already right
        {Value("soon"), std::nullopt, Value("soon")},                            // unreadable: kept
    };
    load(kPage);
    WebPagesState::setLastWebView(view);
    for (const auto& c : cases) {
        // Written past LocalStorage, as a leftover would be, so this write itself pushes nothing
        // and the push found after the loop comes from the migration.
        UserDefaultsManager::setObjectForKey(c.stored, std::string("yp_storage_") + key.name);
        EXPECT_EQ(c.ms, LocalStorage::readTimeMs(key)) << c.stored.description();
        EXPECT_EQ(c.after, LocalStorage::getItemWithKey(key.name)) << c.stored.description();
    }
    EXPECT_NE(std::string::npos, calls().find(R"(["set","native_param_city_cache_time","1700000000000"])"));
    UserDefaultsManager::removeObjectForKey(std::string("yp_storage_") + key.name);
    EXPECT_EQ(std::nullopt, LocalStorage::readTimeMs(key));
}
