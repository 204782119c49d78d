#pragma once
// The mock dial pad of the dial-pad search guide: twelve keys with their ripples, and the
// four presses that type the demo name's pinyin, each a ripple and then a bubble with the
// letter. The next press starts when the bubble goes.
#include <memory>
#include <string>
#include <vector>

#include "app/presentation/ui/DialerGuideAnimationBoardView.h"
#include "app/presentation/ui/DialerGuideAnimationKeyAnimation.h"
#include "platform/ui/View.h"

class DialerGuideAnimationKey;

class DialerGuideAnimationKeyboardViewDelegate {
public:
    virtual ~DialerGuideAnimationKeyboardViewDelegate() = default;
    virtual void onStartAnimation(int press) = 0;
    virtual void onAnimationOver() = 0;
};

class DialerGuideAnimationKeyboardView : public platform::View,
                                         public DialerGuideAnimationKeyAnimationDelegate,
                                         public DialerGuideAnimationBoardViewDelegate {
public:
    static constexpr int kPresses = 4;

    static std::shared_ptr<DialerGuideAnimationKeyboardView> initWithFrame(const platform::Rect& frame);
    explicit DialerGuideAnimationKeyboardView(const platform::Rect& frame);
    std::string className() const override { return "DialerGuideAnimationKeyboardView"; }

    void startAnimation();
    void showViewAnimation() override;
    void onAnimationStop() override;
    // Stops the ripples and bubbles (the guide is taken away).
    void cancel();

    // The key index (0 to 11, row by row) of press n.
    static int keyOfPress(int press);
    int time() const { return time_; }
    void setDelegate(std::weak_ptr<DialerGuideAnimationKeyboardViewDelegate> d) { delegate_ = std::move(d); }
    const std::vector<std::shared_ptr<DialerGuideAnimationKeyAnimation>>& aniArray() const { return aniArray_; }
    const std::vector<std::shared_ptr<DialerGuideAnimationKey>>& viewArray() const { return viewArray_; }
    std::shared_ptr<DialerGuideAnimationBoardView> bubble() const { return bubble_.lock(); }

private:
    void build();
    platform::Rect cellOf(int key) const;

    std::vector<std::shared_ptr<DialerGuideAnimationKeyAnimation>> aniArray_;
    std::vector<std::shared_ptr<DialerGuideAnimationKey>> viewArray_;
    int time_ = 0;
    bool cancelled_ = false;
    std::weak_ptr<DialerGuideAnimationBoardView> bubble_;
    std::weak_ptr<DialerGuideAnimationKeyboardViewDelegate> delegate_;
};
