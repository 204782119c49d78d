#pragma once
// The filter drawer's mechanism: it carries the filter button in the header bar, pushes the
// root page to the right and slides the drawer content (kept in the first window) in from
// the left; a half-transparent cover over the strip of the pushed page that stays visible
// closes it on touch-down. Opening posts N_ONCLICK_FILTER_BEGINS, closing
// N_RESTORE_FILTER_ENDS; both take 0.2 s. Resigning active or a status-bar frame change
// closes it at once. Main thread.
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class Button;
class Control;
}  // namespace platform

inline constexpr const char* N_RESTORE_FILTER_ENDS = "N_RESTORE_FILTER_ENDS";

class PushRightView : public platform::View {
public:
    static constexpr double kAnimationSeconds = 0.2;

    using platform::View::View;
    ~PushRightView() override;
    std::string className() const override { return "PushRightView"; }

    static std::shared_ptr<PushRightView> initWithButtonMovableViewBelowViewRemainingWidth(
        const std::shared_ptr<platform::Button>& button, const std::shared_ptr<platform::View>& movableView,
        const std::shared_ptr<platform::View>& belowView, double remainingWidth);

    void moveToRight();
    void restoreViewLocation();
    void restoreViewLocationWithoutAnimation();
    void viewRestoreFrame();

    const std::shared_ptr<platform::Button>& actionControl() const { return actionControl_; }
    std::shared_ptr<platform::View> movableView() const { return movableView_.lock(); }
    const std::shared_ptr<platform::View>& belowView() const { return belowView_; }
    const std::shared_ptr<platform::Control>& coverView() const { return coverView_; }
    double moveStep() const { return moveStep_; }
    const platform::Rect& originalBelowViewFrame() const { return originalBelowViewFrame_; }

private:
    void closingSteps();
    void recomputeBelowFrame();

    std::shared_ptr<platform::Button> actionControl_;
    // The root page's view, which outlives the drawer.
    std::weak_ptr<platform::View> movableView_;
    std::shared_ptr<platform::View> belowView_;
    std::shared_ptr<platform::Control> coverView_;
    double moveStep_ = 0;
    bool isStatusBarNeedChange = false;
    platform::Rect originalMovableViewFrame_;
    platform::Rect originalBelowViewFrame_;
};
