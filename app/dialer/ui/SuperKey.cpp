/*
 * Turns touches on a key into a short press, a long press or nothing, and keeps other keys from
 * reacting meanwhile. touchesBegan takes the click token and starts the timer; then either the
 * timer fires doWhenLongPress, or endClickKeyPad finds it still waiting and calls doWhenPress.
 * Every way out goes through backNormalKeyPad, which frees the token, except for a touch that
 * began in gesture mode and never took it. Skin values read by readPadKeySkin decide how the key
 * is painted.
 */
#include "app/dialer/ui/SuperKey.h"

#include "app/dialer/DialerNotifications.h"
#include "app/dialer/ui/PhonePadKeyProtocol.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/dispatch/Duration.h"
#include "platform/dispatch/Timer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

SuperKey::SuperKey(const platform::Rect& frame) : platform::View(frame) {
    setBackgroundColor(platform::Color::clearColor());
    setOpaque(false);
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, N_CLICK_TOKEN_BUSY, nullptr, [this](const platform::Notification&) { doWhenTokenBusy(); });
    center.addObserver(this, N_CLICK_TOKEN_IDLE, nullptr, [this](const platform::Notification&) { doWhenTokenIdle(); });
}

// The observers capture a bare this, so they have to be gone before the key is.
SuperKey::~SuperKey() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_timer) m_timer->invalidate();
}

bool SuperKey::longPressTimerRunning() const { return m_timer && m_timer->isValid(); }

// The broadcast clears clickable in this key too. From then on being_click alone keeps accepts()
// true, so the rest of this touch still gets through while other keys refuse theirs.
void SuperKey::takeToken() {
    being_click = true;
    platform::NotificationCenter::defaultCenter().post(N_CLICK_TOKEN_BUSY);
}

void SuperKey::startLongPressTimer(bool replace) {
    if (replace && m_timer) m_timer->invalidate();
    // The timer holds the key weakly and so does not prolong its life. shared_from_this needs the
    // key to be owned by a shared_ptr already.
    std::weak_ptr<SuperKey> weak = std::static_pointer_cast<SuperKey>(shared_from_this());
    m_timer = platform::Timer::scheduled(platform::Duration(kLongPressSeconds), false, [weak](platform::Timer&) {
        if (auto key = weak.lock()) key->doWhenLongPress();
    });
}

// An invalidated or fired timer stays in m_timer, so validity, not a null check, tells whether the
// wait is still on.
bool SuperKey::stopLongPressTimer() {
    if (!m_timer || !m_timer->isValid()) return false;
    m_timer->invalidate();
    return true;
}

void SuperKey::touchesBegan(const platform::TouchList& touches, const platform::Event& event) {
    if (!accepts()) return;
    auto press = pressDelegate();
    if (press && keyboardHasAnimation)
        press->setAnimationKeyValue(std::static_pointer_cast<SuperKey>(shared_from_this()));
    platform::View::touchesBegan(touches, event);
    auto gesture = gestureDelegate_.lock();
    // Sampled once at the start: a touch that begins while a gesture is under way takes no token,
    // starts no timer, and is ignored again in endClickKeyPad.
    preGestureMode = gesture ? gesture->preGesturePadState() : false;
    isGestureMode = false;
    if (preGestureMode) return;
    // A further touch on the key that already holds the token does not broadcast again, but it
    // does restart the long-press wait.
    if (clickable) takeToken();
    img_bg = img_bg_selected;
    startLongPressTimer(true);
    setNeedsDisplay();
}

void SuperKey::touchesMoved(const platform::TouchList& touches, const platform::Event& event) {
    if (accepts()) {
        auto gesture = gestureDelegate_.lock();
        isGestureMode = gesture ? gesture->isGestureMode() : false;
        // A press that turns into a gesture gives the token back at once. isGestureMode stays set,
        // so lifting the finger does not count as a press.
        if (isGestureMode) {
            if (auto press = pressDelegate(); press && keyboardHasAnimation) press->stopPressViewAnimation();
            backNormalKeyPad();
            setNeedsDisplay();
        }
    }
    platform::View::touchesMoved(touches, event);
}

void SuperKey::touchesEnded(const platform::TouchList& touches, const platform::Event& event) {
    if (!accepts()) return;
    platform::View::touchesEnded(touches, event);
    endClickKeyPad();
}

void SuperKey::touchesCancelled(const platform::TouchList& touches, const platform::Event& event) {
    if (!accepts()) return;
    platform::View::touchesCancelled(touches, event);
    backNormalKeyPad();
    setNeedsDisplay();
}

void SuperKey::endClickKeyPad() {
    if (isGestureMode || preGestureMode) return;
    // A finger lifted after 0.3 s finds the timer waiting, so doWhenPress runs. After 0.8 s the
    // timer has fired and have_done_longclick is set, so the press is skipped.
    if (stopLongPressTimer()) have_done_longclick = false;
    if (!have_done_longclick) doWhenPress();
    // Comes after the press because it clears have_done_longclick, tested just above, and frees
    // the token for the other keys.
    backNormalKeyPad();
    setNeedsDisplay();
}

void SuperKey::backNormalKeyPad() {
    img_bg = img_bg_normal;
    platform::NotificationCenter::defaultCenter().post(N_CLICK_TOKEN_IDLE);
    being_click = false;
    have_done_longclick = false;
}

// A value the style lacks keeps its earlier setting. The highlighted text colour is looked up only
// when the style has a normal one.
void SuperKey::readPadKeySkin(const std::string& style) {
    auto& skin = ZVDialerResourceManager::sharedManager();
    if (auto dict = skin.getPropertyDicByStyle(style)) {
        auto text = [&](const char* key) -> std::optional<std::string> {
            return ZVDialerResourceManager::styleString(*dict, key);
        };
        if (auto image = text("backgroundImage_ht")) img_bg_selected = skin.getCachedImageByName(*image);
        if (auto color = text("textColor")) {
            textColor_ = skin.getUIColorFromNumberString(*color);
            textColor_ht_ = skin.getUIColorFromNumberString(text("textColor_ht"));
        }
        if (auto color = text("minorTextColor")) minorTextColor_ = skin.getUIColorFromNumberString(*color);
    }
    keyboardHasAnimation = skin.getResourceNameByStyle("keyboardHasAnimation").boolValue();
}

bool SuperKey::selfSkinChange(const std::string& style) {
    readPadKeySkin(style);
    setNeedsDisplay();
    return true;
}

void SuperKey::drawBackground(const platform::Rect& rect) {
    if (keyboardHasAnimation || !img_bg) return;
    auto* ctx = platform::GraphicsContext::current();
    const auto size = img_bg->size();
    if (!ctx || size.height <= 0) return;
    // The picture fills the height and keeps its proportions: a 60 by 40 image in a 100 by 50
    // rectangle becomes 75 wide and starts at 12.5. The extra 15 for isA matches the left inset
    // SpecialKey has already taken off the width.
    double w = isMaxWidth ? rect.size.width : rect.size.height * size.width / size.height;
    double x = (rect.size.width - w) / 2 + (isA ? 15 : 0);
    ctx->drawImage(*img_bg, {x, rect.origin.y + 1, w, rect.size.height});
}

void SuperKey::drawRect(const platform::Rect& rect) { drawBackground(rect); }
