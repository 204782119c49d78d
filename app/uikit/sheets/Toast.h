#pragma once
// Toasts over any view: a rounded dark box with white text that fades in, stays a while
// and fades out; a tap closes it at once. Positions are "top", "center", "bottom",
// "UpKeyboard" (compared without regard to case; any other text means the bottom) or a
// point. Nothing is queued: toasts shown one after another overlap. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/ui/Geometry.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/View.h"

inline constexpr const char* ToastPositionTop = "top";
inline constexpr const char* ToastPositionCenter = "center";
inline constexpr const char* ToastPositionBottom = "bottom";
inline constexpr const char* ToastPositionUpKeyboard = "UpKeyboard";

// A position: nothing (the bottom), a position text, or a point to centre on.
using ToastPosition = std::variant<std::monostate, std::string, platform::Point>;

// The toast's box; it carries its dismissal timer and tap callback.
class ToastView : public platform::View {
public:
    using View::View;
    std::string className() const override { return "ToastView"; }
    int timer() const { return timer_; }
    void setTimer(int t) { timer_ = t; }
    const std::function<void()>& tapCallback() const { return callback_; }
    void setTapCallback(std::function<void()> c) { callback_ = std::move(c); }

private:
    int timer_ = 0;
    std::function<void()> callback_;
};

namespace Toast {

constexpr double kDefaultDuration = 3.0;
constexpr double kFadeDuration = 0.2;
constexpr double kHorizontalPadding = 15, kVerticalPadding = 15;
constexpr double kMaxWidthFraction = 0.8, kMaxHeightFraction = 0.8;

// For 3 seconds at the bottom.
void makeToast(platform::View& host, const std::optional<std::string>& message);
void makeToast(platform::View& host, const std::optional<std::string>& message, double duration,
               const ToastPosition& position);
void showToast(platform::View& host, const std::shared_ptr<ToastView>& toast, double duration,
               const ToastPosition& position);
void showToast(platform::View& host, const std::shared_ptr<ToastView>& toast, double duration,
               const ToastPosition& position, std::function<void()> tapCallback);
void hideToast(const std::shared_ptr<ToastView>& toast);
// The dismissal timer's end: hides the toast unless it has gone already.
void toastTimerDidFinish(const std::shared_ptr<ToastView>& toast);
// The toast's tap: stops its timer, runs its callback, hides it.
void handleToastTapped(const std::shared_ptr<ToastView>& toast);

platform::Point centerPointForPosition(const platform::View& host, const ToastPosition& position,
                                       const platform::View& toast);
// A text's size within the constraint, each side rounded up to a whole point.
platform::Size sizeForString(const std::string& text, const platform::Font& font, platform::Size constrainedSize,
                             platform::LineBreakMode mode);
// The box for a message sized against the host; nullptr without a message.
std::shared_ptr<ToastView> viewForMessage(const platform::View& host, const std::optional<std::string>& message);

}  // namespace Toast
