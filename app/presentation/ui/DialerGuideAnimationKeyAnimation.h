#pragma once
// The two-ring ripple of one key press of the dial-pad search guide, drawn on a 0.03 s timer
// for 30 ticks; at tick 20 it asks its delegate for the letter's bubble.
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class Image;
class Timer;
}  // namespace platform

class DialerGuideAnimationKeyAnimationDelegate {
public:
    virtual ~DialerGuideAnimationKeyAnimationDelegate() = default;
    virtual void showViewAnimation() = 0;
};

class DialerGuideAnimationKeyAnimation : public platform::View {
public:
    static constexpr int kTicks = 30;
    static constexpr int kBubbleTick = 20;

    explicit DialerGuideAnimationKeyAnimation(const platform::Rect& frame);
    ~DialerGuideAnimationKeyAnimation() override;
    std::string className() const override { return "DialerGuideAnimationKeyAnimation"; }

    void startAnimation();
    void doAnimation();
    void stopAnimation();
    void drawRect(const platform::Rect& rect) override;

    void setDelegate(std::weak_ptr<DialerGuideAnimationKeyAnimationDelegate> d) { delegate_ = std::move(d); }
    bool isAnimating() const { return ifAnimation_; }
    int animationNumber() const { return animationNumber_; }
    double radiusA() const { return radiusA_; }
    double alphaA() const { return alphaA_; }
    double radiusB() const { return radiusB_; }
    double alphaB() const { return alphaB_; }

private:
    std::shared_ptr<platform::Timer> timer_;
    int animationNumber_ = 0;
    double radiusA_ = 0, alphaA_ = 0, radiusB_ = 0, alphaB_ = 0;
    bool ifAnimation_ = false;
    std::shared_ptr<platform::Image> animationImage_;
    std::weak_ptr<DialerGuideAnimationKeyAnimationDelegate> delegate_;
};
