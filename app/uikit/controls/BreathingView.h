#pragma once
// Three concentric circles of one colour; while breathing, the two outer ones fade in and
// out together (|sin| over 40 ticks of 0.05 s) up to the alphas they were made with, 0.1
// and 0.15. Ticks come from a timer on a background queue; the views change on the main
// thread, and a tick that arrives after stopBreath changes nothing.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class QueueTimer;
}

class BreathingView : public platform::View {
public:
    static constexpr double kTickInterval = 0.05;
    static constexpr double kPhaseStep = 0.07853981633974483;  // pi / 40

    static std::shared_ptr<BreathingView> initWithFrame(const platform::Rect& frame, int32_t outRadius,
                                                        int32_t middleRadius, int32_t innerRadius,
                                                        const platform::Color& color);
    using View::View;
    ~BreathingView() override;
    std::string className() const override { return "BreathingView"; }

    void startBreath();
    void stopBreath();
    bool isBreathing() const;

    const std::shared_ptr<platform::View>& outCircleView() const { return out_; }
    const std::shared_ptr<platform::View>& middleCircleView() const { return middle_; }
    const std::shared_ptr<platform::View>& innerCircleView() const { return inner_; }
    // Ticks since the view was made (never reset).
    int32_t timerTicker() const;

private:
    struct Pulse;
    std::shared_ptr<platform::View> out_, middle_, inner_;
    std::shared_ptr<Pulse> pulse_;
    std::shared_ptr<platform::QueueTimer> timer_;
};
