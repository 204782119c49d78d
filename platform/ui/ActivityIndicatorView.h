/*
 * Declares a view whose style is fixed at construction and sets its natural size and first colour.
 * Starting and stopping control both the rotation and the hidden state, while the colour can be
 * changed at any time on the main thread.
 */
#pragma once
// A spinner: turns while animating, hidden when stopped if hidesWhenStopped.
#include "platform/ui/View.h"

namespace platform {

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

class ActivityIndicatorView : public View {
public:
    explicit ActivityIndicatorView(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);
    std::string className() const override { return "ActivityIndicatorView"; }
    std::string describeContent() const override { return animating_ ? "animating" : ""; }

    ActivityIndicatorStyle style() const { return style_; }
    // 37 points for the large style, else 20.
    Size sizeThatFits(Size) const override;
    Color color() const { return color_; }
    // The colour is read only while drawing, so a repaint has to be requested for it to show.
    void setColor(const Color& c) {
        color_ = c;
        setNeedsDisplay();
    }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool h);
    bool isAnimating() const { return animating_; }
    void startAnimating();
    void stopAnimating();
    void drawRect(const Rect& rect) override;

private:
    ActivityIndicatorStyle style_;
    Color color_;
    // The constructor hides the view to agree with these defaults, so a change to either has to be
    // matched there.
    bool hidesWhenStopped_ = true, animating_ = false;
};

}  // namespace platform
