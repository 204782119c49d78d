#pragma once
// The balance header of the free-call settings page and the data-traffic wallet: a
// white-ringed circle that fills with water up to the balance measured against a maximum,
// while the number under the title counts towards the balance. The owner passes the
// balance in: startWave for the first display (the water rising from empty), adjustWave
// for each refreshed balance (a running move is retargeted). The level steps one point
// every 0.01 s; when it arrives the ripples run 3 s longer. Main thread.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/View.h"

namespace platform {
class Label;
class Timer;
}  // namespace platform
class FlowWaterWaveView;

class WaveTopSectionView : public platform::View {
public:
    static constexpr double kStepSeconds = 0.01;
    static constexpr double kSettleSeconds = 3;

    // unitType 0: minutes ("分钟"), any other: megabytes ("MB"). Without ifWave only the
    // ringed circle is made and the start and adjust operations change no text.
    static std::shared_ptr<WaveTopSectionView> initWithFrameAndBgColorAndIfWaveAndUnitType(const platform::Rect& frame,
                                                                                           const platform::Color& color,
                                                                                           bool ifWave,
                                                                                           int32_t unitType);
    using View::View;
    ~WaveTopSectionView() override;
    std::string className() const override { return "WaveTopSectionView"; }

    void setTitle(const std::string& title);
    // Positive, and set before startWave.
    void setMaxValue(int32_t value) { maxValue_ = value; }
    void startWave(int32_t value);
    void adjustWave(int32_t value);
    const std::shared_ptr<platform::View>& getMiddleView() const { return middleView_; }
    // Accepted and unused.
    void setDescription(const std::string&) {}
    // The level timer's steps.
    void waveUp();
    void waveDown();

    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::Label>& flowLabel() const { return flowLabel_; }
    const std::shared_ptr<FlowWaterWaveView>& wave1() const { return wave1_; }
    const std::shared_ptr<FlowWaterWaveView>& wave2() const { return wave2_; }
    float number() const { return number_; }
    int32_t waveNumber() const { return waveNumber_; }
    bool ifInAnimation() const { return ifInAnimation_; }
    bool levelTimerRunning() const { return timer_ != nullptr; }
    // The level the water moves to for the current value.
    float targetLevel() const;

private:
    void build(const platform::Color& color);
    void showValue(int32_t value);
    void startLevelTimer();
    void stopLevelTimer();
    // Both levels have arrived: the exact value, and the ripples stop 3 s later.
    void finish();
    // One step of the number towards the target; never past it, never NaN.
    void stepNumber(float level);

    std::shared_ptr<platform::View> middleView_;
    std::shared_ptr<platform::Label> titleLabel_, flowLabel_;
    std::shared_ptr<FlowWaterWaveView> wave1_, wave2_;
    std::shared_ptr<platform::Timer> timer_;
    float number_ = 0;
    // Where the shown number started its current move (the number never leaves the span
    // between it and the target).
    float fromNumber_ = 0;
    bool ifWave_ = false;
    int32_t waveNumber_ = 0, maxValue_ = 0, unitType_ = 0;
    std::string unit_;
    bool ifInAnimation_ = false;
};
