/*
 * Collects the points of a touch, decides when the drag counts as a drawing, paints it and has it
 * recognised on lift. Two copies of the points are kept: stroke_ feeds the recognizer and is
 * emptied at the end of each touch, while currentPath_ feeds drawRect and survives a miss.
 * isGestureMode_ ties the phases together: touchesMoved sets it, touchesEnded acts on it and
 * exitGestureMode clears it. After a miss the layer waits in that mode until the bar's exit post,
 * the next touch or the page's appearance ends it.
 */
#include "app/gesture/ui/pad/PhonePadGestureView.h"

#include <cmath>
#include <cstdio>

#include "app/gesture/GestureClient.h"
#include "app/gesture/GestureModel.h"
#include "app/gesture/GestureNotifications.h"
#include "app/gesture/GestureRecognizer.h"
#include "app/gesture/GestureUtility.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Touch.h"

using platform::NotificationCenter;

namespace {

GesturePoint toGesturePoint(platform::Point p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

}  // namespace

// The switch is read once here and then followed through N_GESTURE_SETTING_CHNAGE, so a layer that
// is already built obeys a later change.
PhonePadGestureView::PhonePadGestureView(const platform::Rect& frame)
    : platform::View(frame), gestureModel_(GestureModel::getShareInstance()) {
    setBackgroundColor(platform::Color::clearColor());
    setOpaque(false);
    isEnableRecognizer_ = gestureModel_->isOpenSwitchGesture();
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(this, N_DAILER_WILL_APPEAR, nullptr,
                       [this](const platform::Notification&) { refreshGesture(); });
    center.addObserver(this, N_UN_RECOGNIZER_EXIT_BAR, nullptr,
                       [this](const platform::Notification&) { exitGestureMode(); });
    center.addObserver(this, N_GESTURE_SETTING_CHNAGE, nullptr,
                       [this](const platform::Notification& n) { settingChanged(n.userInfo.boolValue()); });
}

// The observers above hold a raw this and must not outlive the layer.
PhonePadGestureView::~PhonePadGestureView() { NotificationCenter::defaultCenter().removeObserver(this); }

// The limit itself matches: 0.45f widened to double is about 0.44999999, just under 0.45. The
// finite test also turns away −∞, which the comparison alone would let through.
bool PhonePadGestureView::isRecognised(float score) {
    // A score that is not a number, or +∞, counts as above.
    const double s = score;
    return std::isfinite(s) && s <= kMatchThreshold;
}

// Both copies are emptied together, so that the line on screen and the recognised stroke begin at
// the same point.
void PhonePadGestureView::startStroke() {
    currentPath_.clear();
    stroke_.removeAllPoints();
}

void PhonePadGestureView::exitGestureMode() {
    // Makes repeated calls harmless: the bar's exit post and touchesBegan may both ask for the
    // same exit. Points of a touch that never became a gesture are left for the next startStroke.
    if (!isGestureMode_) return;
    setBackgroundColor(platform::Color::clearColor());
    startStroke();
    isGestureMode_ = false;
    setNeedsDisplay();
}

void PhonePadGestureView::touchesBegan(const platform::TouchList& touches, const platform::Event&) {
    auto& center = NotificationCenter::defaultCenter();
    if (!isEnableRecognizer_ || touches.empty()) {
        center.post(N_KEYBOARD_USED);
        return;
    }
    // Must be read before the exit below resets the flag. After a miss the first tap reports true,
    // the one after it false.
    isPreGestureMode_ = isGestureMode_;
    if (isGestureMode_) {
        // A missed stroke is still up: the bar hides and, through its exit post, the
        // stroke goes; without a bar the stroke goes here.
        center.post(N_GESTURE_HIDE_UNREGN_BAR);
        exitGestureMode();
    } else {
        startStroke();
    }
    const auto& touch = touches.front();
    const platform::Point here = touch->locationInView(this);
    stroke_.addPointToStroike(toGesturePoint(here));
    auto received = touch->view();
    // Measured in the view that received the touch, or in the layer if there is none. touchesMoved
    // measures the same way, so the difference is the finger's travel.
    startPoint_ = touch->locationInView(received ? received.get() : this);
    currentPath_.push_back(toGesturePoint(here));
    center.post(N_KEYBOARD_USED);
}

void PhonePadGestureView::touchesMoved(const platform::TouchList& touches, const platform::Event&) {
    if (!isEnableRecognizer_ || touches.empty()) return;
    const auto& touch = touches.front();
    const platform::Point here = touch->locationInView(this);
    // Points are stored from the first move, before any limit is passed, so the recognised stroke
    // also has its beginning.
    stroke_.addPointToStroike(toGesturePoint(here));
    currentPath_.push_back(toGesturePoint(here));
    auto received = touch->view();
    const platform::Point there = touch->locationInView(received ? received.get() : this);
    const double dx = there.x - startPoint_.x, dy = there.y - startPoint_.y;
    // One axis is enough and the limits are strict: 107 sideways is not yet a gesture, 108 is.
    // Once set, the mode stays even if the finger returns to its start.
    if (dx > kSidewaysLimit || dx < -kSidewaysLimit || dy > kUpDownLimit || dy < -kUpDownLimit) {
        if (!isGestureMode_) {
            auto background = ZVDialerResourceManager::styleString(skinStyle_Dic_, "backgroundColor");
            setBackgroundColor(ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(background));
        }
        isGestureMode_ = true;
    }
    if (isGestureMode_) setNeedsDisplay();
}

void PhonePadGestureView::touchesEnded(const platform::TouchList&, const platform::Event&) {
    auto& center = NotificationCenter::defaultCenter();
    if (!isEnableRecognizer_) {
        center.post(N_KEYBOARD_NOT_USED);
        return;
    }
    if (isGestureMode_) {
        std::string barName;
        isEndSignalUnRecoginer_ = false;
        auto input = Gesture::initWithGesture("input");
        // The input holds its own Strokie, because stroke_ is emptied below and filled again by
        // the next touch.
        auto stroke = std::make_shared<Strokie>(stroke_);
        input->addStrokieToGesture(stroke);
        const GesturesResults result = gestureModel_->mGestureRecognier()->recognizerGesture(input);
        const std::string name = result.name.value_or("");
        // The longest finite float takes 39 digits, a point and 6 decimals; with sign and
        // terminator that is 48 characters, so 64 suffice.
        char score[64];
        std::snprintf(score, sizeof score, "%f", static_cast<double>(result.score));
        caption_ = name + "," + score;
        // A good score without a name is still a miss.
        if (isRecognised(result.score) && result.name) {
            // The delegate is told before the exit, so isGestureMode() still answers true during
            // the call.
            if (auto d = delegate_.lock()) d->onWillChangeGestureRecginzer(name);
            exitGestureMode();
        } else {
            // Nothing to act on: a first-row gesture over an empty list is not offered.
            if (!(GestureUtility::getGestureItemType(name) == 0 &&
                  platform::Client<GestureClient>::get().isResultListEmpty()))
                barName = name;
            isEndSignalUnRecoginer_ = true;
            // The points go to the model before the post, so whoever answers it can read them, and
            // before stroke_ is emptied below.
            gestureModel_->setPointArray(stroke_.pointsArray());
            center.post(N_GESTURE_UN_RECOGNIZER, nullptr, platform::Value(barName));
        }
        stroke_.removeAllPoints();
    } else {
        // An ordinary key press: its points are dropped and no recognition is run.
        stroke_.removeAllPoints();
    }
    center.post(N_KEYBOARD_NOT_USED);
}

void PhonePadGestureView::touchesCancelled(const platform::TouchList&, const platform::Event&) {
    if (isEnableRecognizer_) exitGestureMode();
}

void PhonePadGestureView::drawRect(const platform::Rect&) {
    // After a miss the mode is still on and currentPath_ is still filled, so a redraw keeps
    // showing the stroke.
    if (!isGestureMode_ || !isEnableRecognizer_ || currentPath_.empty()) return;
    auto* ctx = platform::GraphicsContext::current();
    if (!ctx) return;
    ctx->setLineWidth(kLineWidth);
    ctx->setStrokeColor(gestureColor_);
    ctx->beginPath();
    ctx->moveTo(currentPath_.front().x, currentPath_.front().y);
    for (size_t i = 1; i < currentPath_.size(); ++i) ctx->lineTo(currentPath_[i].x, currentPath_[i].y);
    ctx->drawPath(platform::PathDrawingMode::Stroke);
}

bool PhonePadGestureView::selfSkinChange(const std::string& style) {
    auto& skin = ZVDialerResourceManager::sharedManager();
    // The dictionary is kept because touchesMoved looks up the background colour only when a drag
    // becomes a gesture.
    skinStyle_Dic_ = skin.getPropertyDicByStyle(style).value_or(platform::Value::Dictionary{});
    gestureColor_ =
        skin.getUIColorFromNumberString(ZVDialerResourceManager::styleString(skinStyle_Dic_, "gestureColor"));
    return false;
}
