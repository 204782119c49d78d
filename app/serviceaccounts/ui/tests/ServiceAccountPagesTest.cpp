// The list page with its rows and the detail page with its pull for older messages.
#include <gtest/gtest.h>
#include "app/uikit/testing/FakeAppContext.h"

#include "app/foundation/usage/tests/LocalUsage.h"
#include "app/serviceaccounts/ui/PublicNumberDetailController.h"
#include "app/serviceaccounts/ui/PublicNumberListController.h"
#include "app/serviceaccounts/PublicNumberProvider.h"
#include "app/serviceaccounts/PublicNumberStore.h"
#include "app/serviceaccounts/ui/ZVBottomBar.h"
#include "app/serviceaccounts/tests/ServiceAccountFixture.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "app/uikit/controls/VerticallyAlignedLabel.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

namespace {

using platform::EventInjector;
using platform::Rect;
using platform::testserver::Reply;
using Ids = std::vector<std::string>;

// Drives the account list page and the detail page inside a real window, against a stub server and
// the test database. A test seeds the store or the server's replies, pushes a page with openList
// or openDetail, then reads what the page shows, what reached the store and which requests went
// out. Network answers and timers move only when a test pumps the queue or advances the clock, so
// checks placed before a pump see the state in between. SetUp installs empty replies for both
// endpoints, and a test that needs other answers registers its own over them.
class ServiceAccountPagesTest : public ServiceAccountTest {
public:
    FakeAppContext appContext_;

protected:
    void SetUp() override {
        ServiceAccountTest::SetUp();
        platform::Device::setTimeZoneName("Asia/Shanghai");
        PublicNumberStore::resetForTesting();
        platform::Application::sharedApplication().resetForTesting();
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        root = std::make_shared<platform::ViewController>();
        nav = std::make_shared<platform::NavigationController>(root);
        auto app = std::make_shared<ZuviDialerAppDelegate>();
        // The context gets the navigation controller before the delegate and the root controller
        // are installed, so a page pushed later finds both in place.
        appContext_.navigation = nav;
        platform::Application::sharedApplication().setDelegate(app);
        window->setRootViewController(nav);
        window->layoutIfNeeded();
        // Both endpoints answer with a valid but empty result by default, so opening a page in a
        // test that does not care about the network neither adds rows nor counts as a failed
        // request.
        host.server.on("GET", "/fuwuhao/subscribed", Reply(200, R"({"result": {"infos": []}})"));
        host.server.on("GET", "/message/query", Reply(200, R"({"result": {"messages": []}})"));
    }
    void TearDown() override {
        // Outstanding requests and timers run out first, while the window, the pages and the
        // server they may touch still exist. Only then are the pages popped and the objects
        // released, with the base fixture last, the reverse of SetUp.
        EXPECT_TRUE(platform::pumpUntilIdle());
        EventInjector::runDueTimers();
        nav->popToRootViewController(false);
        window->setRootViewController(nullptr);
        window.reset();
        nav.reset();
        root.reset();
        platform::Application::sharedApplication().resetForTesting();
        UsageRecorder::reset();
        ServiceAccountTest::TearDown();
    }
    // Pumps until idle after the push, so the fetches that opening the page starts have been
    // answered and stored by the time the caller gets the page.
    std::shared_ptr<PublicNumberListController> openList() {
        auto page = std::make_shared<PublicNumberListController>();
        nav->pushViewController(page, false);
        EXPECT_TRUE(platform::pumpUntilIdle());
        return page;
    }
    // Every account has a section of its own with a single row, so the section picks the account
    // and the row index stays 0. Gives null when the table has no such cell or the cell holds no
    // item view, which is why callers assert on it first.
    static std::shared_ptr<PublicNumberListItemView> row(PublicNumberListController& page, int section) {
        auto cell = page.displayTableView()->cellForRowAtIndexPath({section, 0});
        return cell ? std::dynamic_pointer_cast<PublicNumberListItemView>(
                          cell->viewWithTag(PublicNumberListItemView::kTag))
                    : nullptr;
    }
    // 50 messages of s1, "m&01" the oldest.
    static void fifty() {
        // A fatal assertion in here returns from this helper only; the calling test goes on and
        // fails at its own checks.
        ASSERT_TRUE(PublicNumberProvider::addPublicNumberInfos({account("s1")}));
        std::vector<PublicNumberMessage> msgs;
        // Messages go in newest first, m&50 at time 1050 down to m&01 at time 1001. The ampersand
        // in the ids is deliberate: unless it is escaped it would split the query string when an
        // id is sent as a parameter.
        for (int i = 50; i >= 1; --i) {
            char id[8];
            std::snprintf(id, sizeof id, "m&%02d", i);
            msgs.push_back(message(id, "s1", 1'000 + i));
        }
        ASSERT_TRUE(PublicNumberProvider::addPublicNumberMsgsWithTheBeforeMsgId(msgs, nullptr));
    }
    // Unlike openList this does not pump, so a test can look at the page before any answer
    // arrives. The model is set before the push because the page is laid out from it, and its one
    // menu item gives the bottom bar something to show.
    std::shared_ptr<PublicNumberDetailController> openDetail(const std::string& sendId) {
        auto page = std::make_shared<PublicNumberDetailController>();
        PublicNumberModel model = account(sendId);
        model.menus = R"([{"name": "菜单", "link": {"url": "https://m.test/"}}])";
        page->setModel(model);
        nav->pushViewController(page, false);
        window->layoutIfNeeded();
        return page;
    }
    // The ids in the order the page holds them, which is oldest first, the opposite of the order
    // in which the tests store them.
    static Ids ids(const PublicNumberDetailController& page) {
        Ids out;
        for (const auto& m : page.publicNumberMesssages()) out.push_back(m.msgId);
        return out;
    }
    // Matches on the start of the target because the parameters follow the path in the same
    // string. The count runs over everything the server has recorded in this test, so the expected
    // numbers add up from one pull to the next.
    size_t queries() {
        size_t n = 0;
        for (const auto& r : host.server.requests()) n += r.target.starts_with("/message/query");
        return n;
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::ViewController> root;
    std::shared_ptr<platform::NavigationController> nav;
};

TEST_F(ServiceAccountPagesTest, TheListShowsItsEmptyStateThenRowsWithBadges) {
    auto page = openList();
    EXPECT_FALSE(page->blankImage()->isHidden());
    EXPECT_EQ("暂无内容", page->emptyTitleLabel()->text());
    EXPECT_EQ("服务产生的消息会出现在这里", page->emptyContentLabel()->text());
    EXPECT_FALSE(page->emptyContentLabel()->isHidden());
    EXPECT_TRUE(page->displayTableView()->isHidden());

    ASSERT_TRUE(PublicNumberProvider::addPublicNumberInfos({account("s1"), account("s2")}));
    std::vector<PublicNumberMessage> many;
    // 150 unread messages, enough to pass the largest number a badge shows. Their times run from
    // 101 to 250, so the newest, a150, supplies the row's subtitle and puts s1 above s2, whose
    // only message has time 50.
    for (int i = 150; i >= 1; --i) many.push_back(message("a" + std::to_string(i), "s1", 100 + i));
    ASSERT_TRUE(PublicNumberProvider::addPublicNumberMsgsWithTheBeforeMsgId(many, nullptr));
    ASSERT_TRUE(PublicNumberProvider::addPublicNumberMsgsWithTheBeforeMsgId({message("b1", "s2", 50)}, nullptr));
    ASSERT_TRUE(PublicNumberProvider::clearNewCountForServiceId("s2"));
    // The page was opened while the store was empty. Calling the appearance hook by hand makes it
    // read the store again, as it would on coming back from another page.
    page->viewWillAppear(false);
    EXPECT_TRUE(page->blankImage()->isHidden());
    EXPECT_FALSE(page->displayTableView()->isHidden());
    ASSERT_EQ(2u, page->publicNumberInfos().size());
    EXPECT_EQ(Rect(0, 65, 320, 503), page->displayTableView()->frame());
    auto first = row(*page, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(Rect(15, 12, 40, 40), first->logoView()->frame());
    EXPECT_EQ(Rect(70, 2, 177, 38.4), first->titleLabel()->frame());
    EXPECT_EQ(Rect(262, 0, 58, 32), first->timeLabel()->frame());
    std::map<std::string, std::string> badges;
    // Badges are collected by account id, so these two checks hold whichever row an account is in.
    // 150 unread is shown as 99, and a cleared count as an empty text, not as 0.
    for (int i = 0; i < 2; ++i) badges[row(*page, i)->model().sendId] = row(*page, i)->badgeText();
    EXPECT_EQ("99", badges["s1"]);
    EXPECT_EQ("", badges["s2"]);
    EXPECT_EQ("desc a150", row(*page, 0)->subTitleLabel()->text());
}

TEST_F(ServiceAccountPagesTest, TimeTextsFollowTheDayInTheDevicesZone) {
    // Now: 2015-01-01 08:00 in Shanghai; today began at 2014-12-31 16:00 UTC.
    const int64_t today = static_cast<int64_t>(kNow) - 8 * 3600;
    struct Case {
        const char* name;
        int64_t time;
        std::string text;
    } cases[] = {
        {"yesterday 23:59", today - 60, "昨天"},      {"yesterday's first second", today - 86400, "昨天"},
        {"today", today + 3600 + 120, "01:02"},       {"the day before yesterday", today - 86401, "14-12-30"},
        {"tomorrow", today + 86400 + 60, "15-01-02"},
    };
    // The edges of yesterday are one second apart: today - 86400 is its first second and reads 昨天,
    // while today - 86401 falls on 30 December and gets a date. A time after today also gets a
    // date, not a clock time: today + 86460 is 00:01 on 2 January.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, PublicNumberListItemView::getDateWithTime(c.time));
    }
    auto row = PublicNumberListItemView::initWithFrameWithPublicNumber({0, 0, 320, 64}, account("s1"));
    EXPECT_TRUE(row->timeLabel()->isHidden());  // no latest description
}

TEST_F(ServiceAccountPagesTest, TheListFetchesAccountsOnlyWhenTheLastAccountFetchIsOld) {
    struct Case {
        int64_t age;
        int infos;
    } cases[] = {{600, 0}, {601, 1}};
    // The limit is exclusive: an account fetch 600 seconds old is still fresh, one of 601 seconds
    // is repeated. Messages are requested once in both cases, whatever the age.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        // The request counters start from zero for each case, otherwise the second would also
        // count the first one's message request.
        PublicNumberStore::resetForTesting();
        // The fetched flag is set in both cases, so they differ in nothing but the stored time.
        UserDefaultsManager::setBoolValueForKey(true, PublicNumberStore::kInfosFetchedKey.name);
        UserDefaultsManager::setIntValueForKey(static_cast<int32_t>(kNow - c.age),
                                               PublicNumberStore::kInfosTimeKey.name);
        auto page = openList();
        EXPECT_EQ(c.infos, PublicNumberStore::infoRequests());
        EXPECT_EQ(1, PublicNumberStore::messageRequests());
        nav->popToRootViewController(false);
    }
}

TEST_F(ServiceAccountPagesTest, TheOpenListShowsWhatTheStoreFetches) {
    // Replaces the empty replies from SetUp before the page opens, since openList already waits
    // for the answers.
    host.server.on("GET", "/fuwuhao/subscribed", Reply(200, R"({"result": {"infos": [
      {"service_id": "s1", "title": "Bank", "status": "available", "os": "ios"}]}})"));
    host.server.on("GET", "/message/query", Reply(200, R"({"result": {"messages": [
      {"msg_id": "m1", "service_id": "s1", "create_time": 1420070000, "description": {"value": "hello"}}]}})"));
    auto page = openList();
    ASSERT_EQ(1u, page->publicNumberInfos().size());
    EXPECT_TRUE(page->blankImage()->isHidden());
    auto first = row(*page, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ("Bank", first->titleLabel()->text());
    EXPECT_EQ("hello", first->subTitleLabel()->text());
    EXPECT_EQ("1", first->badgeText());

    // A refresh started elsewhere (a push) while the list is open shows on it too.
    host.server.on("GET", "/message/query", Reply(200, R"({"result": {"messages": [
      {"msg_id": "m2", "service_id": "s1", "create_time": 1420070100, "description": {"value": "again"}}]}})"));
    bool done = false;
    // The page is neither pushed again nor told to appear, so the new text can reach it only
    // through the store's refresh.
    PublicNumberStore::refreshAll(1, [&] { done = true; });
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_TRUE(done);
    // The row is looked up again because a reload may have given the section another cell. The
    // badge goes to 2 because the second message adds to the unread count of the first.
    first = row(*page, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ("again", first->subTitleLabel()->text());
    EXPECT_EQ("2", first->badgeText());
}

TEST_F(ServiceAccountPagesTest, ATapOpensTheAccountAndClearsItsBadge) {
    // Usage recording has to be running before the tap, or there would be no record to read
    // afterwards.
    ASSERT_TRUE(startLocalUsage(home_, "usage_pn.xml"));
    ASSERT_TRUE(PublicNumberProvider::addPublicNumberInfos({account("s1")}));
    ASSERT_TRUE(PublicNumberProvider::addPublicNumberMsgsWithTheBeforeMsgId({message("m1", "s1", 100)}, nullptr));
    auto page = openList();
    auto first = row(*page, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ("1", first->badgeText());
    first->doClick();
    // The click starts a navigation that needs the clock to move before the detail page is on top.
    EventInjector::advanceClock(1);
    EXPECT_EQ("PublicNumberDetailController", nav->topViewController()->className());
    // This is the row view fetched before the tap, so its badge must be cleared in place and not
    // just on the next load. The check after it covers the stored count.
    EXPECT_EQ("", first->badgeText());
    EXPECT_EQ(0, PublicNumberProvider::getNewMsgCount());
    ASSERT_TRUE(platform::pumpUntilIdle());
    // Counting the matches keeps the loop from passing when no record was written, and catches a
    // tap that is recorded twice.
    int found = 0;
    for (const auto& r : storedUsageRecords()) {
        if (r.path != "EV_YELLOWPAGE_PN_LIST_ITEM") continue;
        ++found;
        EXPECT_EQ("selected", r.values.at("action").stringValue());
        EXPECT_EQ("name s1", r.values.at("name").stringValue());
        EXPECT_EQ("s1", r.values.at("send_id").stringValue());
    }
    EXPECT_EQ(1, found);
}

// The header's back buttons close the account's page, then the list.
TEST_F(ServiceAccountPagesTest, TheBackButtonsCloseTheAccountThenTheList) {
    ASSERT_TRUE(PublicNumberProvider::addPublicNumberInfos({account("s1")}));
    ASSERT_TRUE(PublicNumberProvider::addPublicNumberMsgsWithTheBeforeMsgId({message("m1", "s1", 100)}, nullptr));
    auto list = openList();
    ASSERT_TRUE(row(*list, 0));
    row(*list, 0)->doClick();
    EventInjector::advanceClock(1);
    auto detail = std::dynamic_pointer_cast<PublicNumberDetailController>(nav->topViewController());
    ASSERT_TRUE(detail);
    // Each step pairs the page to close with the controller expected beneath it. The raw pointers
    // stay valid after the pops because the local variables and the fixture still own the
    // controllers.
    const std::vector<std::pair<FennickViewController*, platform::ViewController*>> steps{{detail.get(), list.get()},
                                                                                          {list.get(), root.get()}};
    for (const auto& [page, below] : steps) {
        ASSERT_TRUE(page->backButton());
        page->backButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
        EventInjector::advanceClock(1);
        EXPECT_EQ(below, nav->topViewController().get());
    }
}

TEST_F(ServiceAccountPagesTest, TheDetailPagePagesBackThroughTheStoreThenTheService) {
    fifty();
    auto page = openDetail("s1");
    // The table ends where the bar begins: 65 + 453 = 518, and 518 + 50 fills the 568 point
    // screen.
    EXPECT_EQ(Rect(0, 65, 320, 453), page->displayTableView()->frame());
    EXPECT_EQ(Rect(0, 518, 320, 50), page->bottomBar()->frame());
    // The first page is the newest 20 of the 50 stored messages, m&31 to m&50, scrolled to the end
    // so that the newest is in view.
    ASSERT_EQ(20u, page->publicNumberMesssages().size());
    EXPECT_EQ("m&31", ids(*page).front());
    EXPECT_EQ("m&50", ids(*page).back());
    EXPECT_EQ(page->displayTableView()->maximumContentOffset().y, page->displayTableView()->contentOffset().y);

    // The store still holds a full page of older messages, m&11 to m&30, so this pull is served
    // from it and sends no request.
    page->refresh();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(40u, page->publicNumberMesssages().size());
    EXPECT_EQ(0u, queries());
    EXPECT_FALSE(page->refreshControl()->isRefreshing());

    // Only ten stored messages are left, m&01 to m&10. They are shown, and as they do not fill a
    // page the service is also asked for what comes before m&01.
    page->refresh();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(50u, page->publicNumberMesssages().size());
    EXPECT_EQ("m&01", page->firstMsg()->msgId);
    ASSERT_EQ(1u, queries());
    const auto request = host.server.requests().back();
    EXPECT_EQ("m&01", request.param("msg_id"));
    EXPECT_EQ("s1", request.param("service_id"));
    EXPECT_EQ("20", request.param("count"));
    // The raw target shows the ampersand sent as %26; the decoded parameter alone would not show
    // how it travelled.
    EXPECT_NE(std::string::npos, request.target.find("msg_id=m%2601"));
    // The pull had shown messages from the store: paging stays open, and the next pull,
    // finding nothing older, asks again; that empty reply ends paging.
    EXPECT_TRUE(page->moreData());
    page->refresh();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(2u, queries());
    EXPECT_FALSE(page->moreData());
    // With paging ended a pull sends nothing, yet the refresh control must still stop spinning.
    page->refresh();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(2u, queries());
    EXPECT_FALSE(page->refreshControl()->isRefreshing());
}

TEST_F(ServiceAccountPagesTest, AServiceAnswerIsStoredAndShownAboveAndBadItemsAreSkipped) {
    ASSERT_TRUE(PublicNumberProvider::addPublicNumberInfos({account("s1")}));
    ASSERT_TRUE(PublicNumberProvider::addPublicNumberMsgsWithTheBeforeMsgId({message("new", "s1", 500)}, nullptr));
    // The store has nothing older than the single message, so the pull depends on the service,
    // which fails here.
    host.server.on("GET", "/message/query", Reply(404, "{}"));
    auto page = openDetail("s1");
    page->refresh();
    EXPECT_TRUE(page->refreshControl()->isRefreshing());  // until the answer
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_FALSE(page->refreshControl()->isRefreshing());
    EXPECT_TRUE(page->moreData());  // a 404 leaves paging open

    // The items arrive newest first. The one called plain has a bare string as its description
    // where an object is expected, and it is dropped without losing its neighbours.
    host.server.on("GET", "/message/query", Reply(200, R"({"result": {"messages": [
      {"msg_id": "old2", "service_id": "s1", "create_time": 200, "description": {"value": "d"}, "remark": {},
       "keynotes": []},
      {"msg_id": "plain", "service_id": "s1", "create_time": 150, "description": "text", "remark": {},
       "keynotes": []},
      {"msg_id": "old1", "service_id": "s1", "create_time": 100, "description": {"value": "d"}, "remark": {},
       "keynotes": [], "link": {"url": "https://a.test/"}}]}})"));
    page->refresh();
    ASSERT_TRUE(platform::pumpUntilIdle());
    // The page turns the answer round to oldest first and puts it above the message already shown.
    // Since the answer was not empty, paging stays open; the two queries are this pull and the
    // failed one.
    EXPECT_EQ((Ids{"old1", "old2", "new"}), ids(*page));
    EXPECT_FALSE(page->refreshControl()->isRefreshing());
    EXPECT_TRUE(page->moreData());
    EXPECT_EQ(2u, queries());
}

TEST_F(ServiceAccountPagesTest, DeletionModeKeepsTheSummaryOrGoesBack) {
    fifty();
    auto page = openDetail("s1");
    auto shown = page->publicNumberMesssages();
    // Copied before the last message is removed below, so it keeps all 20 for the way back to
    // normal mode.
    const auto full = shown;
    const std::vector<PublicNumberMessage> chosen{shown.back()};
    shown.pop_back();
    // The three lists are the messages left after the deletion, the full list to return to, and
    // the ones chosen for deletion, here m&50 alone.
    page->setDeletionState(shown, full, chosen);
    page->confirmDelete();
    // The summary falls back to the newest message left, m&49 with time 1000 + 49, while the
    // unread count stays at 50. The deleted message keeps its row and only has its status set to
    // 0.
    EXPECT_EQ("1049|{\"value\":\"desc m&49\"}|50",
              one("select new_msg_time, new_msg_desc, new_msg_count from public_number_info"));
    EXPECT_EQ("0", one("select status from public_number_message where message_id = 'm&50'"));

    // Leaving the mode without deleting puts the full list back, although the list of remaining
    // messages passed in is empty.
    page->setDeletionState({}, full, {});
    page->backNormalMode();
    EXPECT_EQ(20u, page->publicNumberMesssages().size());

    // A deletion the store refuses leaves the messages stored and shown.
    ASSERT_TRUE(rows("create trigger refuse before update on public_number_message begin select raise(abort, "
                     "'busy'); end")
                    .empty());
    const auto before = page->publicNumberMesssages();
    ASSERT_LE(2u, before.size());
    // The restored list ends with m&50 again, so the message to delete is the last but one. The
    // size check above keeps this index in range.
    const PublicNumberMessage m49 = before[before.size() - 2];
    ASSERT_EQ("m&49", m49.msgId);
    shown = before;
    shown.erase(shown.end() - 2);
    page->setDeletionState(shown, before, {m49});
    page->confirmDelete();
    EXPECT_EQ(before.size(), page->publicNumberMesssages().size());
    EXPECT_EQ("1", one("select status from public_number_message where message_id = 'm&49'"));
}

}  // namespace
