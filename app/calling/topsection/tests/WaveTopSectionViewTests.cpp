/*
 * Drives a wave top section view through stepped time and checks the circle's geometry, the
 * counted text and the water level. The tests that move the water build a view with makeWave,
 * begin with startWave or adjustWave, and advance by kStepSeconds until the level timer stops,
 * through runToEnd or a loop of their own that checks each step. The ripples outlast the level
 * timer by three seconds, so a test that needs a settled view advances by 3 before its next move.
 */
#include <cmath>
#include <string>

#include "TopSectionFixture.h"
#include "app/calling/topsection/FlowWaterWaveView.h"
#include "app/calling/topsection/WaveTopSectionView.h"
#include "platform/ui/Label.h"

namespace {

class WaveTest : public TopSectionTest {
protected:
    // The width comes from the current main screen, so a test that changes the screen must do so
    // before it calls this.
    std::shared_ptr<WaveTopSectionView> makeWave(bool ifWave = true, int unitType = 0, int max = 1000) {
        auto wave = WaveTopSectionView::initWithFrameAndBgColorAndIfWaveAndUnitType(
            {0, 0, platform::Screen::mainScreen().bounds().size.width, 252}, platform::Color::rgba(0, 0.6, 0.4), ifWave,
            unitType);
        wave->setTitle("剩余分钟");
        wave->setMaxValue(max);
        window->addSubview(wave);
        return wave;
    }
    static std::string text(const WaveTopSectionView& w) { return w.flowLabel()->text(); }
    // std::stoi reads the leading digits and stops at the unit, so "600分钟" gives 600. A label that
    // does not begin with a number throws and fails the test.
    static int shown(const WaveTopSectionView& w) { return std::stoi(text(w)); }
    // Steps the level timer until the move has arrived (the label then shows the value).
    static int runToEnd(WaveTopSectionView& w) {
        int steps = 0;
        // The bound of 5000 steps ends the loop even if the timer never stops, so a broken move
        // fails an expectation instead of hanging the run.
        while (w.levelTimerRunning() && steps < 5000) {
            advance(WaveTopSectionView::kStepSeconds);
            ++steps;
        }
        return steps;
    }
};

TEST_F(WaveTest, CircleScalesWithTheScreenAndSitsBelowTheHeaderBar) {
    struct Case {
        double width, height, diameter;
    };
    // The diameters match 158 on a 320-point screen, scaled by width and rounded up: 375 × 158 /
    // 320 = 185.2 gives 186, and 414 × 158 / 320 = 204.4 gives 205.
    for (const Case c : {Case{320, 568, 158}, Case{375, 667, 186}, Case{414, 736, 205}}) {
        platform::Device::setScreen({c.width, c.height, 2});
        auto wave = makeWave();
        const auto circle = wave->getMiddleView()->frame();
        EXPECT_EQ(c.diameter, circle.size.width);
        EXPECT_DOUBLE_EQ((c.width - c.diameter) / 2, circle.origin.x);
        // On the 320-point screen this is (252 - 158 + 65) / 2 = 79.5, which puts the circle's
        // centre 32.5 points below the middle of the view.
        EXPECT_DOUBLE_EQ((252 - c.diameter + 65) / 2, circle.origin.y);
        EXPECT_DOUBLE_EQ(c.diameter / 2, wave->getMiddleView()->cornerRadius());
        EXPECT_DOUBLE_EQ(4, wave->getMiddleView()->borderWidth());
    }
    // Title, number, then the two water layers on top, the second half a period on.
    auto wave = makeWave();
    const auto& subs = wave->getMiddleView()->subviews();
    ASSERT_EQ(4u, subs.size());
    EXPECT_EQ(wave->titleLabel().get(), subs[0].get());
    EXPECT_EQ(wave->wave2().get(), subs[3].get());
    EXPECT_FLOAT_EQ(2.467401f, wave->wave2()->phase());
    EXPECT_EQ("剩余分钟", wave->titleLabel()->text());
}

TEST_F(WaveTest, StartCountsUpFromZeroToTheExactValueThenTheRipplesSettle) {
    auto wave = makeWave();
    wave->startWave(600);
    EXPECT_EQ("0分钟", text(*wave));
    EXPECT_TRUE(wave->wave1()->isRippling());
    int last = 0;
    int steps = 0;
    while (wave->levelTimerRunning() && steps < 5000) {
        advance(WaveTopSectionView::kStepSeconds);
        ++steps;
        const int now = shown(*wave);
        EXPECT_GE(now, last);
        EXPECT_LE(now, 600);
        last = now;
    }
    // The full scale is the diameter plus 10 points, here for the 320-point screen: 168 × 600 /
    // 1000 = 100.8. Rounded up plus one this expects 102 steps, give or take one.
    const float level = (158 + 10) * 600 / 1000.0f;
    EXPECT_NEAR(std::ceil(level) + 1, steps, 1);  // one point a step
    EXPECT_EQ("600分钟", text(*wave));
    // The water moves in whole points, so it may stop slightly above the computed 100.8.
    EXPECT_GE(wave->wave1()->currentLinePointY(), level);
    EXPECT_TRUE(wave->ifInAnimation());  // settling: the ripples run 3 s longer
    wave->startWave(100);                // ignored while moving or settling
    EXPECT_EQ(600, wave->waveNumber());
    advance(3);
    EXPECT_FALSE(wave->ifInAnimation());
    EXPECT_FALSE(wave->wave1()->isRippling());
    EXPECT_FALSE(wave->wave2()->isRippling());
}

TEST_F(WaveTest, ZeroShowsAtOnceAndAnAdjustToZeroNeverShowsGarbage) {
    auto minutes = makeWave();
    minutes->startWave(0);
    EXPECT_EQ("0分钟", text(*minutes));
    EXPECT_FALSE(minutes->levelTimerRunning());
    auto megabytes = makeWave(true, 1, 100);
    megabytes->startWave(0);
    EXPECT_EQ("0MB", text(*megabytes));

    auto wave = makeWave();
    wave->startWave(300);
    runToEnd(*wave);
    advance(3);
    wave->adjustWave(0);
    EXPECT_EQ("300分钟", text(*wave));  // the old value first
    advance(WaveTopSectionView::kStepSeconds);
    EXPECT_EQ("0分钟", text(*wave));  // then the target straight away (no 0 ÷ 0)
    const int steps = runToEnd(*wave);
    // 300 of 1000 stands at 168 × 0.3 = 50.4 points, so a fall of one point a step needs more than
    // 40 steps although the text is already final.
    EXPECT_GT(steps, 40);  // the water still falls a point a step to empty
    EXPECT_EQ("0分钟", text(*wave));
    EXPECT_FLOAT_EQ(0, wave->wave1()->currentLinePointY());
}

TEST_F(WaveTest, AdjustMovesBetweenOldAndNewAndARetargetTurnsTowardsTheNewValue) {
    auto wave = makeWave();
    wave->adjustWave(wave->waveNumber());  // the value already shown: nothing
    EXPECT_FALSE(wave->ifInAnimation());
    wave->startWave(600);
    runToEnd(*wave);
    advance(3);

    wave->adjustWave(200);  // down
    // From 600 to 200 the water falls 168 × 0.4 = 67.2 points, so after 20 steps it is still
    // moving when the new target arrives.
    for (int i = 0; i < 20; ++i) {
        advance(WaveTopSectionView::kStepSeconds);
        EXPECT_LE(shown(*wave), 600);
        EXPECT_GE(shown(*wave), 200);
    }
    const float reached = wave->number();
    wave->adjustWave(900);  // retargeted while moving: now up, from where it stands
    int steps = 0;
    while (wave->levelTimerRunning() && steps < 5000) {
        advance(WaveTopSectionView::kStepSeconds);
        ++steps;
        // The label holds whole numbers, so the lower bound is the reached value cut to an
        // integer.
        EXPECT_GE(shown(*wave), static_cast<int>(reached));
        EXPECT_LE(shown(*wave), 900);
    }
    EXPECT_EQ("900分钟", text(*wave));

    advance(3);
    wave->adjustWave(5000);  // above the maximum: 10 points over the top, the exact count
    runToEnd(*wave);
    EXPECT_EQ("5000分钟", text(*wave));
    EXPECT_FLOAT_EQ(158 + 10, wave->targetLevel());
}

TEST_F(WaveTest, WithoutWaterOnlyTheRingShowsAndNothingChangesText) {
    auto wave = makeWave(false);
    EXPECT_TRUE(wave->getMiddleView()->subviews().empty());
    // There is no label without water, so text and shown, which dereference it, must not be used
    // in this test.
    EXPECT_EQ(nullptr, wave->flowLabel());
    wave->startWave(600);
    wave->adjustWave(10);
    wave->startWave(0);
    EXPECT_FALSE(wave->levelTimerRunning());
}

}  // namespace
