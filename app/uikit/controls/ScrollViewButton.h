#pragma once
// A button inside a scrolling list: shows highlightColor while pressed, drops it when the
// finger moves more than 50 points above or below it, and keeps it after the touch ends
// until the owner calls clearHighlightState. N_SCROLL_ENABLE with KEY_SCROLL false stops
// a new touch from highlighting (a move still does) until one with true comes.
#include <optional>
#include <string>

#include "platform/ui/Button.h"

namespace platform {
struct Notification;
}

inline constexpr const char* N_SCROLL_ENABLE = "N_SCROLL_ENABLE";
inline constexpr const char* KEY_SCROLL = "KEY_SCROLL";

class ScrollViewButton : public platform::Button {
public:
    static constexpr double kMoveSlop = 50;
    static constexpr double kClearDuration = 0.5;

    explicit ScrollViewButton(const platform::Rect& frame);
    ~ScrollViewButton() override;
    std::string className() const override { return "ScrollViewButton"; }

    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;

    // Fades the background to clear.
    void clearHighlightState();
    void enableBegin(const platform::Notification& notification);

    bool beginEnabled() const { return beginEnabled_; }
    std::optional<platform::Color> highlightColor() const { return highlightColor_; }
    void setHighlightColor(std::optional<platform::Color> c) { highlightColor_ = c; }

private:
    bool beginEnabled_ = true;
    std::optional<platform::Color> highlightColor_;
};
