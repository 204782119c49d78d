/*
 * Runs the guide as a chain in which the end of one step starts the next. Timers in steps_ give
 * the pauses and fadeIn gives the fades; then the keyboard view takes over and reports back
 * through its delegate calls, first to colour the name and at last to raise the final button. The
 * callbacks that continue the chain hold the overlay weakly, and a cancelled steps_ keeps a
 * finished animation from going on. Both escape buttons only notify the delegate, which decides
 * what happens to the overlay.
 */
#include "app/presentation/ui/DialerGuideAnimationView.h"

#include "app/presentation/ui/DialerGuideAnimationBottomTabView.h"
#include "app/presentation/ui/DialerGuideAnimationStringView.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

using platform::Rect;

namespace {

platform::Color overlayColour(const char* name, platform::Color fallback) {
    return ZVDialerResourceManager::getColorForStyle(name).value_or(fallback);
}

platform::Font overlayLightFont(double size) {
    return platform::Font::fontWithName("Helvetica-Light", size).value_or(platform::Font::systemFont(size));
}

}  // namespace

// build calls shared_from_this, which works only once a shared_ptr owns the object, so it runs
// here and not in the constructor. startAnimation comes after it because the steps use the views
// that build creates.
std::shared_ptr<DialerGuideAnimationView> DialerGuideAnimationView::init() {
    auto overlay = std::make_shared<DialerGuideAnimationView>(Rect(0, 0, screenWidth(), screenHeight()));
    overlay->build();
    overlay->startAnimation();
    return overlay;
}

DialerGuideAnimationView::DialerGuideAnimationView(const Rect& frame) : View(frame) {}

std::weak_ptr<DialerGuideAnimationView> DialerGuideAnimationView::weakSelf() {
    return std::static_pointer_cast<DialerGuideAnimationView>(shared_from_this());
}

// The pad's bottom lies 50 points above the end of the application frame, moved down by the header
// offset. With a frame height of 548, a dial pad of 200 and an offset of 20, y is 313 and the
// bottom 518, which is where the tab view starts on a 568-point screen.
Rect DialerGuideAnimationView::calculatePhonePadFrame() {
    return {0, applicationFrameHeight() - 50 - (dialPadHeight() + 5) + headerBarTopOffset(), screenWidth(),
            dialPadHeight() + 5};
}

void DialerGuideAnimationView::build() {
    const double w = bounds().size.width, h = bounds().size.height;
    const platform::Color dim = overlayColour("zv_color_white_transparency_500", platform::Color::white(1, 0.5));
    setBackgroundColor(overlayColour("zv_color_black_transparency_850", platform::Color::rgba(0, 0, 0, 0.85)));
    auto weak = weakSelf();
    // Shared by the skip button and the final button. The overlay owns both, so a strong capture
    // here would form a cycle and keep it alive.
    auto escape = [weak](platform::Control&, const platform::Event*) {
        if (auto self = weak.lock()) self->onEscapeButtonPressed();
    };

    skipButton_ = std::make_shared<platform::Button>(Rect(w - 60, 30, 40, 24));
    skipButton_->setTitle(std::string("跳过"), platform::ControlState::Normal);
    skipButton_->titleLabel()->setFont(overlayLightFont(12));
    skipButton_->setTitleColor(dim, platform::ControlState::Normal);
    skipButton_->setBackgroundColor(platform::Color::clearColor());
    skipButton_->setBackgroundImage(FunctionUtility::imageWithColorWithFrame(dim, Rect(0, 0, 40, 24)),
                                    platform::ControlState::Highlighted);
    skipButton_->setCornerRadius(2);
    skipButton_->setBorderWidth(1);
    skipButton_->setBorderColor(dim);
    skipButton_->addAction(escape, platform::ControlEvents::TouchUpInside);
    addSubview(skipButton_);

    auto line = [&](double y, const char* text) {
        auto label = std::make_shared<platform::Label>(Rect(0, y, w, 18));
        label->setText(text);
        label->setTextAlignment(platform::TextAlignment::Center);
        label->setTextColor(platform::Color::whiteColor());
        label->setFont(overlayLightFont(16));
        label->setBackgroundColor(platform::Color::clearColor());
        // Each line starts transparent and stays in the view tree, so its step only has to raise
        // the alpha.
        label->setAlpha(0);
        addSubview(label);
        return label;
    };
    firstLabel_ = line(70, "要快速找人？");
    secondLabel_ = line(94, "拨号盘输入拼音快速搜索");
    thirdLabel_ = line(148, "如找");

    stringView_ = DialerGuideAnimationStringView::initWithFrame(Rect(0, 176, screenWidth(), 30));
    stringView_->setAlpha(0);
    addSubview(stringView_);

    tabView_ = DialerGuideAnimationBottomTabView::initWithFrame(Rect(0, h - 50, w, 50));
    addSubview(tabView_);

    keyboardView_ = DialerGuideAnimationKeyboardView::initWithFrame(calculatePhonePadFrame());
    keyboardView_->setDelegate(std::weak_ptr<DialerGuideAnimationKeyboardViewDelegate>(
        std::static_pointer_cast<DialerGuideAnimationView>(shared_from_this())));
    addSubview(keyboardView_);

    // Starts with no height at the screen's bottom edge, so that buttonAnimationUp makes it grow
    // upwards from there.
    chooseButton_ = std::make_shared<platform::Button>(Rect(0, screenHeight(), screenWidth(), 0));
    chooseButton_->setTitle(std::string("赶紧试试吧>>"), platform::ControlState::Normal);
    chooseButton_->setTitleColor(platform::Color::whiteColor(), platform::ControlState::Normal);
    chooseButton_->titleLabel()->setFont(overlayLightFont(18));
    chooseButton_->setBackgroundColor(overlayColour("zv_color_light_blue_500", platform::Color::blueColor()));
    chooseButton_->setAlpha(0);
    chooseButton_->addAction(escape, platform::ControlEvents::TouchUpInside);
    addSubview(chooseButton_);
}

// The animation holds the views strongly but the overlay weakly, so an overlay released during a
// fade ends the chain. `next` is a member pointer, which lets each step name its follower.
void DialerGuideAnimationView::fadeIn(std::vector<std::shared_ptr<platform::View>> views,
                                      void (DialerGuideAnimationView::*next)()) {
    auto weak = weakSelf();
    platform::View::animateWithDuration(
        0.3, 0, platform::AnimationOption::CurveEaseIn,
        [views] {
            for (const auto& v : views) v->setAlpha(1);
        },
        [weak, next](bool finished) {
            auto self = weak.lock();
            // Neither an interrupted fade nor one that ends after cancel may start the next step.
            if (!self || !finished || self->steps_.cancelled()) return;
            (self.get()->*next)();
        });
}

// If every fade completes, the first line starts at 1.0 s, the second at 1.6 s, the third line and
// the name at 2.2 s, and the keyboard at 3.3 s.
void DialerGuideAnimationView::startAnimation() {
    auto weak = weakSelf();
    steps_.after(1.0, [weak] {
        if (auto self = weak.lock()) self->fristLabelAnimation();
    });
}

void DialerGuideAnimationView::fristLabelAnimation() {
    fadeIn({firstLabel_}, &DialerGuideAnimationView::secondLabelAnimation);
}

void DialerGuideAnimationView::secondLabelAnimation() {
    auto weak = weakSelf();
    steps_.after(0.3, [weak] {
        if (auto self = weak.lock()) self->fadeIn({self->secondLabel_}, &DialerGuideAnimationView::thirdLabelAnimation);
    });
}

void DialerGuideAnimationView::thirdLabelAnimation() {
    auto weak = weakSelf();
    steps_.after(0.3, [weak] {
        if (auto self = weak.lock())
            self->fadeIn({self->thirdLabel_, self->stringView_}, &DialerGuideAnimationView::keyboardAnimation);
    });
}

void DialerGuideAnimationView::keyboardAnimation() {
    auto weak = weakSelf();
    steps_.after(0.8, [weak] {
        if (auto self = weak.lock()) self->keyboardView_->startAnimation();
    });
}

// The press number serves directly as the step index of the name view, so both must count from 0.
void DialerGuideAnimationView::onStartAnimation(int press) { stringView_->refreshStringView(press); }

void DialerGuideAnimationView::onAnimationOver() { buttonAnimationUp(); }

// First half of a bounce: the button rises to 60 points, 10 more than its final height, and
// buttonAnimationDown then settles it at 50.
void DialerGuideAnimationView::buttonAnimationUp() {
    auto weak = weakSelf();
    auto button = chooseButton_;
    platform::View::animateWithDuration(
        0.4, 0, platform::AnimationOption::CurveEaseOut,
        [button] {
            button->setAlpha(1.2);
            button->setFrame({0, screenHeight() - 60, screenWidth(), 60});
        },
        [weak](bool finished) {
            auto self = weak.lock();
            if (self && finished && !self->steps_.cancelled()) self->buttonAnimationDown();
        });
}

void DialerGuideAnimationView::buttonAnimationDown() {
    auto button = chooseButton_;
    platform::View::animateWithDuration(0.15, 0, platform::AnimationOption::CurveEaseOut, [button] {
        button->setAlpha(1);
        button->setFrame({0, screenHeight() - 50, screenWidth(), 50});
    });
}

void DialerGuideAnimationView::onEscapeButtonPressed() {
    if (auto d = delegate_.lock()) d->onEscapeButtonPressed();
}

// steps_ is cancelled first, so that a completion set off by removing the animations below finds
// it cancelled and starts nothing. This is final: a later startAnimation has no effect, because
// steps_ takes no new steps.
void DialerGuideAnimationView::cancel() {
    steps_.cancel();
    keyboardView_->cancel();
    for (const auto& v : std::vector<std::shared_ptr<platform::View>>{firstLabel_, secondLabel_, thirdLabel_,
                                                                      stringView_, chooseButton_})
        v->removeAllAnimations();
}
