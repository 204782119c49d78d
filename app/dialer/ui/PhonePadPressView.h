#pragma once
// The glow behind a pressed key: two rings that brighten and fade around a slightly
// growing disc, painted with the skin's pressed-key picture, in 20 steps of 0.02 s on the
// main run loop. Lies under a keypad's keys; nothing is drawn unless the skin sets
// "keyboardHasAnimation". Main thread only.
#include <memory>

#include "app/dialer/ui/PhonePadKeyProtocol.h"
#include "app/uikit/skin/SelfSkinChangeProtocol.h"
#include "platform/ui/View.h"

class GesturePadKeyDelegate;
namespace platform {
class Image;
class Timer;
}  // namespace platform

class PhonePadPressView : public platform::View, public PhonePadPressProtocol, public SelfSkinChangeProtocol {
public:
    static constexpr double kStepSeconds = 0.02;
    static constexpr int kSteps = 20;

    explicit PhonePadPressView(const platform::Rect& frame);
    ~PhonePadPressView() override;
    std::string className() const override { return "PhonePadPressView"; }

    void setAnimationKeyValue(const std::shared_ptr<SuperKey>& key) override;
    void stopPressViewAnimation() override;
    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchList& touches, const platform::Event& event) override;
    void setAnimationPro();
    void doAnimation();
    void stopAnimation();
    void finishPress();
    bool selfSkinChange(const std::string& style) override;
    void drawRect(const platform::Rect& rect) override;

    void setGestureDelegate(std::weak_ptr<GesturePadKeyDelegate> d) { gestureDelegate_ = std::move(d); }
    const std::shared_ptr<SuperKey>& pressKey() const { return pressKey_; }
    bool timerRunning() const;

    bool isPress = false;
    bool isAnimation = false;
    bool clickAble = true;
    double posX = 0, posY = 0;
    int animationNumber = 0;
    double alphaA = 0, alphaB = 0, alphaC = 0;
    double radius = 0;  // diameter of the outer ring; 0 while nothing is to be drawn
    bool keyboardHasAnimation = false;
    bool isT9 = false;
    std::shared_ptr<platform::Image> img_bg_selected;

private:
    std::shared_ptr<platform::Timer> timer_;
    std::shared_ptr<SuperKey> pressKey_;
    std::weak_ptr<GesturePadKeyDelegate> gestureDelegate_;
};
