#pragma once
// A bar filled to the progress (0 to 1) in the progress tint over the track tint.
#include "platform/ui/View.h"

namespace platform {

class ProgressView : public View {
public:
    using View::View;
    std::string className() const override { return "ProgressView"; }
    std::string describeContent() const override;
    double progress() const { return progress_; }
    // Clamped to 0..1; animated moves over 0.25 s.
    void setProgress(double p, bool animated = false);
    Color progressTintColor() const { return tint_; }
    void setProgressTintColor(const Color& c) {
        tint_ = c;
        setNeedsDisplay();
    }
    Color trackTintColor() const { return track_; }
    void setTrackTintColor(const Color& c) {
        track_ = c;
        setNeedsDisplay();
    }
    void drawRect(const Rect& rect) override;

private:
    double progress_ = 0;
    Color tint_ = Color::rgba(0, 0.48, 1), track_ = Color::white(0.72);
};

}  // namespace platform
