/*
 * Tells a tap, a left slide and a long press apart and passes delete requests to the delegate.
 * Touch-down stores the start point and starts the long-press timer; touch-up stores the end point
 * and lets endClickKeyPad() choose the action from the timer, the long-click flag and the
 * distance.
 */
#include "app/dialer/ui/DeleteKey.h"

#include "app/dialer/ui/PhonePadKeyProtocol.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Touch.h"

void DeleteKey::touchesBegan(const platform::TouchList& touches, const platform::Event&) {
    if (!accepts()) return;
    if (clickable) {
        takeToken();
        if (!touches.empty()) begin_point = touches.front()->locationInView(this);
    }
    img_bg = img_bg_selected;
    startLongPressTimer(false);
    setNeedsDisplay();
}

void DeleteKey::touchesEnded(const platform::TouchList& touches, const platform::Event&) {
    if (!accepts()) return;
    // An empty touch list leaves end_point at its earlier value.
    if (!touches.empty()) end_point = touches.front()->locationInView(this);
    img_bg = img_bg_normal;
    endClickKeyPad();
}

void DeleteKey::endClickKeyPad() {
    // When the stop call returns true the flag is cleared and the release counts as a tap or
    // slide. Otherwise a flag that is still set skips both, so the release adds no second action.
    if (stopLongPressTimer()) have_done_longclick = false;
    if (!have_done_longclick) {
        // Only leftward travel counts: from x = 70 to x = 0 gives 70, a slide, while exactly 65 or
        // a move to the right gives a press.
        if (begin_point.x - end_point.x > kClearSlide)
            doWhenLeftSlide();
        else
            doWhenPress();
    }
    backNormalKeyPad();
    setNeedsDisplay();
}

void DeleteKey::doWhenPress() {
    if (auto d = delegate()) d->deleteInputNumer();
}

void DeleteKey::doWhenSlide() {
    if (auto d = delegate()) d->deleteAllInputNumber();
}

void DeleteKey::doWhenLongPress() {
    SuperKey::doWhenLongPress();
    if (auto d = delegate()) d->deleteAllInputNumber();
}

void DeleteKey::drawRect(const platform::Rect& rect) {
    auto* ctx = platform::GraphicsContext::current();
    if (!ctx || !img_bg) return;
    // The image keeps its own size and is centred: 30 by 20 in an 80 by 50 key is inset by 25 and
    // 15.
    const auto s = img_bg->size();
    ctx->drawImage(*img_bg, {rect.origin.x + (rect.size.width - s.width) / 2,
                             rect.origin.y + (rect.size.height - s.height) / 2, s.width, s.height});
}

bool DeleteKey::selfSkinChange(const std::string& style) {
    auto& skin = ZVDialerResourceManager::sharedManager();
    if (auto dict = skin.getPropertyDicByStyle(style)) {
        auto image = [&](const char* key) -> std::shared_ptr<platform::Image> {
            auto name = ZVDialerResourceManager::styleString(*dict, key);
            return name ? skin.getCachedImageByName(*name) : nullptr;
        };
        img_bg_normal = image("imageForStateNormal");
        img_bg_selected = image("imageForHighlightedState");
    }
    // Also runs when the style isn't found, so a key caught in its highlighted state returns to
    // the normal image.
    img_bg = img_bg_normal;
    setNeedsDisplay();
    return true;
}
