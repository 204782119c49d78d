/*
 * Colours a button's background as a finger presses and moves, and leaves the colour in place
 * until it is cleared on request. A notification observed for the button's whole life sets the
 * flag that touchesBegan checks. The touch handlers also hand every touch to the base button, so
 * its own tracking goes on whatever the colour does.
 */
#include "app/uikit/controls/ScrollViewButton.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Touch.h"

ScrollViewButton::ScrollViewButton(const platform::Rect& frame) : platform::Button(frame) {
    // Removed in the destructor; notifications come on the main thread, as the button lives.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, N_SCROLL_ENABLE, nullptr, [this](const platform::Notification& n) { enableBegin(n); });
}

ScrollViewButton::~ScrollViewButton() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void ScrollViewButton::enableBegin(const platform::Notification& notification) {
    // A missing entry reads as false.
    const auto& info = notification.userInfo;
    // Lowered before the payload is looked at, so a notification without a dictionary also turns
    // highlighting at touch-down off.
    beginEnabled_ = false;
    if (!info.isDictionary()) return;
    auto it = info.dictionaryValue().find(KEY_SCROLL);
    beginEnabled_ = it != info.dictionaryValue().end() && it->second.boolValue();
}

void ScrollViewButton::touchesBegan(const platform::TouchList& touches, const platform::Event& event) {
    if (beginEnabled_) setBackgroundColor(highlightColor_);
    platform::Button::touchesBegan(touches, event);
}

void ScrollViewButton::touchesMoved(const platform::TouchList& touches, const platform::Event& event) {
    if (!touches.empty()) {
        double y = touches.front()->locationInView(this).y;
        // For a button 44 high, y from -50 to 94 keeps the highlight and 95 clears it. Each move
        // is judged anew, so a finger that comes back colours the button again.
        double h = bounds().size.height;
        // Only the vertical position counts.
        if (y >= -kMoveSlop && y <= h + kMoveSlop)
            setBackgroundColor(highlightColor_);
        else
            setBackgroundColor(platform::Color::clearColor());
    }
    platform::Button::touchesMoved(touches, event);
}

void ScrollViewButton::touchesEnded(const platform::TouchList& touches, const platform::Event& event) {
    platform::Button::touchesEnded(touches, event);
}

void ScrollViewButton::clearHighlightState() {
    platform::View::animateWithDuration(kClearDuration, [this] { setBackgroundColor(platform::Color::clearColor()); });
}
