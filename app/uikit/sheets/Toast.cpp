/*
 * Builds, places, shows and dismisses toasts. makeToast has viewForMessage size a box through
 * sizeForString and hands it to showToast, which centres it, fades it in and starts the dismissal
 * timer once the fade has finished. The toast then leaves through hideToast, reached either from
 * toastTimerDidFinish or from handleToastTapped. The ToastView itself carries the state these
 * share: its timer id, where 0 means none, and its tap callback.
 */
#include "app/uikit/sheets/Toast.h"

#include <cmath>

#include "app/uikit/ScreenMetrics.h"
#include "platform/dispatch/SequenceChecker.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Animator.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIScheduler.h"

using platform::Point;
using platform::Size;

namespace Toast {

namespace {
bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return platform::text::toLowerAscii(a) == platform::text::toLowerAscii(b);
}
}  // namespace

// Measures text at the constrained width and limits the height in one of two ways by system
// version. Above 6 the measured height is cut at the constraint, so 454.4 points become 455 after
// rounding up; older systems limit the line count instead.
Size sizeForString(const std::string& text, const platform::Font& font, Size constrained,
                   platform::LineBreakMode mode) {
    auto& tm = platform::TextMeasurer::shared();
    if (systemMajorVersion() >= 7) {
        // The bounding rectangle from the line-fragment origin, rounded up.
        Size s = tm.sizeOfText(text, font, constrained.width, mode);
        return {std::ceil(s.width), std::ceil(std::min(s.height, constrained.height))};
    }
    // Older systems: whole lines that fit the height.
    double line = font.lineHeight();
    // A height of 100 with an 18-point line gives 5 lines. At least one line is asked for even
    // when the height is smaller than a line, and the test on line avoids dividing by zero.
    int lines = line > 0 ? std::max(1, int(std::floor(constrained.height / line))) : 0;
    Size s = tm.sizeOfText(text, font, constrained.width, mode, lines);
    return {std::ceil(s.width), std::ceil(s.height)};
}

// Lays out the label first and derives the box from it. The 80% limit applies to the text, and the
// padding comes on top: in a 320-point host the text may be 256 wide and the box 286. An empty
// string still counts as a message and gets a box.
std::shared_ptr<ToastView> viewForMessage(const platform::View& host, const std::optional<std::string>& message) {
    if (!message) return nullptr;
    auto box = std::make_shared<ToastView>(platform::Rect{});
    box->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin | platform::Autoresizing::FlexibleRightMargin |
                             platform::Autoresizing::FlexibleTopMargin | platform::Autoresizing::FlexibleBottomMargin);
    box->setCornerRadius(8);
    box->setBackgroundColor(platform::Color::blackColor().withAlpha(0.6));
    box->setShadowColor(platform::Color::blackColor());
    box->setShadowOpacity(0.4);
    box->setShadowRadius(4);
    box->setShadowOffset({0, 1});

    auto label = std::make_shared<platform::Label>();
    label->setNumberOfLines(0);
    label->setFont(platform::Font::systemFont(15));
    label->setLineBreakMode(platform::LineBreakMode::WordWrap);
    label->setTextColor(platform::Color::whiteColor());
    label->setBackgroundColor(platform::Color::clearColor());
    label->setText(*message);
    // The host needs its final bounds by now, because the box is not measured again later.
    Size hostSize = host.bounds().size;
    Size max{hostSize.width * kMaxWidthFraction, hostSize.height * kMaxHeightFraction};
    Size s = sizeForString(*message, label->font(), max, label->lineBreakMode());
    label->setFrame({kHorizontalPadding, kVerticalPadding, s.width, s.height});
    box->setFrame({0, 0, s.width + 2 * kHorizontalPadding, s.height + 2 * kVerticalPadding});
    box->addSubview(label);
    return box;
}

// Returns the centre, in the host's coordinates, so the toast must already have its size. A
// 40-point toast in a 568-point host gets y = 35 at the top and 533 at the bottom, 15 points from
// the edge. A given point is returned as it is, without being kept inside the host.
Point centerPointForPosition(const platform::View& host, const ToastPosition& position, const platform::View& toast) {
    Size b = host.bounds().size;
    double t = toast.frame().size.height;
    Point bottom{b.width / 2, b.height - t / 2 - 15};
    if (auto* text = std::get_if<std::string>(&position)) {
        if (equalsIgnoringCase(*text, ToastPositionTop)) return {b.width / 2, t / 2 + 15};
        // The toast's lower edge ends up 75 points above the dial pad.
        if (equalsIgnoringCase(*text, ToastPositionUpKeyboard))
            return {b.width / 2, b.height - dialPadHeight() - 50 - 25 - t / 2};
        if (equalsIgnoringCase(*text, ToastPositionCenter)) return {b.width / 2, b.height / 2};
        return bottom;
    }
    if (auto* p = std::get_if<Point>(&position)) return *p;
    return bottom;
}

void makeToast(platform::View& host, const std::optional<std::string>& message) {
    makeToast(host, message, kDefaultDuration, std::monostate{});
}

void makeToast(platform::View& host, const std::optional<std::string>& message, double duration,
               const ToastPosition& position) {
    auto toast = viewForMessage(host, message);
    if (toast) showToast(host, toast, duration, position);
}

void showToast(platform::View& host, const std::shared_ptr<ToastView>& toast, double duration,
               const ToastPosition& position) {
    showToast(host, toast, duration, position, nullptr);
}

// The duration counts from the end of the fade-in, since the timer is scheduled in the animation's
// completion. The callback is stored there too, so a tap during the fade-in closes the toast
// without running it.
void showToast(platform::View& host, const std::shared_ptr<ToastView>& toast, double duration,
               const ToastPosition& position, std::function<void()> tapCallback) {
    platform::checkOnMainThread("showToast");
    if (!toast) return;
    toast->setCenter(centerPointForPosition(host, position, *toast));
    toast->setAlpha(0);
    // The toast owns its recognizer, so the handler must not own the toast in return.
    std::weak_ptr<ToastView> weak = toast;
    auto tap = std::make_shared<platform::TapGestureRecognizer>([weak](platform::GestureRecognizer&) {
        if (auto t = weak.lock()) handleToastTapped(t);
    });
    toast->addGestureRecognizer(tap);
    toast->setUserInteractionEnabled(true);
    toast->setExclusiveTouch(true);
    host.addSubview(toast);
    platform::View::animateWithDuration(
        kFadeDuration, 0, platform::AnimationOption::CurveEaseOut | platform::AnimationOption::AllowUserInteraction,
        [toast] { toast->setAlpha(1); },
        [toast, duration, callback = std::move(tapCallback)](bool) {
            // The timer holds the toast until it fires.
            int timer = platform::UIScheduler::shared().schedule(duration, [toast] { toastTimerDidFinish(toast); });
            toast->setTimer(timer);
            toast->setTapCallback(callback);
        });
}

// Starts from the opacity on screen, so a tap halfway through the fade-in does not make the box
// jump. The toast stays in its host until the fade-out completes.
void hideToast(const std::shared_ptr<ToastView>& toast) {
    if (!toast) return;
    platform::View::animateWithDuration(
        kFadeDuration, 0, platform::AnimationOption::CurveEaseIn | platform::AnimationOption::BeginFromCurrentState,
        [toast] { toast->setAlpha(0); }, [toast](bool) { toast->removeFromSuperview(); });
}

void toastTimerDidFinish(const std::shared_ptr<ToastView>& toast) {
    // A tap during the fade-in finds no timer to cancel; the one scheduled afterwards still fires
    // and ends here, as the toast has left its host.
    if (!toast || !toast->superview()) return;  // tapped away already
    toast->setTimer(0);
    hideToast(toast);
}

// Needs a non-null toast. The callback runs before the fade-out starts, while the timer is already
// cleared.
void handleToastTapped(const std::shared_ptr<ToastView>& toast) {
    if (toast->timer()) platform::UIScheduler::shared().cancel(toast->timer());
    toast->setTimer(0);
    if (auto cb = toast->tapCallback()) cb();
    hideToast(toast);
}

}  // namespace Toast
