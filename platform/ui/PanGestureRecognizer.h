#pragma once
#include <string>

#include "platform/ui/GestureRecognizer.h"

namespace platform {

// A finger dragged more than a few points; translation and velocity in any view.
class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::string className() const override { return "PanGestureRecognizer"; }
    size_t minimumNumberOfTouches = 1;
    size_t maximumNumberOfTouches = 1000;
    static constexpr double kHysteresis = 10;

    Point translationInView(const View* view) const;
    void setTranslationInView(Point translation, const View* view);
    Point velocityInView(const View* view) const;  // points per second

protected:
    void touchesBegan(const TouchList&, const Event&) override;
    void touchesMoved(const TouchList&, const Event&) override;
    void touchesEnded(const TouchList&, const Event&) override;
    void touchesCancelled(const TouchList&, const Event&) override;
    void reset() override;

private:
    Point start_, current_, previous_;  // window coordinates
    double time_ = 0, previousTime_ = 0;
    Point velocity_;
};

}  // namespace platform
