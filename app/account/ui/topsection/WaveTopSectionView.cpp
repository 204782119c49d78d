/*
 * Shows a number in a circle while two water layers rise or fall to the matching level. startWave
 * counts up from 0 and adjustWave moves on from the present number; both start the ripples and a
 * 10 ms timer that calls waveUp or waveDown. Each of those ticks moves both layers by one point
 * and lets stepNumber bring the number along. When the level is reached, finish shows the exact
 * value and stops the level timer, and three seconds later it ends the ripples. ifInAnimation_
 * covers that whole time and decides whether a new value starts a move or redirects one.
 */
#include "app/account/ui/topsection/WaveTopSectionView.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/account/ui/topsection/FlowWaterWaveView.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/Timer.h"
#include "platform/ui/ReviewExemptions.h"
#include "platform/ui/Label.h"

namespace {
// π²/4 in single precision: puts the second wave's crests half a period from the first's.
constexpr float kSecondWavePhase = 2.467401f;
}  // namespace

std::shared_ptr<WaveTopSectionView> WaveTopSectionView::initWithFrameAndBgColorAndIfWaveAndUnitType(
    const platform::Rect& frame, const platform::Color& color, bool ifWave, int32_t unitType) {
    auto view = std::make_shared<WaveTopSectionView>(frame);
    // Both fields are set before build, which reads them to choose the unit and whether to add
    // labels and waves.
    view->ifWave_ = ifWave;
    view->unitType_ = unitType;
    view->build(color);
    return view;
}

WaveTopSectionView::~WaveTopSectionView() { stopLevelTimer(); }

void WaveTopSectionView::build(const platform::Color& color) {
    setBackgroundColor(color);
    const double W = screenWidth();
    const double s = W / 375.0;
    // The circle is 186 points on a 375-point screen and scales with the width, rounded down: 320
    // points give 158.72, so 158.
    const double d = std::floor(186 * W / 375);
    const double w = frame().size.width, h = frame().size.height;
    maxValue_ = 0;
    unit_ = unitType_ == 0 ? "分钟" : "MB";

    // Half the header bar's height is added to y, which centres the circle in the space below the
    // header.
    middleView_ = std::make_shared<platform::View>(platform::Rect{(w - d) / 2, (h - d + headerBarHeight()) / 2, d, d});
    middleView_->setClipsToBounds(true);
    middleView_->setCornerRadius(d / 2);
    middleView_->setBorderWidth(4);
    middleView_->setBorderColor(platform::Color::whiteColor());
    addSubview(middleView_);
    // Without a wave the labels and water layers stay null. setTitle and showValue therefore test
    // their label, and the moves test ifWave_ first.
    if (!ifWave_) return;

    number_ = 0;
    auto label = [&](const platform::Rect& r, double fontSize) {
        auto l = std::make_shared<platform::Label>(r);
        l->setTextColor(platform::Color::whiteColor());
        l->setTextAlignment(platform::TextAlignment::Center);
        l->setFont(platform::Font::systemFont(fontSize));
        l->setBackgroundColor(platform::Color::clearColor());
        middleView_->addSubview(l);
        return l;
    };
    titleLabel_ = label({0, 60 * s, d, 20 * s}, 20 * s);
    titleLabel_->setText("流量余额");
    flowLabel_ = label({0, d - 100 * s, d, 30 * s}, 30 * s);
    // The rippling water layers pass over the texts as the balance rises.
    for (const auto& l : {titleLabel_, flowLabel_})
        platform::ReviewExemptions::exempt(l, platform::kReviewContrast,
                                           "the design draws the white title and balance inside the circle, where the "
                                           "translucent flow_wavewater_color water rises over them");

    const platform::Color water =
        ZVDialerResourceManager::getColorForStyle("flow_wavewater_color").value_or(platform::Color::whiteColor());
    wave1_ = FlowWaterWaveView::initWithFrameAndColorAndYAndAAndB({0, 0, d, d}, water, 0, 1.0f, 0);
    wave2_ = FlowWaterWaveView::initWithFrameAndColorAndYAndAAndB({0, 0, d, d}, water, 0, 2.5f, kSecondWavePhase);
    // Added after the labels, so the water is drawn over the texts.
    middleView_->addSubview(wave1_);
    middleView_->addSubview(wave2_);
}

void WaveTopSectionView::setTitle(const std::string& title) {
    if (titleLabel_) titleLabel_->setText(title);
}

// Full water is 10 points higher than the circle, so that the base line passes its top. With a
// height of 158, a maximum of 200 and a value of 50 the level is 168 × 50 / 200 = 42. A value
// above the maximum counts as the maximum here, though the label still counts up to the value
// itself. Without a maximum the level is 0.
float WaveTopSectionView::targetLevel() const {
    if (maxValue_ <= 0) return 0;
    const float d = static_cast<float>(middleView_->frame().size.height);
    return (d + 10) * static_cast<float>(std::min(waveNumber_, maxValue_)) / static_cast<float>(maxValue_);
}

void WaveTopSectionView::showValue(int32_t value) {
    if (flowLabel_) flowLabel_->setText(std::to_string(value) + unit_);
}

void WaveTopSectionView::startLevelTimer() {
    stopLevelTimer();
    // The direction is chosen once, from the number shown and the new target, and holds until the
    // timer is replaced.
    const bool up = number_ <= static_cast<float>(waveNumber_);
    std::weak_ptr<WaveTopSectionView> weak = std::static_pointer_cast<WaveTopSectionView>(shared_from_this());
    timer_ = platform::Timer::scheduled(platform::Duration(std::chrono::milliseconds(10)), true,
                                        [weak, up](platform::Timer&) {
                                            auto self = weak.lock();
                                            if (!self) return;
                                            if (up)
                                                self->waveUp();
                                            else
                                                self->waveDown();
                                        });
}

void WaveTopSectionView::stopLevelTimer() {
    if (timer_) timer_->invalidate();
    timer_ = nullptr;
}

// A nonzero value restarts the count from 0, but is ignored while ifInAnimation_ is set;
// adjustWave is the way to change a target then.
void WaveTopSectionView::startWave(int32_t value) {
    if (ifWave_ && !ifInAnimation_ && value != 0) {
        number_ = 0;
        fromNumber_ = 0;
        ifInAnimation_ = true;
        wave1_->setCurrentLinePointY(0);
        wave2_->setCurrentLinePointY(0);
        showValue(0);
        waveNumber_ = value;
        wave1_->addTimer();
        wave2_->addTimer();
        stopLevelTimer();
        std::weak_ptr<WaveTopSectionView> weak = std::static_pointer_cast<WaveTopSectionView>(shared_from_this());
        timer_ = platform::Timer::scheduled(platform::Duration(std::chrono::milliseconds(10)), true,
                                            [weak](platform::Timer&) {
                                                if (auto self = weak.lock()) self->waveUp();
                                            });
    } else if (value == 0) {
        // For 0 the number is set directly, without a move, so this also works when there are no
        // water layers.
        waveNumber_ = 0;
        showValue(0);
    }
}

void WaveTopSectionView::adjustWave(int32_t value) {
    if (value == waveNumber_) return;
    if (ifWave_ && !ifInAnimation_) {
        // waveNumber_ still holds the old target here. It has to be copied as the starting point
        // before the new value overwrites it.
        number_ = static_cast<float>(waveNumber_);
        fromNumber_ = number_;
        ifInAnimation_ = true;
        showValue(waveNumber_);
        waveNumber_ = value;
        wave1_->addTimer();
        wave2_->addTimer();
        startLevelTimer();
    } else if (ifInAnimation_) {
        // A retarget: the move goes on from the number shown now; the ripples keep running.
        stopLevelTimer();
        fromNumber_ = number_;
        waveNumber_ = value;
        startLevelTimer();
    }
}

// Moves the number by target / level for each point of water, so that both arrive together. For a
// target of 50 at level 42 that is 1.19 a tick, and 42 ticks reach 50.
void WaveTopSectionView::stepNumber(float level) {
    const float target = static_cast<float>(waveNumber_);
    if (level <= 0) {
        // Nothing to divide by (a target of 0 or less): the number goes straight there.
        number_ = target;
    } else {
        number_ += (target >= number_ ? 1.0f : -1.0f) * std::fabs(target / level);
        // waveUp grows and waveDown shrinks by value / level; keep it between the start and
        // the target whatever the rounding.
        const float lo = std::min(fromNumber_, target), hi = std::max(fromNumber_, target);
        // Falling from 50 to 20 with a maximum of 200 and a height of 158, the level is 16.8 and
        // the water needs 26 steps from 42. The last step would take the number to about 19.05;
        // the clamp holds it at 20.
        number_ = std::clamp(number_, lo, hi);
    }
    // The cast drops the fraction, so 48.8 is shown as 48.
    showValue(static_cast<int32_t>(number_));
}

void WaveTopSectionView::finish() {
    // Writes the target itself, which replaces a number cut off or rounded on the way.
    showValue(waveNumber_);
    stopLevelTimer();
    std::weak_ptr<WaveTopSectionView> weak = std::static_pointer_cast<WaveTopSectionView>(shared_from_this());
    // The ripples outlast the move by three seconds. Until this block runs ifInAnimation_ stays
    // set, so adjustWave treats a new value as a retarget. The weak pointer lets the view go in
    // the meantime.
    platform::Queue::main()->after(platform::Duration(std::chrono::seconds(3)), [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->wave1_->removeTimer();
        self->wave2_->removeTimer();
        self->ifInAnimation_ = false;
    });
}

void WaveTopSectionView::waveUp() {
    const float level = targetLevel();
    // The level is tested before the step. With a target of 42 the water rises for 42 ticks and
    // the 43rd finishes; with a level of 0 the first tick finishes at once.
    if (wave1_->currentLinePointY() >= level && wave2_->currentLinePointY() >= level) {
        finish();
        return;
    }
    wave1_->setCurrentLinePointY(wave1_->currentLinePointY() + 1);
    wave2_->setCurrentLinePointY(wave2_->currentLinePointY() + 1);
    stepNumber(level);
}

// The mirror of waveUp. For a target of 0 the number goes to 0 on the first step, while the water
// still sinks one point a tick.
void WaveTopSectionView::waveDown() {
    const float level = targetLevel();
    if (wave1_->currentLinePointY() <= level && wave2_->currentLinePointY() <= level) {
        finish();
        return;
    }
    wave1_->setCurrentLinePointY(wave1_->currentLinePointY() - 1);
    wave2_->setCurrentLinePointY(wave2_->currentLinePointY() - 1);
    stepNumber(level);
}
