/*
 * Drives the web handler's device commands from the page's side: a test queues a message as the
 * page would, picks the answer out of the messages native code sent back, and checks it against
 * native storage, alerts and recorded usage. SetUp moves the device home into a fresh temporary
 * folder before the base set-up, then binds a handler to a loaded page. Location and geocoder
 * state is process-wide, so it is reset on both sides of each test. Answers to commands come at
 * once, while located positions arrive later through a page function, after a fix is injected and
 * the queue is drained.
 */
#include "app/foundation/BuildInfo.h"
#include <cstdlib>

#include "WebTestSupport.h"
#include "app/foundation/usage/UsageAbsUsageAssist.h"
#include "app/foundation/usage/UsageRecord.h"
#include "app/foundation/usage/UsageRecorder.h"
#include "app/foundation/usage/UsageSettings.h"
#include "app/web/ui/CommonWebViewController.h"
#include "app/web/ui/FennickWebHandler.h"
#include "app/web/LocalStorage.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Location.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/ViewController.h"

using platform::LocationManager;
using platform::Value;
using namespace webtest;

namespace {

// Gives the recorder no token, only a storage path, so that records stay on the device where
// records() can read them back.
class KeepRecords : public UsageAbsUsageAssist {
public:
    std::optional<std::string> token() override { return std::nullopt; }
    std::optional<std::string> storagePath() override { return platform::Files::documentsDirectory(); }
};

class DeviceCommandTest : public WebTest {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char folder[] = "/tmp/dialer-web-device-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder));
        home = folder;
        // Set ahead of the base set-up, so that everything started there already sees the
        // temporary home.
        platform::Device::setHomeDirectory(home);
        WebTest::SetUp();
        LocationManager::resetForTesting();
        platform::Geocoder::resetForTesting();
        // Permission granted and one known placemark are the defaults, so a single fix is enough
        // to produce a city. Tests about refusal change the status themselves.
        LocationManager::setAuthorizationStatus(platform::LocationAuthorization::AuthorizedWhenInUse);
        platform::Geocoder::setPlacemarks({platform::Placemark{"Nanjing Rd", "1", {{"City", Value("上海市")}}}});
        page = std::make_shared<platform::ViewController>();
        handler = std::make_unique<FennickWebHandler>(view, page, &owner);
        handler->registerHandler();
        load(kPage);
        // Defined after the load because a new document starts without script variables; calls
        // therefore begins empty in each test.
        view->evaluate(
            "var calls = []; function onLocated() { calls.push('located'); }"
            "function cb(a) { calls.push('cb:' + a); }");
        recordIncoming();
    }
    void TearDown() override {
        // Panels go without callbacks so that no button action can reach the handler destroyed on
        // the next line.
        platform::ButtonPanel::dismissAllWithoutCallbacks();
        handler.reset();
        UsageRecorder::reset();
        LocationManager::resetForTesting();
        platform::Geocoder::resetForTesting();
        WebTest::TearDown();
        platform::Device::resetToDefaults();
        // The folder is removed last, once the base fixture is down and the device no longer
        // points to it.
        platform::Files::remove(home);
    }
    // The page calls the command and gets its answer.
    Value ask(const std::string& name, const Value& data = Value()) {
        // Ids run q1, q2 and so on, so an older answer still held in incoming() cannot be taken
        // for this one.
        const std::string id = "q" + std::to_string(++asked);
        Value::Dictionary message{{"handlerName", name}, {"callbackId", id}};
        // Null data leaves the member out altogether, which is how a page calls a command without
        // an argument.
        if (!data.isNull()) message["data"] = data;
        pageSends(platform::Json::write(Value(Value::Array{Value(message)})).value_or("[]"));
        for (const auto& m : incoming())
            if (m["responseId"].isString() && m["responseId"].stringValue() == id) return m["responseData"];
        // This failure does not stop the test. The caller goes on with a null value, so commands
        // that are meant to stay silent cannot be called through here.
        ADD_FAILURE() << name << " gave no answer";
        return Value();
    }
    std::string calls() { return view->evaluate("calls.join(',')"); }
    // Injects one position dated now and drains the queue, so page callbacks have run on return. A
    // failed assertion here leaves only this helper, not the test.
    void fix() {
        LocationManager::injectFix({{31.23, 121.47}, platform::Clock::now()});
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    // Drains the queue before reading, since records may still be on their way to storage. Entries
    // that cannot be unarchived are dropped and a missing list counts as empty.
    std::vector<UsageRecord> records() {
        EXPECT_TRUE(platform::pumpUntilIdle());
        std::vector<UsageRecord> out;
        for (const auto& v : UsageSettings::getInst()->getRecords("default").value_or(Value::Array{}))
            if (auto r = UsageRecord::unarchive(v.dataValue())) out.push_back(*r);
        return out;
    }

    std::string home;
    int asked = 0;
    std::shared_ptr<platform::ViewController> page;
    std::unique_ptr<FennickWebHandler> handler;
};

}  // namespace

TEST_F(DeviceCommandTest, FixedAnswersAndActivationInfo) {
    EXPECT_EQ(Value("7"), ask("getApiLevel"));
    EXPECT_EQ(Value("Response from log"), ask("log", Value("anything")));
    // The two flags differ so that a mix-up between installed and payment support would show. Both
    // answers are the texts "true" and "false", not JSON booleans.
    platform::ShareKit::setWechatAvailability(true, false);
    EXPECT_EQ(Value("true"), ask("getWeixinAppInstalled"));
    EXPECT_EQ(Value("false"), ask("getWXPaySupported"));

    // The answer is itself JSON text and needs a second parse; the size check catches members
    // added beyond the three expected.
    Value info = ask("getActivationJsonInfo");
    ASSERT_TRUE(info.isString());
    auto parsed = platform::Json::parse(info.stringValue());
    ASSERT_TRUE(parsed && parsed->isDictionary());
    EXPECT_EQ(3u, parsed->size());
    EXPECT_EQ("fennick.corvina.ios.public", (*parsed)["app_name"].stringValue());
    EXPECT_EQ(BuildInfo::kBuildNumber, (*parsed)["app_version"].stringValue());
    EXPECT_EQ("010100", (*parsed)["channel_code"].stringValue());
}

TEST_F(DeviceCommandTest, LocateCallsThePageOnceAndOnlyTheLatestRequest) {
    // This answer only confirms the request. The position is reported later, by calling the page
    // function named in the data.
    EXPECT_EQ(Value("locate end"), ask("locate", Value("onLocated")));
    EXPECT_EQ(platform::kLocationAccuracyKilometer, handler->yellowDetailModel().locationManager()->desiredAccuracy());
    fix();
    // The second fix must not call the page again, so calls() holds a single entry.
    fix();
    EXPECT_EQ("located", calls());
    // Using up the request does not clear the stored name; only the pending call is spent.
    EXPECT_EQ(std::optional<std::string>("onLocated"), handler->locateCallmethodString());

    // A second request before a fix replaces the first: only its callback runs.
    EXPECT_EQ(Value("locate end"), ask("locate", Value("onLocated")));
    // The text "true" selects best accuracy, and the callback receives "true" as its argument,
    // which cb records as cb:true.
    EXPECT_EQ(Value("locateGpsFirst end"), ask("locateGpsFirst", Value(R"({"gps":"true","callback":"cb"})")));
    EXPECT_EQ(platform::kLocationAccuracyBest, handler->yellowDetailModel().locationManager()->desiredAccuracy());
    fix();
    EXPECT_EQ("located,cb:true", calls());
    EXPECT_EQ(std::optional<std::string>("cb"), handler->gpsCallmethodString());

    // "gps" as a JSON true, or absent, asks for kilometre accuracy.
    for (const char* data : {R"({"gps":true,"callback":"cb"})", "not json"}) {
        // The second text has no readable callback at all, yet the request still sets the
        // accuracy.
        ask("locateGpsFirst", Value(data));
        EXPECT_EQ(platform::kLocationAccuracyKilometer,
                  handler->yellowDetailModel().locationManager()->desiredAccuracy())
            << data;
    }
}

TEST_F(DeviceCommandTest, ACallbackNameThatIsNotAFunctionNameRunsNothing) {
    // Placed before a pair of brackets, this text would be working script that ends by calling
    // onLocated, so an empty list shows that it was not run.
    ask("locate", Value("alert(1);onLocated"));
    fix();
    EXPECT_EQ("", calls());
}

TEST_F(DeviceCommandTest, LocationServicesOffAlertsAndStartsNothing) {
    LocationManager::setLocationServicesEnabled(false);
    // The page gets the usual answer even though nothing starts; the alert is what tells the user.
    EXPECT_EQ(Value("locate end"), ask("locate", Value("onLocated")));
    ASSERT_EQ(1u, platform::AlertView::visibleAlerts().size());
    EXPECT_EQ("定位服务已关闭", platform::AlertView::visibleAlerts()[0]->title());
    EXPECT_FALSE(handler->yellowDetailModel().locationManager()->isUpdating());
    // Permission is still granted from SetUp, so the service switch alone turns this answer to
    // "false".
    EXPECT_EQ(Value("false"), ask("getLocationServiceAvailable"));
}

TEST_F(DeviceCommandTest, AvailabilityAnswers) {
    // An undecided permission counts as available. The last row pairs the widest permission with
    // the services switched off, which shows that the switch wins.
    struct Case {
        bool enabled;
        platform::LocationAuthorization status;
        const char* location;
    } cases[] = {{true, platform::LocationAuthorization::AuthorizedWhenInUse, "true"},
                 {true, platform::LocationAuthorization::NotDetermined, "true"},
                 {true, platform::LocationAuthorization::Denied, "false"},
                 {false, platform::LocationAuthorization::AuthorizedAlways, "false"}};
    // Offline during the whole loop: the two rows expecting "true" would fail if the command
    // looked at the network.
    platform::ReachabilitySource::inject(platform::NetworkState::none());
    for (const auto& c : cases) {
        LocationManager::setLocationServicesEnabled(c.enabled);
        LocationManager::setAuthorizationStatus(c.status);
        // The location state does not follow the network.
        EXPECT_EQ(Value(c.location), ask("getLocationServiceAvailable"));
    }
    EXPECT_EQ(Value("false"), ask("getNetworkAvailable"));
    platform::ReachabilitySource::inject(platform::NetworkState::wifi());
    EXPECT_EQ(Value("true"), ask("getNetworkAvailable"));
}

TEST_F(DeviceCommandTest, PositionGettersReadThePageStorage) {
    // Before any fix the page gets an empty text rather than null.
    EXPECT_EQ(Value(""), ask("getCity"));
    ask("locate", Value("onLocated"));
    fix();
    EXPECT_EQ(LocalStorage::getItemWithKey("native_param_city"), ask("getCity"));
    // Equality with storage would also hold if both sides were empty, so the value is checked
    // separately.
    EXPECT_NE(Value(""), ask("getCity"));
    const std::pair<const char*, const char*> getters[] = {{"getLocation", "native_param_location"},
                                                           {"getAddress", "native_param_addr"},
                                                           {"getLocateCacheTime", "native_param_locate_cache_time"},
                                                           {"getAddrCacheTime", "native_param_addr_cache_time"},
                                                           {"getCityCacheTime", "native_param_city_cache_time"}};
    for (const auto& [name, key] : getters) {
        Value answer = ask(name);
        EXPECT_NE(Value(""), answer) << name;
        EXPECT_EQ(LocalStorage::getItemWithKey(key), answer) << name;
    }
    // One fix, one unit: the city's time is the position's, in milliseconds.
    EXPECT_EQ(ask("getLocateCacheTime"), ask("getCityCacheTime"));
}

TEST_F(DeviceCommandTest, StorageItems) {
    // The leading underscore merges into the storage prefix: "_city" is kept as "yp_storage_city".
    EXPECT_EQ(Value("setStorageItem success"), ask("setStorageItem", Value(R"({"key":"_city","value":"上海"})")));
    EXPECT_EQ(Value("上海"), platform::UserDefaults::standard()->objectForKey("yp_storage_city"));

    const std::string failed = "setStorageItem failed, please check data format";
    // The first three texts are malformed or lack a key. The other four are well formed but name
    // keys that a page may not write, and the page cannot tell the two kinds of refusal apart.
    for (const char* data :
         {"[1,2]", "not json", R"({"value":"x"})", R"({"key":"_loc_city","value":"x"})",
          R"({"key":"native_param_city","value":"x"})", R"({"key":"yp_backdoor_location","value":"YES"})",
          R"({"key":"sync_js_storage","value":"x"})"})
        EXPECT_EQ(Value(failed), ask("setStorageItem", Value(data))) << data;
    // The answer alone would not show whether a refused value had been written, so storage is read
    // as well.
    EXPECT_TRUE(LocalStorage::getItemWithKey("yp_backdoor_location").isNull());
    EXPECT_TRUE(LocalStorage::getItemWithKey("native_param_city").isNull());

    // Native code may write the key that was refused to the page above; the page cannot remove it
    // either, and the value survives.
    LocalStorage::setItemForKey("native_param_city", Value("北京"));
    EXPECT_EQ(Value("removeStorageItem failed"), ask("removeStorageItem", Value("native_param_city")));
    EXPECT_EQ(Value("北京"), LocalStorage::getItemWithKey("native_param_city"));
    EXPECT_EQ(Value("removeStorageItem end"), ask("removeStorageItem", Value("_city")));
    EXPECT_TRUE(LocalStorage::getItemWithKey("_city").isNull());
}

TEST_F(DeviceCommandTest, UsageRecords) {
    UsageRecorder::initialize(std::make_shared<KeepRecords>());
    // The table below keeps pointers into this string, so it must outlive the loop.
    const std::string failed = "recordUsage failed , please check data format";
    // The third row has three members but none named value, and the last is an array of three, so
    // the number of members is not enough to be accepted.
    struct Case {
        const char* data;
        const char* answer;
    } cases[] = {
        {R"({"path":"p","key":"k","value":"v"})", "recordUsage end"},
        {R"({"path":"p","key":"k"})", failed.c_str()},
        {R"({"path":"p","key":"k","other":"v"})", failed.c_str()},
        {"[1,2,3]", failed.c_str()},
    };
    for (const auto& c : cases) EXPECT_EQ(Value(c.answer), ask("recordUsage", Value(c.data))) << c.data;
    // Unreadable data is still answered as done and still leaves a record, checked below as
    // got[1].
    EXPECT_EQ(Value("appendScenarioNode end"), ask("appendScenarioNode", Value("not json")));
    EXPECT_EQ(Value("appendScenarioNode end"), ask("appendScenarioNode", Value(R"({"q":"pizza"})")));

    // Opening the activity-market page is counted; other pages are not.
    for (const std::string& url : {AppConfiguration::activityMarketUrl(), std::string(kOtherPage)}) {
        auto market = std::make_shared<CommonWebViewController>();
        market->setUrl_string(url);
        // Asking for the view makes the controller build it, so the address has to be set first.
        market->view();
    }

    auto got = records();
    // Four records: one accepted usage, two scenario nodes and one market visit. The three refused
    // usages and the other page add none.
    ASSERT_EQ(4u, got.size());
    EXPECT_EQ("EV_ACTIVITY_MARKET_ENTER_ALL", got[3].path);
    EXPECT_EQ(1, got[3].values["count"].intValue());
    EXPECT_EQ("p", got[0].path);
    EXPECT_EQ(Value("v"), got[0].values["k"]);
    EXPECT_EQ("path_websearch_scenario", got[1].path);
    // The time differs on each run. With it taken out nothing may be left, since the unreadable
    // text supplied no values.
    got[1].values.erase("timestamp");
    EXPECT_TRUE(got[1].values.empty());
    EXPECT_EQ(Value("pizza"), got[2].values["q"]);
}
