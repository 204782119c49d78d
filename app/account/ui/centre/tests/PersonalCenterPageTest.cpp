// The personal centre page: its content height, the banner collapsing before the head
// shrinks, the figures fading into the rows, the server refresh with scripted answers, the
// market banner's tap, the rebuild after a logout and the page-view records.
#include <atomic>

#include "CentreFixture.h"
#include "app/account/ui/centre/HeadViewFactory.h"
#include "app/account/ui/centre/MarketViewFactory.h"
#include "app/account/ui/centre/MinutesAndFlowHeadView.h"
#include "app/account/ui/centre/PersonalCenterController.h"
#include "app/account/ui/centre/base/PersonalCenterUtility.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/foundation/usage/tests/LocalUsage.h"
#include "app/net/tests/LoopbackServiceHost.h"
#include "app/presentation/PelhamManager.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "platform/base/Mutex.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

using platform::testserver::Reply;
using UDM = UserDefaultsManager;

class PersonalCenterPageTest : public CentreTest {
protected:
    // Starts the local service and scripts its answers. The handlers read the answer at the time
    // of the request, so a test can change it between two refreshes.
    void SetUp() override {
        CentreTest::SetUp();
        ASSERT_TRUE(host.start(1'700'000'000.0));
        // From here on the fixture and the service share one clock, and advancing clock_ in a test
        // moves the time for both.
        clock_ = host.clock;
        // The service answers what `answer` holds when asked (read on the server's threads).
        host.server.onHandler("GET", "/voip/account", [this](const platform::testserver::ReceivedRequest&) {
            const Answer answer = current();
            // Counted before the reply is sent. A test that has seen the count rise must therefore
            // still pump until idle before it reads the page.
            ++requests;
            // Runs before the reply and outside the lock, so a test can change the account state
            // while the page is waiting.
            if (answer.onRequest) answer.onRequest();
            // The balance is sent as minutes times 60, so 600 minutes go out as 36000.
            return Reply(200, R"({"result_code":)" + std::to_string(answer.code) + R"(,"result":{"balance":)" +
                                  std::to_string(answer.minutes * 60) + R"(,"temporary_time":0,"register_time":1}})");
        });
        host.server.onHandler("GET", "/voip/traffic_account", [this](const platform::testserver::ReceivedRequest&) {
            const Answer answer = current();
            // Traffic can fail while the account request succeeds, so a test can have one figure
            // come back without the other.
            if (!answer.flowRead) return Reply(500, "busy");
            return Reply(200, R"({"result_code":2000,"result":{"total_bonus":)" + std::to_string(answer.bonus) +
                                  R"(,"new_user":false}})");
        });
        host.server.onHandler("GET", "/voip/get_profile", [this](const platform::testserver::ReceivedRequest&) {
            const Answer answer = current();
            // An empty photo name stands for a profile request that fails.
            if (answer.photo.empty()) return Reply(500, "busy");
            return Reply(200, R"({"result_code":2000,"result":{"success":1,"photo_uri":")" + answer.photo +
                                  R"(","photo_type":0,"gender":0}})");
        });
        host.server.on("GET", "/voip/traffic_new", Reply(200, R"({"result_code":2000,"result":{"traffic_new":1}})"));
    }
    // The order matters. The test lets go of the page first, pending work then runs out while the
    // service can still answer, and the host stops after that.
    void TearDown() override {
        for (const auto& alert : platform::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        page.reset();
        EXPECT_TRUE(platform::pumpUntilIdle());
        host.stop();
        // Clears what the page-view test started, so the recorder does not reach into the next
        // test.
        UsageRecorder::reset();
        CentreTest::TearDown();
    }
    // Puts the stored account into the logged-in state. With traffic, the bonus goes into both the
    // defaults and the scripted answer: the page opens with the traffic head, and its first
    // refresh does not replace 5 by the default answer's 0.
    void logIn(bool withTraffic) {
        UDM::setBoolValueForKey(true, "ZUVI_USER_HAS_LOGIN");
        UDM::setObjectForKey(platform::Value("13800138000"), "VOIP_REGISTER_ACCOUNT_NAME");
        // Stays set after a logout, which then gives account type 1 and not 0.
        UDM::setBoolValueForKey(true, "VOIP_FIRST_LOGINED");
        if (withTraffic) {
            // The server's threads read the answer under the same lock.
            platform::MutexLock lock(answerMutex);
            answer.bonus = 5;
        }
        if (withTraffic) UDM::setIntValueForKey(5, "FLOW_BONUS");
    }
    // The assertion at the end leaves just this helper when it fails; the calling test goes on.
    void open() {
        page = std::make_shared<PersonalCenterController>();
        navigation->pushViewController(page, false);
        settle();
        ASSERT_TRUE(platform::pumpUntilIdle());
    }
    // Calls the page's scroll handler by hand after moving the content, so the layout can be
    // checked at once.
    void scrollTo(double y) {
        page->rootScroll()->setContentOffset({0, y});
        page->scrollViewDidScroll(*page->rootScroll());
    }
    // Searches the sections for the row of a type and gives null if there is none. The pointer is
    // borrowed from the section's list, so the tests look the row up again for each check and do
    // not keep it over a rebuild.
    CenterOperateCellAction* row(int type) {
        for (const auto& s : page->operateManager()->sectionArray())
            for (const auto& c : s->operateArray())
                if (c->type() == type) return c.get();
        return nullptr;
    }

    // The defaults describe a good account answer of 600 minutes with no bonus and a failing photo
    // request. The tests fill it by position, so the order of the fields must stay.
    struct Answer {
        int code = 2000, minutes = 600, bonus = 0;
        bool flowRead = true;
        std::string photo;
        std::function<void()> onRequest;
    };
    // Swaps the whole answer under the lock, so a handler reads the old or the new one and not a
    // mixture.
    void setAnswer(Answer next) {
        platform::MutexLock lock(answerMutex);
        answer = std::move(next);
    }
    // Returns a copy, which lets a handler build its reply and run onRequest without holding the
    // lock.
    Answer current() {
        platform::MutexLock lock(answerMutex);
        return answer;
    }
    platform::Mutex answerMutex;
    Answer answer GUARDED_BY(answerMutex);
    // Atomic because the server's threads raise it while the test thread waits on it.
    std::atomic<int> requests{0};
    std::shared_ptr<PersonalCenterController> page;
    // Declared last and so destroyed first: its handlers capture this and read the members above.
    LoopbackServiceHost host;
};

TEST_F(PersonalCenterPageTest, ShortContentFillsTheScreenTallContentScrolls) {
    open();
    // open() has already pumped until idle, so a refresh that was started would have been counted.
    EXPECT_EQ(0, requests);  // never logged in: no refresh
    // Without the first section the content is shorter than the screen.
    for (int type : {kOperateFreeCall, kOperateDataPack, kOperateCoupon, kOperateActivity})
        page->operateManager()->setOperateHidden(true, type);
    // Hiding rows changes the height of the content, so the page is told to measure again before
    // the checks.
    page->adjustHeight();
    EXPECT_DOUBLE_EQ(screenHeight(), page->rootScroll()->contentSize().height);
    EXPECT_DOUBLE_EQ(screenWidth(), page->rootScroll()->contentSize().width);
    // No toast was offered, so the market frame takes no room and the rows start at 300, right
    // below the newer head.
    EXPECT_DOUBLE_EQ(0, page->marketFrame()->frame().size.height);
    EXPECT_DOUBLE_EQ(300, page->operateManager()->bgView()->frame().origin.y);
    page->operateManager()->refreshSettingData();

    navigation->popViewController(false);
    settle();
    // Logged in, the page has more to show. The second open() builds a new page, because the first
    // one was made for the logged-out state.
    logIn(false);
    open();
    auto scroll = page->rootScroll();
    EXPECT_FALSE(scroll->bounces());
    EXPECT_FALSE(scroll->showsVerticalScrollIndicator());
    EXPECT_GT(scroll->contentSize().height, screenHeight());
    // Pulling down past the resting offset snaps back.
    scrollTo(-40);
    // There is no bounce to bring the content back, so the scroll handler itself corrects the
    // offset of -40.
    EXPECT_DOUBLE_EQ(page->standardYoffset(), scroll->contentOffset().y);
}

TEST_F(PersonalCenterPageTest, BannerCollapsesBeforeTheHeadShrinks) {
    offer(std::string("allUser"));
    // With traffic, so that both the free-call and the data-pack rows have a figure to fade in.
    logIn(true);
    open();
    auto market = page->marketViewFactory().getCurrentMarketView();
    ASSERT_TRUE(market);
    clock_->advance(platform::Duration(1.5));
    ASSERT_TRUE(platform::pumpUntilIdle());
    const double m = market->frame().size.height;
    // With a height of 0 the scroll steps below would be the same offset and would prove nothing.
    ASSERT_GT(m, 0);
    EXPECT_DOUBLE_EQ(m, page->marketFrame()->frame().size.height);
    auto head = page->headViewFactory().getLastHeadView();
    const double headHeight = head->frame().size.height;

    scrollTo(m / 2);
    // The banner gives up exactly what was scrolled: the plain form's 70 points become 35, and the
    // head stays as it was.
    EXPECT_DOUBLE_EQ(m / 2, page->marketFrame()->frame().size.height);
    EXPECT_DOUBLE_EQ(headHeight, head->frame().size.height);
    scrollTo(m);
    // At m the banner is gone and the head still has its full height, so the two ranges meet
    // without overlapping.
    EXPECT_DOUBLE_EQ(0, page->marketFrame()->frame().size.height);
    EXPECT_DOUBLE_EQ(headHeight, head->frame().size.height);
    // While the head still shows the figures, the row keeps its own copy transparent.
    EXPECT_DOUBLE_EQ(0, row(kOperateFreeCall)->subtitleLabel()->alpha());

    // Past the banner the head shrinks; its figures fade into the rows.
    scrollTo(m + 100);
    EXPECT_LT(head->frame().size.height, headHeight);
    ASSERT_EQ(3, HeadViewFactory::getCurrentViewIndex());
    // The head sees the scroll less the banner, (m + 100) - m = 100. Asking again with the same
    // offset changes nothing and gives the fade 1 - 31 / 92, about 0.66, so the rows stand at
    // about 0.34.
    const double r = page->headViewFactory().doShrunkWithYOffset(100);
    EXPECT_LT(r, 1);
    EXPECT_DOUBLE_EQ(1 - r, row(kOperateFreeCall)->subtitleLabel()->alpha());
    EXPECT_DOUBLE_EQ(1 - r, row(kOperateDataPack)->subtitleLabel()->alpha());
    // Above the head's fading range its answer passes 1: the rows stay transparent.
    scrollTo(m + 10);
    // For the head's 10 points the fade is 1 + 59 / 92, about 1.64. One minus that is negative and
    // has to be held at 0.
    EXPECT_DOUBLE_EQ(0, row(kOperateDataPack)->subtitleLabel()->alpha());
}

TEST_F(PersonalCenterPageTest, ServerRefreshAppliesOnlyWhatCameBack) {
    logIn(true);
    // The stored bonus is 5, so a shown 42MB can only have come from the service.
    setAnswer({2000, 10000, 42, true, "person_pebble", {}});
    open();
    // Waiting for the count alone is not enough, since it rises before the reply leaves; pumping
    // until idle lets the page apply the answer.
    ASSERT_TRUE(platform::pumpUntil([&] { return requests == 1; }));
    ASSERT_TRUE(platform::pumpUntilIdle());
    auto head = std::dynamic_pointer_cast<MinutesAndFlowHeadView>(page->headViewFactory().getLastHeadView());
    ASSERT_TRUE(head);
    EXPECT_EQ("42MB", head->mainFlowLabel()->text());
    EXPECT_EQ("42MB", row(kOperateDataPack)->subtitleLabel()->text());
    // The row's text is compared with the manager's own wording, so this test does not depend on
    // how 10000 is written.
    EXPECT_EQ(CenterOperateManager::minutesText(10000), row(kOperateFreeCall)->subtitleLabel()->text());
    EXPECT_TRUE(samePicture(PersonalCenterUtility::getHeadViewPhotoWithName(std::string("person_pebble")),
                            head->imageView()->image()));

    // A failed answer keeps what is shown.
    setAnswer({500, 1, 1, false, "", {}});
    // The account fails with a result code of 500 inside a normal reply, the traffic and the photo
    // with status 500. The scripted values of 1 would show up if a failed answer were applied.
    page->checkVoipDataOnline();
    ASSERT_TRUE(platform::pumpUntil([&] { return requests == 2; }));
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ("42MB", row(kOperateDataPack)->subtitleLabel()->text());
    EXPECT_EQ(CenterOperateManager::minutesText(10000), row(kOperateFreeCall)->subtitleLabel()->text());

    // A logout while the request runs: nothing is applied.
    setAnswer({2000, 7, 7, true, "", [] { UDM::removeObjectForKey("ZUVI_USER_HAS_LOGIN"); }});
    // The handler removes the login key before it replies, so the good answer with 7 reaches a
    // page whose user is already logged out.
    page->checkVoipDataOnline();
    ASSERT_TRUE(platform::pumpUntil([&] { return requests == 3; }));
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ("42MB", row(kOperateDataPack)->subtitleLabel()->text());
}

TEST_F(PersonalCenterPageTest, LogoutRebuildsWithTheLoggedOutHead) {
    logIn(false);
    open();
    // The section count before the logout, to be compared with the two that are left after it.
    ASSERT_EQ(3u, page->operateManager()->sectionArray().size());
    // Pressing the row just raises a question; the logout happens when the alert's button is
    // tapped.
    page->operateManager()->onOperatePress(kOperateLogout);
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("退出"));
    ASSERT_TRUE(platform::pumpUntilIdle());
    // Type 1 and not 0, because logIn() also stored VOIP_FIRST_LOGINED.
    EXPECT_EQ(1, page->headViewFactory().currentViewType());
    EXPECT_EQ(2u, page->operateManager()->sectionArray().size());
    // The new head hangs in the page's own view and not in the scroll view.
    EXPECT_EQ(page->view(), page->headViewFactory().getLastHeadView()->superview());
}

TEST_F(PersonalCenterPageTest, NeedLoginToastAsksALoggedOutUserToBind) {
    offer(std::string("needLogin"));
    // States the precondition: the toast that needs a login is still shown to a user who is logged
    // out.
    EXPECT_FALSE(UDM::boolValueForKey("ZUVI_USER_HAS_LOGIN"));
    open();
    ASSERT_TRUE(page->marketViewFactory().getCurrentMarketView());
    clock_->advance(platform::Duration(2));
    ASSERT_TRUE(platform::pumpUntilIdle());
    // The jump depends on this toast, so it has to be there still after the clock has moved.
    ASSERT_TRUE(PersonalCenterUtility::getPersonalMarketExtensionStaticToast());
    // Calls what a tap on the banner calls, without aiming at its place on the screen.
    page->jumpToMarketAction();
    auto alerts = platform::AlertView::visibleAlerts();
    ASSERT_EQ(1u, alerts.size());
    EXPECT_EQ("参加活动需先绑定手机号哦！", alerts[0]->title());
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("去绑定"));
    // Comparing the whole list also shows that the login page opened once, after the button was
    // tapped and not before.
    EXPECT_EQ(std::vector<std::string>{"personal_center_pelhampush"}, loginOrigins);
}

TEST_F(PersonalCenterPageTest, PageViewRecordedOnDisappearingAndInBackground) {
    // Started before the page opens, so that both records below are stored locally.
    ASSERT_TRUE(startLocalUsage(home_, "usage_centre_page.xml"));
    open();
    // Gives the first record; leaving the page by the pop below gives the second.
    platform::NotificationCenter::defaultCenter().post(N_APP_DID_ENTER_BACKGROUND);
    navigation->popViewController(false);
    settle();
    ASSERT_TRUE(platform::pumpUntilIdle());
    int views = 0;
    // Other records may be stored as well. The path is compared first, because the values are
    // looked up with at(), which throws for a record without that key.
    for (const auto& r : storedUsageRecords())
        if (r.path == "arbor_path_pageactive_dialer_ios" && r.values.at("path").stringValue() == "personalCenterPage")
            ++views;
    EXPECT_EQ(2, views);
}

}  // namespace
