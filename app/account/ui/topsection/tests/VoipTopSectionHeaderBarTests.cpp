/*
 * Checks the header bar by its frames and by injected taps: where the title and buttons sit for a
 * system version and width, and which taps reach the delegate. Each test adds a bar to the
 * fixture's window, because taps are given as points in that window, and then reads back frames,
 * titles or the calls noted by the recorder.
 */
#include <string>
#include <vector>

#include "TopSectionFixture.h"
#include "app/account/ui/topsection/VoipTopSectionHeaderBar.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {

// Keeps the calls in order, so that one comparison shows which operations ran, how often and in
// what sequence.
struct Recorder : VoipTopSectionHeaderBarProtocol {
    void gotoBack() override { calls.push_back("back"); }
    void headerButtonAction() override { calls.push_back("button"); }
    std::vector<std::string> calls;  // headerButtonAction2 left to the default
};

class HeaderBarTest : public TopSectionTest {
protected:
    std::shared_ptr<VoipTopSectionHeaderBar> makeBar(double width) {
        auto bar = VoipTopSectionHeaderBar::initWithFrame({0, 0, width, 65});
        window->addSubview(bar);
        return bar;
    }
};

TEST_F(HeaderBarTest, LaidOutBelowTheStatusBarFromVersionSevenAndAtTheTopBefore) {
    struct Case {
        const char* version;
        double top;
    };
    // 7.0 and 6.1 lie on either side of the limit. The version is set before makeBar, so that the
    // layout can take it into account.
    for (const Case c : {Case{"8.4", 20}, Case{"7.0", 20}, Case{"6.1", 0}}) {
        SCOPED_TRACE(c.version);
        platform::Device::setSystemVersion(c.version);
        auto bar = makeBar(320);
        // The title leaves 60 points free on each side: 320 - 2 × 60 = 200.
        EXPECT_EQ((platform::Rect{60, c.top, 200, 45}), bar->headerTitle()->frame());
        // Made at (5, 0, 45, 45), the header button lowers itself by the same offset.
        EXPECT_EQ((platform::Rect{5, c.top, 45, 45}), bar->backButton()->frame());
        EXPECT_EQ((platform::Rect{270, c.top, 50, 45}), bar->headerButton()->frame());
        EXPECT_EQ((platform::Rect{220, c.top, 50, 45}), bar->headerButton2()->frame());
    }
    EXPECT_EQ(platform::StatusBarStyle::LightContent, platform::Application::sharedApplication().statusBarStyle());
}

TEST_F(HeaderBarTest, TitleCentresInTheBarWhileRightButtonsFollowTheScreen) {
    auto bar = makeBar(200);
    // The title's width comes from the bar, 200 - 2 × 60 = 80. The button's place comes from the
    // screen, 320 - 50 = 270, which is beyond the right edge of this bar.
    EXPECT_EQ((platform::Rect{60, 20, 80, 45}), bar->headerTitle()->frame());
    EXPECT_EQ((platform::Rect{270, 20, 50, 45}), bar->headerButton()->frame());
    EXPECT_EQ(platform::Color::whiteColor(), bar->headerTitle()->textColor());
    EXPECT_DOUBLE_EQ(20, bar->headerTitle()->font().pointSize());
    EXPECT_EQ(platform::Color::clearColor(), bar->backgroundColor());
}

TEST_F(HeaderBarTest, RightButtonsStayHiddenUntilGivenATitleThenForwardTaps) {
    auto bar = makeBar(320);
    auto recorder = std::make_shared<Recorder>();
    bar->setDelegate(recorder);
    EXPECT_TRUE(bar->headerButton()->isHidden());
    EXPECT_TRUE(bar->headerButton2()->isHidden());
    EXPECT_EQ("J", bar->headerButton()->titleForState(platform::ControlState::Normal).value_or(""));
    platform::EventInjector::tap({295, 42});  // a hidden button takes no tap
    EXPECT_TRUE(recorder->calls.empty());

    bar->setButtonText("a");
    EXPECT_FALSE(bar->headerButton()->isHidden());
    EXPECT_EQ("a", bar->headerButton()->titleForState(platform::ControlState::Normal).value_or(""));
    EXPECT_EQ("iPhoneIcon3", bar->headerButton()->titleLabel()->font().name());
    platform::EventInjector::tap({295, 42});
    // x = 27 lies within the back button, which spans 5 to 50; x = 295 above lies within the first
    // right button, 270 to 320.
    platform::EventInjector::tap({27, 42});
    EXPECT_EQ((std::vector<std::string>{"button", "back"}), recorder->calls);

    bar->setButton2Text("b");  // the delegate lacks the second operation: nothing happens
    platform::EventInjector::tap({245, 42});
    EXPECT_EQ(2u, recorder->calls.size());
    recorder.reset();  // a vanished delegate: taps do nothing
    // No expectation follows: the test only asks that a tap without a receiver returns normally.
    platform::EventInjector::tap({295, 42});
}

}  // namespace
