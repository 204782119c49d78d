/*
 * Checks the warning banner of the call screen, which queues short texts and shows them one at a
 * time. The show methods only add to the queue; displayNext unhides the banner and brings in the
 * next text, rolling when there is more than one. During a roll label1 leaves upwards while label2
 * enters from below, and afterwards label1 holds the new text in its resting place. The tests
 * therefore read label1 once the clock has passed the roll's duration.
 */
#include "ControlsFixture.h"
#include "app/calling/ui/controls/CallHeaderView.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Label.h"

namespace {

class CallHeaderViewTest : public CallingControlsTest {
protected:
    std::shared_ptr<CallHeaderView> makeBanner() {
        auto banner = CallHeaderView::initWithFrame(CallHeaderView::standardFrame());
        window->addSubview(banner);
        return banner;
    }
    // Shows the next warning and lets its roll finish; the line that then shows.
    std::string next(CallHeaderView& banner) {
        banner.displayNext();
        advance(CallHeaderView::kRollDuration);
        return banner.label1()->text();
    }
};

// The expected texts are spelled out so that a change of wording in the banner is noticed. They
// belong, in order, to showNeedCellularData, showRoamingFee, showFreeGoingOut and
// showNetworkNotStable.
constexpr const char* kData = "正在使用数据网络，每分钟约300KB";
constexpr const char* kRoaming = "运营商可能会收取接听或漫游费用";
constexpr const char* kFewMinutes = "当前剩余免费时长已不足五分钟";
constexpr const char* kNetwork = "当前网络不稳定，通话可能有杂音";

// The system version must be set before the banner is made, since its standard frame depends on
// it. The label keeps the lowest 45 points: at a height of 65 it starts at y = 20, at 45 it starts
// at 0.
TEST_F(CallHeaderViewTest, TheBannerIsHeaderHighAndHiddenUntilAWarningIsQueued) {
    for (auto [version, height] : {std::pair{"8.4", 65.0}, std::pair{"6.1", 45.0}}) {
        SCOPED_TRACE(version);
        platform::Device::setSystemVersion(version);
        auto banner = makeBanner();
        EXPECT_EQ((platform::Rect{0, 0, 320, height}), banner->frame());
        EXPECT_EQ((platform::Rect{16, height - 45, 288, 45}), banner->label1()->frame());
        EXPECT_EQ(height, banner->label2()->frame().origin.y);  // below, clipped away
        EXPECT_TRUE(banner->clipsToBounds());
        EXPECT_EQ(platform::Color::rgba(0, 0, 0, 0.5), banner->backgroundColor());
        banner->displayNext();
        EXPECT_TRUE(banner->isHidden());
        banner->showRoamingFee();
        EXPECT_TRUE(banner->isHidden());  // queuing shows nothing yet
        banner->displayNext();
        EXPECT_FALSE(banner->isHidden());
        banner->removeFromSuperview();
    }
}

TEST_F(CallHeaderViewTest, OneWarningShowsWithoutARoll) {
    auto banner = makeBanner();
    banner->showFreeGoingOut();
    banner->displayNext();
    EXPECT_EQ(kFewMinutes, banner->label1()->text());  // at once
    EXPECT_EQ(banner->highColor(), banner->label1()->textColor());
    EXPECT_EQ(kFewMinutes, next(*banner));
    EXPECT_EQ(banner->baseFrame(), banner->label1()->frame());
}

// The warnings are queued as A, B, C and shown as C, B, A, after which the round starts again at
// C.
TEST_F(CallHeaderViewTest, WarningsRollNewestFirstAndRoundAgain) {
    auto banner = makeBanner();
    banner->showNeedCellularData();  // A
    banner->showRoamingFee();        // B
    banner->chekToShowNumberHideWarning();
    const std::string c = "对方非Zuvi用户，本次可能不显号";
    banner->displayNext();
    // Half-way through the roll the first line is on its way up, the second on its way in.
    advance(0.5);
    EXPECT_LT(banner->label1()->presentationCenter().y, banner->baseFrame().midY());
    EXPECT_GT(banner->label2()->presentationCenter().y, banner->baseFrame().midY());
    advance(0.5);
    EXPECT_EQ(c, banner->label1()->text());
    EXPECT_EQ(banner->baseFrame(), banner->label1()->frame());
    // The second label is back just below the visible area, ready to carry the next text in.
    EXPECT_EQ(banner->displayArea().size.height, banner->label2()->frame().origin.y);
    EXPECT_EQ(kRoaming, next(*banner));
    EXPECT_EQ(kData, next(*banner));
    EXPECT_EQ(c, next(*banner));
}

TEST_F(CallHeaderViewTest, ASecondWarningQueuedWhileOneShowsRollsInNext) {
    auto banner = makeBanner();
    banner->showNeedCellularData();
    EXPECT_EQ(kData, next(*banner));
    banner->showNetworkNotStable();
    EXPECT_EQ(kNetwork, next(*banner));
    EXPECT_EQ(kData, next(*banner));
}

TEST_F(CallHeaderViewTest, AHighlightedWarningIsRedAndTheNextLineWhite) {
    auto banner = makeBanner();
    banner->showNeedCellularData();
    banner->showNetworkNotStable();
    EXPECT_EQ(kNetwork, next(*banner));
    EXPECT_EQ(platform::Color::redColor(), banner->label1()->textColor());
    // The white of the second label matters because it brings in the next text, which must not
    // inherit the red.
    EXPECT_EQ(platform::Color::whiteColor(), banner->label2()->textColor());
    EXPECT_EQ(kData, next(*banner));
    EXPECT_EQ(platform::Color::whiteColor(), banner->label1()->textColor());
}

// Queuing a text that is already waiting adds nothing, so 302 calls leave two entries and repeated
// engine reports cannot crowd out the other warning.
TEST_F(CallHeaderViewTest, AWarningQueuedAgainShowsOnce) {
    auto banner = makeBanner();
    for (int i = 0; i < 300; ++i) banner->showNetworkNotStable();  // the engine reports again and again
    banner->showFreeGoingOut();
    banner->showFreeGoingOut();
    ASSERT_EQ(2u, banner->contents().size());
    EXPECT_EQ(kFewMinutes, next(*banner));
    EXPECT_EQ(kNetwork, next(*banner));
    EXPECT_EQ(kFewMinutes, next(*banner));
}

// The newest of four entries has index 3, and clearing keeps that index. The new queue has only
// indexes 0 and 1, so the banner must bring the old index back into range and start at the newest
// entry, index 1, before going on to 0.
TEST_F(CallHeaderViewTest, ClearingEmptiesTheQueueAndANewShorterQueueStillShows) {
    auto banner = makeBanner();
    banner->showNeedCellularData();
    banner->showRoamingFee();
    banner->showFreeGoingOut();
    banner->chekToShowNumberHideWarning();
    next(*banner);  // index 3
    banner->clearDisplay();
    EXPECT_TRUE(banner->contents().empty());
    EXPECT_EQ(3, banner->currentIndex());  // left where it was
    banner->showNeedCellularData();
    banner->showNetworkNotStable();
    EXPECT_EQ(kNetwork, next(*banner));  // the newest, not past the end
    EXPECT_EQ(kData, next(*banner));
}

}  // namespace
