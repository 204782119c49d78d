#pragma once
// An on/off switch: a tap flips it and sends ValueChanged; setOn from code sends nothing.
#include "platform/ui/Control.h"

namespace platform {

class Switch : public Control {
public:
    static constexpr double kWidth = 51, kHeight = 31;
    Switch();
    // The switch keeps its own size; only the origin of the frame counts.
    explicit Switch(const Rect& frame);
    std::string className() const override { return "Switch"; }
    std::string describeContent() const override { return on_ ? "on" : "off"; }

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    Color onTintColor() const { return onTint_; }
    void setOnTintColor(const Color& c) {
        onTint_ = c;
        setNeedsDisplay();
    }
    Color thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(const Color& c) {
        thumbTint_ = c;
        setNeedsDisplay();
    }

    void endTrackingWithTouch(const Touch* touch, const Event* event) override;
    void drawRect(const Rect& rect) override;
    Size sizeThatFits(Size) const override { return {kWidth, kHeight}; }

private:
    bool on_ = false;
    Color onTint_ = Color::rgba(0.3, 0.85, 0.39), thumbTint_ = Color::whiteColor();
};

}  // namespace platform
