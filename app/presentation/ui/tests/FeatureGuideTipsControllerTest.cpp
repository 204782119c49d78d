// The first-launch guide: consent, its two buttons, its layout and where the animations end.
#include "app/foundation/BuildInfo.h"
#include <functional>

#include "GuideFixture.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/presentation/ui/FeatureGuideTipsController.h"
#include "app/presentation/ui/testing/FakeFirstLaunchGuideClient.h"
#include "app/uikit/testing/FakeAppContext.h"
#include "app/uikit/testing/ScopedRoute.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

using platform::EventInjector;
using platform::Rect;

namespace {

// Login requests land in logins_ and web page requests in webPages_, so a test can read what the
// guide asked for without a login or a page opening.
class FeatureGuideTest : public GuideTest {
protected:
    void SetUp() override {
        GuideTest::SetUp();
        above_.login = [this](const std::string& origin) { logins_.push_back(origin); };
    }
    void TearDown() override {
        // The fixture lets go of its navigation controller first; the base class then runs out the
        // clock while its window still stands.
        navigation_.reset();
        GuideTest::TearDown();
    }
    // The root page with the guide pushed on it, as the launch does.
    std::shared_ptr<FeatureGuideTipsController> push() {
        // The root is a plain page, so a stack of size 1 later means that the guide has left.
        navigation_ = std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>());
        // The app context and the window share this one controller, so code that asks the context
        // for navigation works on the stack the tests inspect.
        appContext_.navigation = navigation_;
        window_->setRootViewController(navigation_);
        auto guide = std::make_shared<FeatureGuideTipsController>();
        navigation_->pushViewController(guide, false);
        EventInjector::advanceClock(4);  // every animation has ended
        return guide;
    }
    void tapCentre(const platform::View& v) {
        // Converting to a null view gives the coordinates the injector taps in, so the tap lands
        // on the view wherever the layout has put it.
        EventInjector::tap(v.convertPointToView(v.bounds().center(), nullptr));
        // One second of fake time lets the effects of the tap, such as an alert or a pop, take
        // place before the test looks.
        EventInjector::advanceClock(1);
    }
    static bool firstLaunchRecorded() { return UserDefaultsManager::stringForKey("FIRST_LAUNCH_VERSION").has_value(); }

    std::shared_ptr<platform::NavigationController> navigation_;
    // The web pages asked for, by address.
    std::vector<std::string> pages() const {
        std::vector<std::string> urls;
        for (const auto& r : webPages_.made) urls.push_back(r.url);
        return urls;
    }

    std::vector<std::string> logins_;
    FakeFirstLaunchGuideClient above_;
    FakeAppContext appContext_;
    ScopedRoute<route::WebPage> webPages_{nullptr};
};

TEST_F(FeatureGuideTest, UntickedBothButtonsAskForConsentAndWriteNothing) {
    auto guide = push();
    // The box starts ticked, and pushing the guide has already stored 1 under the queue key. The
    // nothing in the test's name therefore means the launch version and the login.
    EXPECT_TRUE(guide->privacyRead());
    EXPECT_EQ(platform::Value(1), UserDefaultsManager::objectForKey("KEY_FEATURE_QUEUE_VERSION"));
    guide->checkBtnClick();
    // G is the box without its tick and H the box with it; the second click at the end of the test
    // brings H back.
    EXPECT_EQ("G", guide->checkBox()->text());
    for (auto button : {guide->registerButton(), guide->startButton()}) {
        tapCentre(*button);
        ASSERT_EQ(1u, alertCount());
        EXPECT_EQ("请阅读并同意用户协议与隐私政策", platform::AlertView::visibleAlerts()[0]->title());
        // The alert is dismissed before the next button is tapped, so each button must raise its
        // own alert for the count to be 1 again.
        platform::AlertView::visibleAlerts()[0]->dismissWithClickedButtonIndex(0, false);
        EventInjector::advanceClock(1);
    }
    EXPECT_FALSE(firstLaunchRecorded());
    EXPECT_TRUE(logins_.empty());
    EXPECT_EQ(guide, navigation_->topViewController());
    guide->checkBtnClick();
    EXPECT_EQ("H", guide->checkBox()->text());
}

// The agreement link opens the policy wherever it is tapped, its first character too: the
// check box's tap area beside it ends where the link begins.
TEST_F(FeatureGuideTest, TheWholeAgreementLinkOpensThePolicy) {
    auto guide = push();
    // The lambda calls itself through the std::function it is stored in, which it captures by
    // reference, and walks the view tree depth first until a button carries the link's title.
    std::function<const platform::Button*(const platform::View&)> link = [&](const platform::View& v) {
        if (auto* b = dynamic_cast<const platform::Button*>(&v); b && b->currentTitle() == "用户协议与隐私政策")
            return b;
        for (const auto& sub : v.subviews())
            if (auto* found = link(*sub)) return found;
        // The cast keeps the deduced return type the same on each path; a bare nullptr would
        // deduce another type and not compile.
        return static_cast<const platform::Button*>(nullptr);
    };
    const platform::Button* button = link(*guide->view());
    ASSERT_NE(nullptr, button);
    // The glyph is noted before the tap, because a tap that reached the check box would toggle it
    // and show up in the last comparison.
    const std::string before = guide->checkBox()->text();
    // Three points in from the left edge at half height is on the link's first character, right
    // beside the check box's area.
    EventInjector::tap(button->convertPointToView({3, button->bounds().height() / 2}, nullptr));
    EventInjector::advanceClock(1);
    EXPECT_EQ(std::vector<std::string>{FeatureGuideTipsController::kPrivacyPolicyAddress}, pages());
    EXPECT_EQ(before, guide->checkBox()->text());
}

TEST_F(FeatureGuideTest, SwitchOnNowRecordsTheLaunchStartsTheLoginAndLeaves) {
    auto guide = push();
    tapCentre(*guide->registerButton());
    EXPECT_EQ(0u, alertCount());
    // The launch is recorded as the build number itself, not as a yes/no flag.
    EXPECT_EQ(std::optional<std::string>(BuildInfo::kBuildNumber),
              UserDefaultsManager::stringForKey("FIRST_LAUNCH_VERSION"));
    EXPECT_EQ(std::vector<std::string>{"start_guide"}, logins_);
    // Just the root page is left, so the guide has popped itself as well as started the login.
    EXPECT_EQ(1u, navigation_->viewControllers().size());
}

TEST_F(FeatureGuideTest, NotNowRecordsTheLaunchAndPopsTheGuide) {
    auto guide = push();
    // Reading the policy is called directly here; it asks for the page and leaves the guide
    // usable, as the tap below still works.
    guide->visitPirvacy();
    EXPECT_EQ(std::vector<std::string>{FeatureGuideTipsController::kPrivacyPolicyAddress}, pages());
    tapCentre(*guide->startButton());
    EXPECT_EQ(std::optional<std::string>(BuildInfo::kBuildNumber),
              UserDefaultsManager::stringForKey("FIRST_LAUNCH_VERSION"));
    // This is the difference from the other button: the launch is recorded and the guide popped,
    // but no login is asked for.
    EXPECT_TRUE(logins_.empty());
    EXPECT_EQ(1u, navigation_->viewControllers().size());
}

TEST_F(FeatureGuideTest, LayoutByScreenHeightAndWhereTheAnimationsEnd) {
    struct Case {
        double height;
        double titleTop, buttonHeight, notNowHeight, rowTop;
    };
    // The fractions change with the height: at 568 the title starts at 124.96 and the row at
    // 204.48, at 480 they start at 76.8 and 163.2, and the buttons are lower too.
    for (const Case c : {Case{568, 568 * 0.22, 56, 70, 568 * 0.36}, Case{480, 480 * 0.16, 46, 50, 480 * 0.34}}) {
        SCOPED_TRACE(c.height);
        // The screen is set before push() because the guide is created there. push() also makes a
        // new navigation controller, so the second case does not meet the first one's guide.
        platform::Device::setScreen({320, c.height, 2});
        auto guide = push();
        EXPECT_DOUBLE_EQ(c.titleTop, guide->titleImageView()->frame().origin.y);
        EXPECT_DOUBLE_EQ(c.buttonHeight, guide->registerButton()->frame().size.height);
        EXPECT_DOUBLE_EQ(c.notNowHeight, guide->startButton()->frame().size.height);
        EXPECT_DOUBLE_EQ(1, guide->actionLayout()->alpha());
        const Rect row = guide->subtitleLayout()->frame();
        EXPECT_NEAR(c.rowTop, row.origin.y, 1e-9);
        // The row ends at 60 percent of its width of 230, which is 138; the tolerance takes up
        // floating-point rounding.
        EXPECT_NEAR(230 * 0.6, row.size.width, 1e-9);
        const auto& labels = guide->subtitleArray();
        ASSERT_EQ(10u, labels.size());
        // Of the ten labels those at 1, 3, 5, 7 and 9 end visible and those at even indexes end
        // faded out.
        for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(i % 2 == 1 ? 1.0 : 0.0, labels[i]->alpha()) << i;
        EXPECT_GE(guide->iconImageView()->frame().origin.x, 320);  // left up and to the right
    }
}

}  // namespace
