#pragma once
// The breathing disc of the free-call screens: three concentric circles (outer, middle,
// inner, the inner one on top with a picture in it). While breathing, the outer and
// middle circles fade between invisible and the alphas they had when breathing began,
// one breath every 2 s, on a timer of the main run loop ticking 20 times a second. The
// phase goes on from where a stop left it. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/View.h"

namespace platform {
class Image;
class ImageView;
class Timer;
}  // namespace platform

class VoipTopSectionMiddleView : public platform::View {
public:
    static constexpr double kTickSeconds = 0.05;
    static constexpr int kTicksPerHalfBreath = 40;  // |sin| has period π: 40 ticks, 2 s

    static std::shared_ptr<VoipTopSectionMiddleView> initWithFrame(const platform::Rect& frame);
    using View::View;
    ~VoipTopSectionMiddleView() override;
    std::string className() const override { return "VoipTopSectionMiddleView"; }

    // All three circles in the colour, at alphas 0.5 (inner), 0.15 (middle), 0.05 (outer).
    void setCircleColor(const platform::Color& color);
    void setInnerCircleImage(std::shared_ptr<platform::Image> image);
    void beginBreathing();
    // The circles keep the alphas of the last tick.
    void stopBreathing();
    bool isBreathing() const { return timer_ != nullptr; }

    const std::shared_ptr<platform::View>& outter() const { return outter_; }
    const std::shared_ptr<platform::View>& middle() const { return middle_; }
    const std::shared_ptr<platform::View>& inner() const { return inner_; }
    const std::shared_ptr<platform::ImageView>& innerImageView() const { return innerImageView_; }
    // Never written: always none.
    std::optional<platform::Color> circleColor() const { return std::nullopt; }
    int32_t timerTicker() const { return timerTicker_; }

private:
    void build();
    void tick();

    std::shared_ptr<platform::Timer> timer_;
    int32_t timerTicker_ = 0;
    double outerBase_ = 0, middleBase_ = 0;
    std::shared_ptr<platform::View> outter_, middle_, inner_;
    std::shared_ptr<platform::ImageView> innerImageView_;
};
