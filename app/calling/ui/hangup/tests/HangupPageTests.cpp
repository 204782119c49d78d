/*
 * Checks the after-call page on a real navigation controller: its layout, its button states and
 * the ways it closes. Views are built straight from a MainActionViewModel or through open(), which
 * pushes a HangupController and moves the fake clock past the push. Later changes to the model
 * reach the view by observation, and time passes through advanceClock alone. Layout depends on the
 * screen and content on stored defaults, so both are set before the page is made. Closing also
 * triggers a share check, which the fixture records.
 */
#include "HangupFixture.h"
#include "app/calling/ui/controls/VoipSimpleButton.h"
#include "app/calling/ui/hangup/HangupController.h"
#include "app/calling/ui/hangup/HangupViews.h"
#include "app/rewards/ui/bonus/LumenShare.h"
#include "app/rewards/ui/bonus/testing/ScopedLumenShareSender.h"
#include "app/calling/ui/call/FreeCallServices.h"
#include "platform/foundation/Json.h"
#include "app/web/ui/HandlerWebViewController.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {

// Replaces the sender of share checks, so that a test can count how often a closing page asked for
// one.
class HangupPageTest : public HangupTest {
protected:
    // Share checks are recorded by their call kind and fail at once.
    void SetUp() override {
        HangupTest::SetUp();
        LumenShareMgr::instance().resetForTesting();
        sender_.emplace([this](platform::HttpRequest request, std::function<void(platform::HttpResponse)> done) {
            const auto body = platform::Json::parse(request.body);
            // A body that cannot be parsed is still recorded, as an empty string, so the count of
            // checks stays right.
            shareChecks.push_back(body ? (*body)["call_type"].stringValue() : "");
            done(platform::HttpResponse{});
        });
    }
    void TearDown() override {
        sender_.reset();
        LumenShareMgr::instance().resetForTesting();
        HangupTest::TearDown();
    }
    std::vector<std::string> shareChecks;
    std::optional<ScopedLumenShareSender> sender_;
    // Pushes the page as the calling screen does and lets the push finish.
    std::shared_ptr<HangupController> open(const HangupModel& m) {
        auto p = HangupController::initWithHanupModel(m);
        // The page acts as navigation delegate for its own push, so it has to be set before the
        // push starts. The error page test checks that it is gone afterwards.
        navigation->setDelegate(std::static_pointer_cast<platform::NavigationControllerDelegate>(p));
        navigation->pushViewController(p, true);
        // This second belongs to the page's lifetime: tests that wait for the auto close have to
        // count it.
        platform::EventInjector::advanceClock(1);
        return p;
    }
    // The expected sizes are rounded to one decimal, so exact comparison would fail.
    static bool near(double expected, double actual) { return std::abs(expected - actual) < 0.05; }
};

TEST_F(HangupPageTest, TheActionBlockFollowsTheScreen) {
    // Sizes scale with the screen width over 360. At 320 the factor is 0.889: a diameter of 60
    // units gives 53.3, a row of 80 gives 71.1 and a main button of 60 less 10 points gives 43.3.
    // The larger screen starts from 65 and 95 units instead. The width is three diameters plus 20
    // units, so 3 * 53.3 + 17.8 = 177.8.
    struct Case {
        double w, h;
        double width, d, r, mainH;
    } cases[] = {
        {320, 480, 177.8, 53.3, 71.1, 43.3},
        {375, 667, 6 * 65 * 375 / 360.0 / 2 + 20 * 375 / 360.0, 65 * 375 / 360.0, 95 * 375 / 360.0,
         60 * 375 / 360.0 - 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.h);
        // Set before the view is made, as its measures are taken from the current screen.
        platform::Device::setScreen({c.w, c.h, 2});
        auto model = std::make_shared<MainActionViewModel>();
        model->mainButtonTitle = "立即邀请";
        model->onMainButtonClick = [] {};
        auto view = HangupActionView::initWithModel(model);
        const auto& m = view->measures();
        EXPECT_TRUE(near(c.width, view->frame().size.width)) << view->frame().size.width;
        EXPECT_TRUE(near(c.d, m.diameter)) << m.diameter;
        EXPECT_TRUE(near(c.r, m.rowHeight)) << m.rowHeight;
        EXPECT_TRUE(near(c.mainH, view->mainButton()->frame().size.height));
        EXPECT_TRUE(near(m.rowHeight + m.buttonGapV + m.mainButtonH, view->frame().size.height));
        // The main button sits on top, so the row starts below it and the gap.
        EXPECT_TRUE(near(m.mainButtonH + m.buttonGapV, view->redialButton()->frame().origin.y));
        EXPECT_EQ(0, view->redialButton()->frame().origin.x);
        // The complain button ends flush with the right edge, as redial starts at the left one.
        EXPECT_TRUE(near(view->frame().size.width - m.diameter, view->spitButton()->frame().origin.x));
    }
    // The loop left the larger screen in place; the 71.1 below belongs to this one.
    platform::Device::setScreen({320, 480, 2});
    // No main-button title: just the row, at the top; the state and the guide change it later.
    auto model = std::make_shared<MainActionViewModel>();
    model->lightBg = true;
    auto view = HangupActionView::initWithModel(model);
    EXPECT_TRUE(near(71.1, view->frame().size.height));
    EXPECT_EQ(0, view->hideButton()->frame().origin.y);
    EXPECT_FALSE(view->mainButton());
    EXPECT_EQ(platform::Color::grayColor(), view->borderTextColor());
    // Set after the view was built: the view observes the model and adds the bubble on its own.
    model->setSpitGuideText(std::string("领取成功，通话问题欢迎吐槽"));
    ASSERT_EQ(1u, view->guides().size());
    const auto bubble = view->guides()[0]->frame();
    EXPECT_TRUE(near(view->frame().size.width, bubble.origin.x + bubble.size.width));  // over the right button
    // In the block's own coordinates its top is 0, so a bottom edge at or below zero puts the
    // bubble above it. The small margin allows for rounding.
    EXPECT_LT(bubble.origin.y + bubble.size.height, 0.01);                             // above the block
}

TEST_F(HangupPageTest, TheMainButtonShowsItsStates) {
    auto model = std::make_shared<MainActionViewModel>();
    model->mainButtonTitle = "领取补偿";
    int presses = 0;
    model->onMainButtonClick = [&] { ++presses; };
    auto view = HangupActionView::initWithModel(model);
    window->addSubview(view);
    // The model's background is not set to light here, so the border text takes the pale colour
    // instead of the grey used on light pages.
    EXPECT_EQ(platform::Color::fromRGB(0xBBBBBB), view->borderTextColor());
    view->onMainButtonPressed();
    EXPECT_EQ(1, presses);
    model->setButtonState(MainActionViewModel::kBusy);
    EXPECT_TRUE(view->viewWithTag(HangupActionView::kSpinnerTag));
    // The end of the busy state removes the spinner but keeps the button, so the user can press it
    // again.
    model->setButtonState(MainActionViewModel::kBusyEnded);
    EXPECT_FALSE(view->viewWithTag(HangupActionView::kSpinnerTag));
    EXPECT_FALSE(view->mainButton()->isHidden());
    // Goes from busy straight to hidden, without the ended state between. The spinner has to go on
    // this path too.
    model->setButtonState(MainActionViewModel::kBusy);
    model->setButtonState(MainActionViewModel::kHidden);
    EXPECT_FALSE(view->viewWithTag(HangupActionView::kSpinnerTag));
    EXPECT_TRUE(view->mainButton()->isHidden());
    // Both the window and the test give up the view, so that nothing but a leftover observer could
    // still lead to it.
    view->removeFromSuperview();
    view.reset();
    model->setButtonState(MainActionViewModel::kBusy);  // a gone block stopped watching
}

TEST_F(HangupPageTest, TheErrorPageShowsItsCodeUnderTheSlidingHeader) {
    platform::Device::setScreen({320, 480, 2});
    // The window from SetUp was sized for the previous screen, so a new one is needed for the
    // layout to use 480 points of height.
    window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
    window->makeKeyAndVisible();
    window->setRootViewController(navigation);
    auto p = open(call(3, 4009));
    EXPECT_EQ(nullptr, navigation->delegate());  // the push's delegate only
    const double h = p->headerView()->frame().size.height;
    ASSERT_TRUE(p->errorCodeLabel());
    EXPECT_EQ("4009", p->errorCodeLabel()->text());
    // The label starts 10 points below the header, whose height is read from the view because it
    // is not fixed in the test.
    EXPECT_EQ((platform::Rect{15, h + 10, 50, 30}), p->errorCodeLabel()->frame());
    EXPECT_EQ(0, p->headerView()->frame().origin.y);  // slid in
    EXPECT_EQ(platform::Color::fromRGB(0xEEEEEE), p->view()->backgroundColor());
    ASSERT_TRUE(p->middleView());
    EXPECT_EQ(h, p->middleView()->frame().origin.y);
    // The action block ends 30 points above the bottom, at 450 on this screen.
    EXPECT_TRUE(near(480 - 30, p->actionView()->frame().origin.y + p->actionView()->frame().size.height));
    EXPECT_TRUE(p->bottomCover()->subviews().empty());  // light block: no dark cover
    EXPECT_EQ("免费电话不能用于商业用途", p->headerView()->subtitleLabel()->text());
    EXPECT_EQ("我要申诉", p->actionView()->mainButton()->currentTitle().value_or(""));
}

TEST_F(HangupPageTest, TheInvitationPageHasItsPictureAndADarkCover) {
    // Marks the first hang-up as past, and index 1 makes the invitation next. Both have to be
    // stored before the page is opened, because its content is chosen from them.
    UserDefaultsManager::setBoolValueForKey(true, HangupViewModelGenerator::kSpitGuideKey.name);
    UserDefaultsManager::setIntValueForKey(1, FeatureGuideModelGenerator::kGuideIndexKey.name);
    auto p = open(call(20));
    ASSERT_TRUE(p->backgroundView());
    EXPECT_EQ(platform::Screen::mainScreen().bounds(), p->backgroundView()->frame());
    ASSERT_EQ(1u, p->bottomCover()->subviews().size());
    auto gradient = std::dynamic_pointer_cast<HangupGradientView>(p->bottomCover()->subviews()[0]);
    ASSERT_TRUE(gradient);
    EXPECT_EQ(platform::Color::blackColor(), gradient->color());
    // The gradient fills the cover, so it has to match its bounds, not its frame in the page.
    EXPECT_EQ(p->bottomCover()->bounds(), gradient->frame());
    const double t = p->actionView()->frame().origin.y;
    // The cover begins 90 points above the buttons, which leaves room for the gradient to darken
    // towards them.
    EXPECT_EQ(t - 90, p->bottomCover()->frame().origin.y);
    // The last subview is drawn on top, so the cover lies behind the buttons and does not dim
    // them.
    EXPECT_EQ(p->actionView(), p->view()->subviews().back());
}

TEST_F(HangupPageTest, ThePageClosesByItselfAfterTenSecondsOnce) {
    storeAd(ad("plain_1", "brandx", "{}"));
    // Otherwise this would be the first hang-up, and the complaint guide would take the
    // advertisement's place.
    UserDefaultsManager::setBoolValueForKey(true, HangupViewModelGenerator::kSpitGuideKey.name);
    auto p = open(call(20));
    EXPECT_TRUE(HangupCommercialManager::instance().gotShow());
    // With the second spent in open() this makes 9 seconds, still short of ten. The next step
    // brings it to 10.05, just past the limit.
    platform::EventInjector::advanceClock(8);
    EXPECT_EQ(p, navigation->topViewController());
    platform::EventInjector::advanceClock(1.05);
    EXPECT_TRUE(p->isClosed());
    EXPECT_TRUE(navigation->isTransitioning());  // animated
    platform::EventInjector::advanceClock(1);
    EXPECT_EQ(root, navigation->topViewController());
    // The advertisement is used up once its page has closed.
    EXPECT_FALSE(HangupCommercialManager::instance().commercialModel());
    // Closing again must neither send a second share check nor record a second duration. The two
    // counts below would rise to 2 if the closed state were ignored.
    p->close(false);  // again: nothing more
    p->closeAnimate();
    EXPECT_EQ((std::vector<std::string>{"voip"}), shareChecks);
    int durations = 0;
    for (const auto& v : usage())
        if (v.count("commercial_duration")) ++durations;
    EXPECT_EQ(1, durations);
}

TEST_F(HangupPageTest, GoingToTheBackgroundClosesAtOnce) {
    auto p = open(call(20));
    platform::NotificationCenter::defaultCenter().post(N_APP_DID_ENTER_BACKGROUND);
    // No clock step comes before these checks: the page has to be off the stack by the time the
    // notification returns, without an animation.
    EXPECT_FALSE(navigation->isTransitioning());
    EXPECT_EQ(root, navigation->topViewController());
    EXPECT_EQ(1u, shareChecks.size());
}

TEST_F(HangupPageTest, ComplainPushesTheComplaintPageAndRemovesThePageBeneath) {
    auto p = open(call(20));
    // Fetches the button's block and runs it, as a press would.
    p->actionView()->spitButton()->pressBlock()();
    platform::EventInjector::advanceClock(1);
    // The complaint page goes on top and the closed page is taken out from under it, so going back
    // from the complaint leads to the root.
    auto stack = navigation->viewControllers();
    ASSERT_EQ(2u, stack.size());
    EXPECT_EQ(root, stack[0]);
    EXPECT_TRUE(std::dynamic_pointer_cast<HandlerWebViewController>(stack[1]));
    EXPECT_TRUE(p->isClosed());
    // A share sheet from the page keeps it open past ten seconds.
    auto q = open(call(20));
    // The first page already set the first-hang-up flag, so index 1 is enough to make the next one
    // an invitation, whose main button opens the share sheet.
    UserDefaultsManager::setIntValueForKey(1, FeatureGuideModelGenerator::kGuideIndexKey.name);
    auto invite = open(call(20));
    invite->actionView()->mainButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    // The press stops this page's own timer. The page beneath keeps its timer and closes during
    // the 12 seconds that follow.
    EXPECT_FALSE(invite->isAutoCloseRunning());
    platform::EventInjector::advanceClock(12);
    EXPECT_FALSE(invite->isClosed());
    EXPECT_TRUE(q->isClosed());  // the one beneath still closed by its timer
}

}  // namespace
