/*
 * Drives the water view and its wave layers by fake time and compares the shown number, the water
 * level and the ripples with values worked out here. The WaveTest cases put a view in the window,
 * start or adjust it and advance the clock, often one level step at a time. On the 320-point
 * screen the circle is 158 points wide, so a value is expected to bring the water to 168 × value /
 * maximum. The outline formula is a static function and is tested without window or clock.
 */
#include <cmath>
#include <string>

#include "TopSectionFixture.h"
#include "app/account/ui/topsection/FlowWaterWaveView.h"
#include "app/account/ui/topsection/WaveTopSectionView.h"
#include "platform/ui/Label.h"

namespace {

class WaveTest : public TopSectionTest {
protected:
    // The maximum is set here because it has to be known before startWave. The height of 252 is
    // the one the circle's expected position is worked out from.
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
    // stoi reads the leading digits and stops at the unit, so "600分钟" gives 600. It needs a label
    // with a number in it, so it cannot be used on a view made without water.
    static int shown(const WaveTopSectionView& w) { return std::stoi(text(w)); }
    // Steps the level timer until the move has arrived (the label then shows the value).
    static int runToEnd(WaveTopSectionView& w) {
        int steps = 0;
        // The cap of 5000 steps ends the loop if the level never arrives; a full rise on the
        // 320-point screen needs only about 168.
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
    for (const Case c : {Case{320, 568, 158}, Case{375, 667, 186}, Case{414, 736, 205}}) {
        platform::Device::setScreen({c.width, c.height, 2});
        auto wave = makeWave();
        const auto circle = wave->getMiddleView()->frame();
        EXPECT_EQ(c.diameter, circle.size.width);
        EXPECT_DOUBLE_EQ((c.width - c.diameter) / 2, circle.origin.x);
        // The circle is centred in the part of the section below the 65-point bar. On the
        // 320-point screen that gives (252 - 158 + 65) / 2 = 79.5.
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
    // The phase is π² / 4. The outline's sine adds 4 × phase / π to its angle, which makes π here:
    // half a period, so the crests of one layer meet the troughs of the other.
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
        // The shown number may stand still for a step, but it must not go back or pass the target.
        EXPECT_GE(now, last);
        EXPECT_LE(now, 600);
        last = now;
    }
    // 168 × 600 / 1000 = 100.8. Rounded up and with one step more that is 102, so 101 to 103 steps
    // pass.
    const float level = (158 + 10) * 600 / 1000.0f;
    EXPECT_NEAR(std::ceil(level) + 1, steps, 1);  // one point a step
    EXPECT_EQ("600分钟", text(*wave));
    // At least the level, not equal to it: with steps of one point the water can end a fraction
    // above 100.8.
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
    // Lets the ripples settle, so that the adjustment below starts a new move and does not
    // retarget a running one.
    advance(3);
    wave->adjustWave(0);
    EXPECT_EQ("300分钟", text(*wave));  // the old value first
    advance(WaveTopSectionView::kStepSeconds);
    EXPECT_EQ("0分钟", text(*wave));  // then the target straight away (no 0 ÷ 0)
    const int steps = runToEnd(*wave);
    // 300 of 1000 stands at 168 × 0.3 = 50.4 points, so the fall takes about 50 steps although the
    // number is at 0 after the first.
    EXPECT_GT(steps, 40);  // the water still falls a point a step to empty
    EXPECT_EQ("0分钟", text(*wave));
    EXPECT_FLOAT_EQ(0, wave->wave1()->currentLinePointY());
}

TEST_F(WaveTest, AdjustMovesBetweenOldAndNewAndARetargetTurnsTowardsTheNewValue) {
    auto wave = makeWave();
    // A fresh view holds the value 0, so this is an adjustment from 0 to 0.
    wave->adjustWave(wave->waveNumber());  // the value already shown: nothing
    EXPECT_FALSE(wave->ifInAnimation());
    wave->startWave(600);
    runToEnd(*wave);
    advance(3);

    wave->adjustWave(200);  // down
    // The water falls from 100.8 to 33.6 points, about 67 steps. After 20 of them the move is
    // still running, as the retarget below needs.
    for (int i = 0; i < 20; ++i) {
        advance(WaveTopSectionView::kStepSeconds);
        EXPECT_LE(shown(*wave), 600);
        EXPECT_GE(shown(*wave), 200);
    }
    // From here on this is the lower bound: turning upwards must not jump back below the number
    // already reached. The cast below drops the fraction because the label is read as a whole
    // number.
    const float reached = wave->number();
    wave->adjustWave(900);  // retargeted while moving: now up, from where it stands
    int steps = 0;
    while (wave->levelTimerRunning() && steps < 5000) {
        advance(WaveTopSectionView::kStepSeconds);
        ++steps;
        EXPECT_GE(shown(*wave), static_cast<int>(reached));
        EXPECT_LE(shown(*wave), 900);
    }
    EXPECT_EQ("900分钟", text(*wave));

    advance(3);
    wave->adjustWave(5000);  // above the maximum: 10 points over the top, the exact count
    runToEnd(*wave);
    EXPECT_EQ("5000分钟", text(*wave));
    // In proportion the level would be 168 × 5 = 840; it is held at 168 while the label still
    // counts to 5000.
    EXPECT_FLOAT_EQ(158 + 10, wave->targetLevel());
}

TEST_F(WaveTest, WithoutWaterOnlyTheRingShowsAndNothingChangesText) {
    auto wave = makeWave(false);
    EXPECT_TRUE(wave->getMiddleView()->subviews().empty());
    EXPECT_EQ(nullptr, wave->flowLabel());
    wave->startWave(600);
    wave->adjustWave(10);
    wave->startWave(0);
    EXPECT_FALSE(wave->levelTimerRunning());
}

TEST(WaterWave, OutlineFollowsTheSineAboveTheLevelAndClosesAlongTheBottom) {
    struct Case {
        double w, h, level, a, b;
    } cases[] = {{200, 200, 0, 1, 0}, {300, 300, 120, 2.5, 2.467401}, {158, 158, 170, 3, 17.3}};
    for (const auto& c : cases) {
        const auto pts = FlowWaterWaveView::waterOutline(c.w, c.h, c.level, c.a, c.b);
        // One point for each x from 0 to the width, both ends included, and three more to close
        // the shape: width + 1 + 3.
        ASSERT_EQ(static_cast<size_t>(c.w) + 4, pts.size());
        // Half the sine's period is 0.75 of the width, so the view shows two thirds of a whole
        // wave.
        const double P = 0.75 * c.w;
        for (int x : {0, 1, static_cast<int>(c.w / 3), static_cast<int>(c.w)}) {
            // y grows downwards, so the resting line is the height less the level. In the third
            // case this is 158 - 170 = -12, above the top edge.
            const double y = 5 * c.a * std::sin(M_PI * x / P + 4 * c.b / M_PI) + (c.h - c.level);
            EXPECT_DOUBLE_EQ(x, pts[x].x);
            EXPECT_NEAR(y, pts[x].y, 1e-9) << c.w << " x=" << x;
        }
        const size_t n = pts.size();
        EXPECT_EQ((platform::Point{c.w, c.h}), pts[n - 3]);
        EXPECT_EQ((platform::Point{0, c.h}), pts[n - 2]);
        EXPECT_EQ((platform::Point{0, c.h - c.level}), pts[n - 1]);
    }
}

TEST_F(WaveTest, ATickSwingsTheAmplitudeBetweenOneAndThreeAndMovesThePhase) {
    auto wave = FlowWaterWaveView::initWithFrameAndColorAndYAndAAndB({0, 0, 100, 100}, platform::Color::whiteColor(), 0,
                                                                     1.0f, 0);
    EXPECT_FALSE(wave->rising());
    // The amplitude goes from 1.0 to 0.9 and the phase from 0 to 0.1; both move by 0.1 a tick.
    wave->animateWave();  // falls below 1, turns
    EXPECT_NEAR(0.9, wave->amplitude(), 1e-6);
    EXPECT_TRUE(wave->rising());
    EXPECT_NEAR(0.1, wave->phase(), 1e-6);
    float top = 0, bottom = 10;
    for (int i = 0; i < 100; ++i) {
        wave->animateWave();
        top = std::max(top, wave->amplitude());
        bottom = std::min(bottom, wave->amplitude());
    }
    // The turn comes only after a limit is passed, so the tolerance leaves room for one step of
    // 0.1 beyond it.
    EXPECT_NEAR(3.0, top, 0.11);
    EXPECT_NEAR(0.9, bottom, 0.11);
    // 101 ticks of 0.1: the phase keeps growing and is not wrapped at a full period.
    EXPECT_NEAR(10.1, wave->phase(), 1e-3);
    // The timer ticks every 0.04 s and stops for good.
    window->addSubview(wave);
    wave->addTimer();
    const float b = wave->phase();
    advance(0.04 * 5);
    EXPECT_NEAR(b + 0.5, wave->phase(), 1e-4);
    wave->removeTimer();
    // A timer still running would tick about 25 times in this second and move the phase by 2.5.
    advance(1);
    EXPECT_NEAR(b + 0.5, wave->phase(), 1e-4);
}

}  // namespace
