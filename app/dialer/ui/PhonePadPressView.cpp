/*
 * Draws a pulsing mark of up to three nested circles behind the pressed key. The key must arrive
 * through setAnimationKeyValue before touchesBegan, since setAnimationPro takes position and size
 * from it; without a key the radius stays 0 and nothing is drawn. A repeating timer then advances
 * doAnimation until the last step, where stopAnimation lets go of the key. isAnimation follows the
 * timer and isPress the finger, so the two can end in either order.
 */
#include "app/dialer/ui/PhonePadPressView.h"

#include <cmath>

#include "app/dialer/ui/SuperKey.h"
#include "app/gesture/ui/pad/GesturePadKeyDelegate.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/dispatch/Duration.h"
#include "platform/dispatch/Timer.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

PhonePadPressView::PhonePadPressView(const platform::Rect& frame) : platform::View(frame) {
    setBackgroundColor(platform::Color::clearColor());
    setOpaque(false);
}

PhonePadPressView::~PhonePadPressView() {
    if (timer_) timer_->invalidate();
}

bool PhonePadPressView::timerRunning() const { return timer_ && timer_->isValid(); }

void PhonePadPressView::setAnimationKeyValue(const std::shared_ptr<SuperKey>& key) {
    // Ends the mark of the previous key first; that key would otherwise keep its isAnimation
    // colour.
    stopAnimation();
    if (!key) return;
    pressKey_ = key;
    key->isAnimation = true;
    key->setNeedsDisplay();
}

void PhonePadPressView::stopPressViewAnimation() {
    finishPress();
    stopAnimation();
    setNeedsDisplay();
}

void PhonePadPressView::touchesBegan(const platform::TouchList& touches, const platform::Event& event) {
    if (!keyboardHasAnimation) {
        platform::View::touchesBegan(touches, event);
        return;
    }
    clickAble = false;
    isPress = true;
    radius = 0;
    setNeedsDisplay();
    platform::View::touchesBegan(touches, event);
    auto gesture = gestureDelegate_.lock();
    // In this state no animation starts, and the radius cleared above keeps the mark hidden.
    if (gesture && gesture->preGesturePadState()) return;
    setAnimationPro();
    if (timer_) timer_->invalidate();
    // A strong capture would let the timer and the view keep each other alive, and the destructor
    // that stops the timer would never run.
    std::weak_ptr<PhonePadPressView> weak = std::static_pointer_cast<PhonePadPressView>(shared_from_this());
    timer_ = platform::Timer::scheduled(platform::Duration(kStepSeconds), true, [weak](platform::Timer&) {
        if (auto self = weak.lock()) self->doAnimation();
    });
}

void PhonePadPressView::touchesEnded(const platform::TouchList& touches, const platform::Event& event) {
    if (keyboardHasAnimation) {
        // The timer is left running, so a short tap still plays the animation to its end.
        finishPress();
        setNeedsDisplay();
    }
    platform::View::touchesEnded(touches, event);
}

void PhonePadPressView::touchesCancelled(const platform::TouchList& touches, const platform::Event& event) {
    if (keyboardHasAnimation) {
        finishPress();
        setNeedsDisplay();
    }
    platform::View::touchesCancelled(touches, event);
}

void PhonePadPressView::setAnimationPro() {
    isAnimation = true;
    animationNumber = 0;
    alphaA = alphaB = alphaC = 0;
    if (!pressKey_) return;
    const auto f = pressKey_->frame();
    posX = f.origin.x + f.size.width / 2;
    posY = f.origin.y + f.size.height / 2 + pressKey_->topAdjust;
    if (isT9) {
        radius = 65;
        posY -= 1;
    } else {
        radius = 60;
        posY += 1;
        // An exact comparison works, as KeypadView gives its first QWERTY row the literal 15.
        if (pressKey_->topAdjust == 15) posY += 1;
        // Shifts by half of the 15 points that KeypadView adds to the end keys of its third row,
        // back to the middle of the plain cell.
        if (pressKey_->isA) posX += 7.5;
        if (pressKey_->isL) posX -= 7.5;
    }
}

void PhonePadPressView::doAnimation() {
    ++animationNumber;
    if (animationNumber > kSteps - 1) stopAnimation();  // the step still finishes
    // Half a sine wave: alphaA and alphaB rise until the middle step and are back at 0 on the
    // last, while alphaC grows from just over 0.8 towards 1 in the first half and then holds.
    const double s = std::fabs(std::sin(animationNumber * M_PI / kSteps));
    alphaA = 0.2 * s;
    alphaB = 0.3 * s;
    if (animationNumber <= kSteps / 2) alphaC = 0.8 + 0.2 * s;
    setNeedsDisplay();
}

void PhonePadPressView::stopAnimation() {
    if (timer_ && timer_->isValid()) {
        timer_->invalidate();
        timer_.reset();
        isAnimation = false;
    }
    if (pressKey_) {
        pressKey_->isAnimation = false;
        pressKey_->setNeedsDisplay();
        pressKey_.reset();
    }
}

void PhonePadPressView::finishPress() {
    isPress = false;
    clickAble = true;
}

bool PhonePadPressView::selfSkinChange(const std::string& style) {
    auto& skin = ZVDialerResourceManager::sharedManager();
    if (auto dict = skin.getPropertyDicByStyle(style)) {
        auto it = dict->find("backgroundImage_ht");
        if (it != dict->end() && it->second.isString())
            img_bg_selected = skin.getCachedImageByName(it->second.stringValue());
    }
    keyboardHasAnimation = skin.getResourceNameByStyle("keyboardHasAnimation").boolValue();
    setNeedsDisplay();
    return true;
}

void PhonePadPressView::drawRect(const platform::Rect&) {
    if (!(isAnimation || isPress || keyboardHasAnimation) || radius <= 0) return;
    auto* ctx = platform::GraphicsContext::current();
    if (!ctx) return;
    auto circle = [&](double d, double alpha) {
        const platform::Rect square{posX - d / 2, posY - d / 2, d, d};
        ctx->beginPath();
        ctx->addEllipse(square);
        ctx->clip();  // not restored: each later circle lies inside the earlier ones
        ctx->setAlpha(alpha);
        if (img_bg_selected) ctx->drawImage(*img_bg_selected, square);
    };
    ctx->saveGState();
    if (isAnimation) {
        // radius serves as a diameter, and alphaC scales the innermost circle instead of fading
        // it. For 65 the circles are 65, 54.2 and 48.75 across, the last one times alphaC.
        circle(radius, alphaA);
        circle(radius * 5 / 6, alphaB);
        circle(radius * 3 / 4 * alphaC, 1);
    } else if (isPress) {
        circle(radius * 3 / 4 * alphaC, 1);
    }
    ctx->restoreGState();
}
