#pragma once
// The page after every free call: a coloured header band sliding in from above, an
// optional error-code caption, an optional middle block and the action block at the
// bottom. It closes itself 10 seconds after it loaded (also while read), when the
// application goes to the background, or when an action closes it; closing runs once,
// ends the after-call advertisement and starts the share-bonus check. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "app/calling/ui/hangup/HangupModelGenerators.h"
#include "app/calling/HangupModels.h"
#include "platform/ui/NavigationController.h"
#include "app/uikit/pages/FennickViewController.h"

namespace platform {
class Label;
class Timer;
class View;
}  // namespace platform
class HangupActionView;
class HangupHeaderView;
class HangupMiddleView;

class HangupController : public FennickViewController,
                         public ModelChangeDelegate,
                         public platform::NavigationControllerDelegate {
public:
    // Made with the call record; the content is chosen at once.
    static std::shared_ptr<HangupController> initWithHanupModel(const HangupModel& model);
    HangupController() : FennickViewController(PageView::Own) {}
    ~HangupController() override;
    std::string className() const override { return "HangupController"; }

    void loadView() override;
    void viewDidLoad() override;

    // The one way out: runs once; pops the page when it is on top, else removes it.
    void close(bool animated);
    void close() override { close(false); }
    void closeAnimate() override { close(true); }
    void stopAutoClose() override { stopTimer(); }
    void stopTimer();

    std::shared_ptr<platform::TransitionAnimator> animationControllerForOperation(
        platform::NavigationController&, platform::NavigationOperation operation, platform::ViewController& from,
        platform::ViewController& to) override;
    // A gradient of the colour under the view's content, as large as the view.
    static void addLinearGradientToView(platform::View& view, const platform::Color& color);

    const std::shared_ptr<HangupViewModelGenerator>& modelGenerator() const { return modelGenerator_; }
    const std::shared_ptr<HangupActionView>& actionView() const { return actionView_; }
    const std::shared_ptr<HangupHeaderView>& headerView() const { return headerView_; }
    const std::shared_ptr<HangupMiddleView>& middleView() const { return middleView_; }
    const std::shared_ptr<platform::Label>& errorCodeLabel() const { return errorCodeLabel_; }
    const std::shared_ptr<platform::View>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<platform::View>& bottomCover() const { return bottomCover_; }
    bool isClosed() const { return closed_; }
    bool isAutoCloseRunning() const { return timer_ != nullptr; }

    static constexpr double kAutoCloseSeconds = 10;
    static constexpr double kHeaderSlideSeconds = 0.5;

private:
    std::shared_ptr<HangupViewModelGenerator> modelGenerator_;
    std::shared_ptr<HangupActionView> actionView_;
    std::shared_ptr<HangupHeaderView> headerView_;
    std::shared_ptr<HangupMiddleView> middleView_;
    std::shared_ptr<platform::Label> errorCodeLabel_;
    std::shared_ptr<platform::View> backgroundView_;
    std::shared_ptr<platform::View> bottomCover_;
    std::shared_ptr<platform::Timer> timer_;
    bool closed_ = false;
};
