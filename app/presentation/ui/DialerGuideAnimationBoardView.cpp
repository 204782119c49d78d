/*
 * Builds a one-letter bubble and runs its short life as a chain of steps. The factory returns it
 * transparent; startAnimation reveals it, the completion schedules a delayed step, and that step
 * calls stopAnimation, which reports to the delegate and removes the view. From start to removal
 * takes about 0.3 + 0.8 = 1.1 s. The later steps hold the bubble weakly, so they do nothing once
 * it is gone.
 */
#include "app/presentation/ui/DialerGuideAnimationBoardView.h"

#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReviewExemptions.h"

std::shared_ptr<DialerGuideAnimationBoardView> DialerGuideAnimationBoardView::initWithFrameAndTitleAndTag(
    const platform::Rect& frame, const std::string& title, int tag) {
    auto bubble = std::make_shared<DialerGuideAnimationBoardView>(frame);
    bubble->tag_ = tag;
    bubble->title_ = title;
    bubble->setBackgroundColor(platform::Color::whiteColor());
    bubble->setCornerRadius(2);
    bubble->setClipsToBounds(true);
    // Hidden until startAnimation, whose animation block raises the alpha to 1.
    bubble->setAlpha(0);
    auto label = std::make_shared<platform::Label>(bubble->bounds());
    label->setText(title);
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setTextColor(
        ZVDialerResourceManager::getColorForStyle("zv_color_light_blue_500").value_or(platform::Color::blueColor()));
    label->setFont(platform::Font::fontWithName("Helvetica-Light", 24).value_or(platform::Font::systemFont(24)));
    label->setBackgroundColor(platform::Color::clearColor());
    platform::ReviewExemptions::exempt(
        label, platform::kReviewContrast,
        "the design draws the typed letter in zv_color_light_blue_500 on the bubble's white");
    bubble->addSubview(label);
    return bubble;
}

DialerGuideAnimationBoardView::DialerGuideAnimationBoardView(const platform::Rect& frame) : View(frame) {}

std::string DialerGuideAnimationBoardView::describeContent() const { return platform::Label::describeText(title_); }

void DialerGuideAnimationBoardView::startAnimation() {
    // shared_from_this requires the bubble to be owned by a shared_ptr, as the factory's result
    // is.
    std::weak_ptr<DialerGuideAnimationBoardView> weak =
        std::static_pointer_cast<DialerGuideAnimationBoardView>(shared_from_this());
    platform::View::animateWithDuration(
        0.3, 0, platform::AnimationOption::CurveEaseIn,
        [this] {
            setAlpha(1);
            // The move is relative to the current centre, so a second start would lift the bubble
            // by another 20 points.
            setCenter({center().x, center().y - 20});
        },
        [weak](bool finished) {
            auto self = weak.lock();
            // An interrupted fade ends the chain here: no wait is scheduled, and the delegate is
            // not told from this path.
            if (!self || !finished) return;
            self->steps_.after(0.8, [weak] {
                if (auto s = weak.lock()) s->stopAnimation();
            });
        });
}

void DialerGuideAnimationBoardView::stopAnimation() {
    // The delegate runs before the removal and may let go of the bubble, so this reference keeps
    // it alive for the last call.
    auto keep = shared_from_this();
    if (auto d = delegate_.lock()) d->onAnimationStop();
    removeFromSuperview();
}

// Does not itself tell the delegate or remove the bubble; whoever cancels also takes the view
// away.
void DialerGuideAnimationBoardView::cancel() {
    steps_.cancel();
    removeAllAnimations();
}
