/*
 * Runs the tab page against a local HTTPS test server and checks which requests go out, at what
 * moment, and what the list, the footer and the usage records hold afterwards. Time comes from a
 * fake clock, so the waits of 600 s and 0.5 s pass through advance(). Work spread over background
 * queues is brought to rest by settle() before anything is read. asked() reports the requests
 * since its previous call, so a test also calls it just to put the first load behind it. The data
 * manager, the update service, the schedule manager and the configuration are shared by the whole
 * process, so SetUp prepares them and TearDown puts them back.
 */
#include <gtest/gtest.h>

#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/foundation/usage/UsageAbsUsageAssist.h"
#include "app/foundation/usage/UsageRecord.h"
#include "app/foundation/usage/UsageRecorder.h"
#include "app/foundation/usage/UsageSettings.h"
#include "app/jobs/schedule/ScheduleTask.h"
#include "app/jobs/schedule/ScheduleTaskManager.h"
#include "app/jobs/schedule/UpdateZipScheduleTask.h"
#include "app/localservices/ui/LoadMoreTableFooterView.h"
#include "app/localservices/ui/SearchRowView.h"
#include "app/localservices/UIDataManager.h"
#include "app/localservices/UpdateService.h"
#include "app/net/CalderSetting.h"
#include "app/serviceaccounts/ui/PublicNumberCenterView.h"
#include "app/localservices/ui/tab/YellowPageMainTabController.h"
#include "app/localservices/ui/tab/testing/FakeLocalServicesTabClient.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/web/LocalStorage.h"
#include "calder/Request.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/net/testserver/TestCertificateAuthority.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"

using platform::NotificationCenter;
using platform::Value;
using platform::testserver::Reply;

namespace {

// Gives the recorder a storage path in the documents directory and no token; records() later reads
// the stored records back through UsageSettings.
class KeepRecords : public UsageAbsUsageAssist {
public:
    std::optional<std::string> token() override { return std::nullopt; }
    std::optional<std::string> storagePath() override { return platform::Files::documentsDirectory(); }
};

constexpr const char* kActivity = "/native_index/index_activity";
constexpr const char* kCoupon = "/native_index/index_coupon";
constexpr const char* kIndexFile = "/res/index.v2.json";

// Builds a coupon answer with one section. The query id is what the page sends to ask for the page
// after this one, and it also starts each coupon's identifier: couponPage("q-2", 2) holds the
// coupons "q-20" and "q-21".
std::string couponPage(const std::string& queryId, int coupons) {
    std::string items;
    for (int i = 0; i < coupons; ++i)
        items +=
            std::string(i ? "," : "") + R"({"identifier": ")" + queryId + std::to_string(i) + R"(", "title": "C"})";
    return R"({"result": {"sections": [{"type": "coupon", "index": 100, "title": "优惠", "query_id": ")" + queryId +
           R"(", "coupons": [)" + items + "]}]}}";
}

class YellowPageTabTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        // The fake clock is installed before the update service is restarted and before a page
        // exists, so their times are measured on it from the start. It moves only when advance()
        // is called.
        clock = std::make_shared<platform::FakeClock>(2'000'000'000.0);
        platform::Clock::install(clock);
        platform::Device::setScreen({320, 568, 2});
        platform::Device::setSystemVersion("8.4");
        UIDataManager::instance().resetForTesting();
        ScheduleTaskManager::resetSharedForTesting();
        // The server speaks HTTPS with a certificate from the test authority, which the client has
        // to be told to accept before the first request.
        platform::HttpClient::setTrustedCertificates(
            platform::testserver::TestCertificateAuthority::instance().caPem());
        // The server has to be running before its base URL is handed to the three service settings
        // below.
        ASSERT_TRUE(server.start());
        AppConfiguration::setLocalServicesPackageBase(server.baseUrl());
        AppConfiguration::setLocalServicesServerBase(server.baseUrl());
        AppConfiguration::setSearchServiceBase(server.baseUrl());
        platform::ReachabilitySource::inject(platform::NetworkState::wifi());
        CalderSetting().set(calder::kCookieKey, "auth_token=tok-1;path=/");
        UsageRecorder::initialize(std::make_shared<KeepRecords>());
        // These are the default answers: no activity sections, and a coupon page whose follow-up
        // id is q-2. A test changes an answer by registering the same path again.
        server.on("GET", kActivity, Reply(200, R"({"result": {"sections": []}})"));
        server.on("GET", kCoupon, Reply(200, couponPage("q-2", 2)));
        // The served index holds a single separator section, by which the first test recognises
        // that the downloaded file has reached the list.
        platform::testserver::ServedFile index(R"({"sections": [{"type": "separator", "index": 50, "attrs": {}}]})");
        index.contentType = "application/json";
        server.serveFile(kIndexFile, index);
        // The service is restarted once the addresses and answers are in place, and its
        // deployments are waited for, so its starting work does not mix with the requests a test
        // counts.
        UpdateService::instance().restartForTesting();
        UpdateService::instance().waitForDeployments();
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    void TearDown() override {
        // The page goes first, while the server and the fake clock still stand. The pump and the
        // wait then finish work that is still queued, before the shared objects under it are
        // reset.
        page.reset();
        EXPECT_TRUE(platform::pumpUntilIdle());
        UpdateService::instance().waitForDeployments();
        for (auto& alert : platform::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        UsageRecorder::reset();
        CalderSetting().set(calder::kCookieKey, "");
        AppConfiguration::resetToDefaults();
        platform::HttpClient::setTrustedCertificates("");
        server.stop();
        UIDataManager::instance().resetForTesting();
        ScheduleTaskManager::resetSharedForTesting();
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }
    std::shared_ptr<YellowPageMainTabController> makePage(bool notHome = false) {
        auto p = std::make_shared<YellowPageMainTabController>();
        // This must come before view(), which builds the view and fixes which buttons the header
        // shows. The page returned has loaded nothing yet: it still waits for initLoad() or the
        // selection notification.
        p->setNotHome(notHome);
        p->view();
        EXPECT_TRUE(platform::pumpUntilIdle());
        return p;
    }
    // Moves the fake time, then runs what has become due. Background deployments are not waited
    // for here; asked() does that through settle().
    void advance(double seconds) {
        clock->advance(platform::Duration(seconds));
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    // Pumps twice on purpose: the first pass delivers answers that may start a deployment, the
    // wait lets the deployment end, and the second pass runs what it posted back to the main
    // thread.
    void settle() {
        ASSERT_TRUE(platform::pumpUntilIdle());
        UpdateService::instance().waitForDeployments();
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    // The paths asked since the last call, with the coupon query id after a coupon path.
    std::vector<std::string> asked() {
        settle();
        std::vector<std::string> out;
        const auto all = server.requests();
        for (size_t i = seen; i < all.size(); ++i) {
            const auto& r = all[i];
            // Requests for other paths are left out of the result. An index request is marked
            // "(since)" when it carries If-Modified-Since, so a test can tell a conditional
            // request from a plain one.
            if (r.path == kCoupon)
                out.push_back(r.path + "?" + r.param("query_id"));
            else if (r.path == kIndexFile)
                out.push_back(r.path + (r.header("If-Modified-Since").empty() ? "" : " (since)"));
            else if (r.path == kActivity)
                out.push_back(r.path);
        }
        // Moves past the skipped requests too, so no request is looked at twice.
        seen = all.size();
        return out;
    }
    // Unlike asked(), this returns the whole store each time, so the counts in a test add up: 2
    // after the first page, 4 after the second. The pump comes first so that records still queued
    // are stored.
    std::vector<UsageRecord> records() {
        EXPECT_TRUE(platform::pumpUntilIdle());
        std::vector<UsageRecord> out;
        for (const auto& v : UsageSettings::getInst()->getRecords("default").value_or(Value::Array{}))
            if (auto r = UsageRecord::unarchive(v.dataValue())) out.push_back(*r);
        return out;
    }

    std::shared_ptr<platform::FakeClock> clock;
    platform::testserver::HttpTestServer server{{.https = true}};
    std::shared_ptr<YellowPageMainTabController> page;
    size_t seen = 0;
    FakeLocalServicesTabClient localServicesTab;
};

TEST_F(YellowPageTabTest, TheFirstSelectionLoadsThenTheNetworkRefreshWaitsSixHundredSeconds) {
    page = makePage();
    EXPECT_TRUE(asked().empty());  // nothing before the tab is chosen
    // Building the view alone leaves the data manager empty.
    EXPECT_EQ(0, UIDataManager::instance().sectionCount());

    page->initLoad();
    // First refresh of the installation: the activity data, then coupons from the start.
    EXPECT_EQ((std::vector<std::string>{kActivity, std::string(kCoupon) + "?coupon_init"}), asked());
    // The default passed here is true, so false can only come from a stored value: the first load
    // has written the flag.
    EXPECT_FALSE(UserDefaultsManager::boolValueForKeyDefaultValue("NewUser", true));
    auto& manager = UIDataManager::instance();
    EXPECT_GT(manager.sectionCount(), 2);  // the built-in index, then its coupons
    // The coupon section stands last in the list, hence the row looked up in section
    // sectionCount() - 1.
    EXPECT_EQ("coupon", manager.getIdentifierWithIndexPath({manager.sectionCount() - 1, 0}));
    // The id is taken from the answer and will be sent with the next pull-up.
    EXPECT_EQ(std::optional<std::string>("q-2"), manager.queryId());
    EXPECT_EQ(page->all_content_view()->numberOfSections(), manager.sectionCount());

    // At 599 s the gate is still closed, both for a direct call and for the notification.
    advance(599);
    page->initLoad();
    NotificationCenter::defaultCenter().post(N_SELECTED_YELLOWPAGE);
    EXPECT_TRUE(asked().empty());
    // This second makes exactly 600, which is already enough to refresh. The index file, not asked
    // for on the first refresh, is now part of it.
    advance(1);
    NotificationCenter::defaultCenter().post(N_SELECTED_YELLOWPAGE);
    EXPECT_EQ((std::vector<std::string>{kActivity, kIndexFile, std::string(kCoupon) + "?coupon_init"}), asked());
    // The new index file is in the list.
    bool separator = false;
    // The place of the separator among the other sections does not matter, so every section's
    // first row is looked at.
    for (int s = 0; s < manager.sectionCount(); ++s)
        separator |= manager.getIdentifierWithIndexPath({s, 0}) == "separator";
    EXPECT_TRUE(separator);
    // The 600 s count from the latest refresh, not from the first. A copy of the index file was
    // fetched then, so it is now asked for with If-Modified-Since.
    advance(600);
    page->initLoad();
    EXPECT_EQ((std::vector<std::string>{kActivity, std::string(kIndexFile) + " (since)",
                                        std::string(kCoupon) + "?coupon_init"}),
              asked());
}

TEST_F(YellowPageTabTest, ACityChangeReloadsAtOnceFromTheFirstCouponPage) {
    page = makePage();
    page->initLoad();
    // Drops the requests of the first load, so that the next call shows the city change alone.
    asked();
    // Ten seconds are far inside the 600 s gate, so the requests that follow show that a city
    // change passes it.
    advance(10);
    NotificationCenter::defaultCenter().post(N_CHANGE_CITY_SUCCESS);
    EXPECT_EQ((std::vector<std::string>{kActivity, kIndexFile, std::string(kCoupon) + "?coupon_init"}), asked());

    // Shown with another city in the page storage: the same, and the city is kept. Each
    // showing starts the push kit with the stored device token.
    advance(10);
    UserDefaultsManager::setObjectForKey(Value("dev-1"), "APPLE_PUSH_TOKEN");
    // The kept city and the city in the page storage differ, which is what viewWillAppear() takes
    // for a city change. The storage is written before the page is shown because that is when the
    // two are compared.
    UserDefaultsManager::setObjectForKey(Value("北京"), "index_city_selected");
    LocalStorage::setItemForKey("_city", Value("上海"));
    page->viewWillAppear(false);
    EXPECT_EQ(3u, asked().size());
    // The new city has been written back, so the next showing finds both equal and sends nothing.
    EXPECT_EQ(std::optional<std::string>("上海"), UserDefaultsManager::stringForKey("index_city_selected"));
    page->viewWillAppear(false);  // the same city: only a reload
    EXPECT_TRUE(asked().empty());
    // Two showings give two starts, though the second one made no request.
    EXPECT_EQ((std::vector<std::string>{"dev-1", "dev-1"}), localServicesTab.pushStarts);
}

TEST_F(YellowPageTabTest, APullUpAsksHalfASecondLaterForTheNextPageOnce) {
    page = makePage();
    page->initLoad();
    asked();
    auto footer = page->load_more_foot_view();
    ASSERT_NE(nullptr, footer);
    auto list = page->all_content_view();
    // The footer begins exactly where the list's content ends.
    EXPECT_EQ(list->contentSize().height, footer->frame().origin.y);

    // The next page carries another id, q-3, so the request after it shows that the page moved on.
    server.on("GET", kCoupon, Reply(200, couponPage("q-3", 1)));
    page->loadMoreTableFooterDidTriggerRefresh(*footer);
    EXPECT_TRUE(page->reloading());
    EXPECT_FALSE(list->isScrollEnabled());
    // A second pull-up meanwhile: the footer sees the page loading.
    list->setContentOffset({0, std::max(0.0, list->contentSize().height - list->frame().size.height) + 60});
    // The list was pulled 60 beyond its end, but the footer asks the page whether it is loading
    // and gets true, so no second request is added to the one checked below.
    page->scrollViewDidEndDragging(*list, false);
    advance(0.4);
    EXPECT_TRUE(asked().empty());
    // Counted before the answer arrives, to show that the page adds one section to the list
    // instead of replacing it.
    const int sections = UIDataManager::instance().sectionCount();
    // 0.4 s and 0.1 s make up the 0.5 s wait; the request carries q-2, the id from the first
    // answer.
    advance(0.1);
    EXPECT_EQ(std::vector<std::string>{std::string(kCoupon) + "?q-2"}, asked());
    EXPECT_FALSE(page->reloading());
    EXPECT_TRUE(list->isScrollEnabled());
    EXPECT_EQ(sections + 1, UIDataManager::instance().sectionCount());
    EXPECT_GT(page->savedFrame().size.width, 0);

    // No sections: "no more"; a failure: "failed", and a retry is possible.
    server.on("GET", kCoupon, Reply(200, R"({"result": {"sections": []}})"));
    // Calls directly what the footer's trigger forwards to, without a drag.
    page->reloadTableViewDataSource();
    advance(0.5);
    EXPECT_EQ(std::vector<std::string>{std::string(kCoupon) + "?q-3"}, asked());
    EXPECT_EQ(LoadMoreTableFooterView::NoMore, footer->state());
    EXPECT_FALSE(page->reloading());
    server.on("GET", kCoupon, Reply(500, "down"));
    page->reloadTableViewDataSource();
    advance(0.5);
    // The count is enough here: an empty page before does not keep a further pull from asking.
    EXPECT_EQ(1u, asked().size());
    EXPECT_EQ(LoadMoreTableFooterView::Failed, footer->state());
    // The loading flag is cleared after a failure as well; if it stayed set, the footer would
    // refuse later pulls.
    EXPECT_FALSE(page->reloading());
}

// The index is laid out on its own queue, so the footer may be made (or made again) after
// the coupon answer came: it shows what the last answer said, not "pull up for more".
TEST_F(YellowPageTabTest, AFooterMadeAfterTheCouponAnswerShowsIt) {
    page = makePage();
    page->initLoad();
    settle();
    const auto dic = [](const std::string& json) { return platform::Json::parse(json)->dictionaryValue(); };
    // A null answer stands for a failed request; otherwise the text is the coupon data the manager
    // receives.
    struct Case {
        const char* answer;
        int state;
    } cases[] = {
        {nullptr, LoadMoreTableFooterView::Failed},
        {R"({"sections": []})", LoadMoreTableFooterView::NoMore},
        {nullptr, LoadMoreTableFooterView::Failed},
        {R"({"sections": [{"type": "coupon", "index": 100, "query_id": "q-4", "coupons": [{"identifier": "c"}]}]})",
         LoadMoreTableFooterView::Normal},
    };
    // The cases run on one page and each state differs from the one before, so a footer that kept
    // an older state would be noticed. The last case shows that a page with coupons clears a
    // failure.
    for (const auto& c : cases) {
        if (c.answer) {
            // The notification carries no data, so the manager has to hold the answer before it is
            // posted.
            UIDataManager::instance().setCouponDic(dic(c.answer));
            NotificationCenter::defaultCenter().post(UpdateService::N_COUPON_REQUEST_SUCCESS);
        } else {
            NotificationCenter::defaultCenter().post(UpdateService::N_COUPON_REQUEST_FAILED);
        }
        settle();
        // Holding the old footer keeps its address in use, so the comparison below cannot mistake
        // a new footer for it.
        const auto before = page->load_more_foot_view();
        NotificationCenter::defaultCenter().post(UpdateService::N_ZIP_DEPLOY_SUCCESS);  // lays the index out again
        settle();
        // Without a new footer the state check would prove nothing about what is handed over to
        // it.
        ASSERT_NE(before, page->load_more_foot_view());
        EXPECT_EQ(c.state, page->load_more_foot_view()->state()) << (c.answer ? c.answer : "failed");
    }
}

TEST_F(YellowPageTabTest, EntryRecordsLayoutAndTheNotHomePage) {
    page = makePage();
    auto got = records();
    // Building one page writes two records, "selected" and then "enter", and both still carry the
    // tag "new".
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ("EV_YELLOWPAGE_INDEX_ENTER", got[0].path);
    EXPECT_EQ(Value("selected"), got[0].values["action"]);
    EXPECT_EQ(Value("enter"), got[1].values["action"]);
    EXPECT_EQ(Value("new"), got[0].values["user_tag"]);
    EXPECT_EQ(Value("new"), got[1].values["user_tag"]);
    auto second = makePage(true);
    got = records();
    ASSERT_EQ(4u, got.size());
    // The tag turns "old" for the second page although no load was started between the two.
    EXPECT_EQ(Value("old"), got[2].values["user_tag"]);

    const auto list = page->all_content_view()->frame();
    // On the 568-high screen the list runs from 65 to 518, leaving 50 free below it.
    EXPECT_EQ(platform::Rect(0, 65, 320, 453), list);
    // The dimming layer starts 45 lower than the list, so the top strip of the list stays
    // uncovered.
    EXPECT_EQ(platform::Rect(0, 110, 320, 453), page->accessoryView()->frame());
    EXPECT_EQ(0, page->accessoryView()->alpha());
    EXPECT_TRUE(page->backButton()->isHidden());
    EXPECT_FALSE(page->pnCenter()->isHidden());
    EXPECT_FALSE(second->backButton()->isHidden());
    EXPECT_TRUE(second->pnCenter()->isHidden());
    // The second page was built later, yet the manager still points to the first: a not-home page
    // does not take its place.
    EXPECT_EQ(page.get(), UIDataManager::instance().viewController().get());

    // The dimming layer follows the search bar's edit (0.3 while editing).
    page->controlAccessoryView(0.3);
    // This 0.3 is the seconds the fade takes; the 0.3 above is the alpha it ends at.
    advance(0.3);
    EXPECT_NEAR(0.3, page->accessoryView()->alpha(), 1e-9);
    page->controlAccessoryView(0);
    advance(0.3);
    EXPECT_EQ(0, page->accessoryView()->alpha());

    // The web-package task is registered once for the background entry.
    int tasks = 0;
    // Two pages have been built by now, so a count of 1 shows that the second did not register the
    // task again.
    for (const auto& task : ScheduleTaskManager::scheduleManager()->currentScheduleTasks())
        tasks += task->taskKey() == UpdateZipScheduleTask::kTaskKey;
    EXPECT_EQ(1, tasks);
}

}  // namespace
