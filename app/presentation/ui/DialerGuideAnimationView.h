#pragma once
// The dial-pad search guide's overlay: over a dark backdrop, three lines of text and a demo
// name fade in, a mock dial pad types the name's pinyin in four presses while the name lights
// up, and a wide button rises from the bottom. "跳过" at any time, or the final button, ends
// it. Every pending step stops when the overlay is cancelled.
#include <memory>
#include <string>

#include "app/presentation/ui/DialerGuideAnimationKeyboardView.h"
#include "app/presentation/ui/DialerGuideSteps.h"
#include "platform/ui/View.h"

class DialerGuideAnimationStringView;
class DialerGuideAnimationBottomTabView;

namespace platform {
class Button;
class Label;
}  // namespace platform

class DialerGuideAnimationViewDelegate {
public:
    virtual ~DialerGuideAnimationViewDelegate() = default;
    virtual void onEscapeButtonPressed() = 0;
};

class DialerGuideAnimationView : public platform::View, public DialerGuideAnimationKeyboardViewDelegate {
public:
    // Builds the overlay over the screen and starts its sequence at once.
    static std::shared_ptr<DialerGuideAnimationView> init();
    explicit DialerGuideAnimationView(const platform::Rect& frame);
    std::string className() const override { return "DialerGuideAnimationView"; }

    void startAnimation();
    void fristLabelAnimation();
    void secondLabelAnimation();
    void thirdLabelAnimation();
    void keyboardAnimation();
    void buttonAnimationUp();
    void buttonAnimationDown();
    void onStartAnimation(int press) override;
    void onAnimationOver() override;
    void onEscapeButtonPressed();
    // Stops every step, ripple and bubble still to come.
    void cancel();

    static platform::Rect calculatePhonePadFrame();
    void setDelegate(std::weak_ptr<DialerGuideAnimationViewDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<platform::Button>& skipButton() const { return skipButton_; }
    const std::shared_ptr<platform::Label>& firstLabel() const { return firstLabel_; }
    const std::shared_ptr<platform::Label>& secondLabel() const { return secondLabel_; }
    const std::shared_ptr<platform::Label>& thirdLabel() const { return thirdLabel_; }
    const std::shared_ptr<DialerGuideAnimationStringView>& stringView() const { return stringView_; }
    const std::shared_ptr<DialerGuideAnimationKeyboardView>& keyboardView() const { return keyboardView_; }
    const std::shared_ptr<platform::Button>& chooseButton() const { return chooseButton_; }

private:
    void build();
    // Fades views in over 0.3 s (ease-in), then runs `next` if it ran to its end.
    void fadeIn(std::vector<std::shared_ptr<platform::View>> views, void (DialerGuideAnimationView::*next)());
    std::weak_ptr<DialerGuideAnimationView> weakSelf();

    std::shared_ptr<platform::Button> skipButton_;
    std::shared_ptr<platform::Label> firstLabel_, secondLabel_, thirdLabel_;
    std::shared_ptr<DialerGuideAnimationStringView> stringView_;
    std::shared_ptr<DialerGuideAnimationBottomTabView> tabView_;
    std::shared_ptr<DialerGuideAnimationKeyboardView> keyboardView_;
    std::shared_ptr<platform::Button> chooseButton_;
    std::weak_ptr<DialerGuideAnimationViewDelegate> delegate_;
    DialerGuideSteps steps_;
};
