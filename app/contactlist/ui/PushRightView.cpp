/*
 * Slides the page at movableView_ sideways to uncover belowView_, and back again. The factory
 * parks belowView_ hidden at x = -moveStep_, builds the cover without showing it and subscribes to
 * two application notifications. moveToRight then reveals and animates, adding the cover when the
 * slide ends. Both ways of closing run closingSteps first and viewRestoreFrame after it, inside an
 * animation or directly, and hide belowView_ last. The drawer's y and height are refreshed at each
 * opening and closing.
 */
#include "app/contactlist/ui/PushRightView.h"

#include "app/contactlist/ui/AllViewController.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Window.h"

namespace {

// The window of the root page (a launch hint's window may come first), else the first.
std::shared_ptr<platform::Window> drawerWindow(const std::shared_ptr<platform::View>& movable) {
    // The page's own window wins; the key window and then the first window serve only when the
    // page is gone or not in a window. The result is null when there are no windows.
    if (auto w = movable ? movable->window() : nullptr) return w;
    if (auto key = platform::Application::sharedApplication().keyWindow()) return key;
    const auto windows = platform::Application::sharedApplication().windows();
    return windows.empty() ? nullptr : windows.front();
}

// "1" in the skin gives the dark-text style, anything else light text.
platform::StatusBarStyle styleFromSkin(const char* name) {
    const auto v = ZVDialerResourceManager::sharedManager().getResourceNameByStyle(name);
    return v.isString() && v.stringValue() == "1" ? platform::StatusBarStyle::Default
                                                  : platform::StatusBarStyle::LightContent;
}

}  // namespace

std::shared_ptr<PushRightView> PushRightView::initWithButtonMovableViewBelowViewRemainingWidth(
    const std::shared_ptr<platform::Button>& button, const std::shared_ptr<platform::View>& movableView,
    const std::shared_ptr<platform::View>& belowView, double remainingWidth) {
    // The button (made below the status bar) keeps its place on screen; inside this view it
    // sits at the top, so that it lies within the view's bounds and takes its touches.
    const auto b = button->frame();
    auto view = std::make_shared<PushRightView>(platform::Rect{0, b.origin.y, b.size.width, b.size.height});
    button->setFrame({b.origin.x, 0, b.size.width, b.size.height});
    view->actionControl_ = button;
    view->movableView_ = movableView;
    view->belowView_ = belowView;
    view->addSubview(button);
    view->originalMovableViewFrame_ = movableView ? movableView->frame() : platform::Rect{};
    view->originalBelowViewFrame_ = belowView->frame();
    // The distance the page travels: on a 320 wide screen, a page of that width with 50 remaining
    // moves by 270, so the drawer waits at x = -270 and the cover spans x 270 to 320.
    view->moveStep_ = view->originalMovableViewFrame_.size.width - remainingWidth;
    auto f = belowView->frame();
    belowView->setFrame({-view->moveStep_, f.origin.y, f.size.width, f.size.height});
    belowView->setHidden(true);
    if (auto window = drawerWindow(movableView)) window->addSubview(belowView);

    view->coverView_ = std::make_shared<platform::Control>(
        platform::Rect{screenWidth() - remainingWidth, 0, remainingWidth, screenHeight()});
    view->coverView_->setBackgroundColor(platform::Color::white(0.5, 1));
    view->coverView_->setAlpha(0.4);
    // The drawer owns the cover, so a strong capture here would form a cycle and keep both alive.
    std::weak_ptr<PushRightView> weak = view;
    view->coverView_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto drawer = weak.lock()) drawer->restoreViewLocation();
        },
        platform::ControlEvents::TouchDown);

    auto& center = platform::NotificationCenter::defaultCenter();
    for (const char* name : {platform::kApplicationWillResignActiveNotification,
                             platform::kApplicationWillChangeStatusBarFrameNotification})
        center.addObserver<PushRightView>(
            view, name, nullptr,
            [](PushRightView& drawer, const platform::Notification&) { drawer.restoreViewLocationWithoutAnimation(); });
    return view;
}

PushRightView::~PushRightView() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // Both views are put into a window rather than inside this view, so they must be taken out by
    // hand.
    if (belowView_) belowView_->removeFromSuperview();
    if (coverView_) coverView_->removeFromSuperview();
}

// The status bar height can change between uses, so y and height are computed afresh; x and width
// stay as the factory found them.
void PushRightView::recomputeBelowFrame() {
    originalBelowViewFrame_.origin.y = statusBarHeight() - headerBarTopOffset();
    originalBelowViewFrame_.size.height = applicationFrameHeight() + headerBarTopOffset();
}

void PushRightView::moveToRight() {
    platform::NotificationCenter::defaultCenter().post(N_ONCLICK_FILTER_BEGINS);
    auto& app = platform::Application::sharedApplication();
    isStatusBarNeedChange = app.statusBarStyle() != platform::StatusBarStyle::LightContent;
    if (isStatusBarNeedChange) app.setStatusBarStyle(platform::StatusBarStyle::LightContent);
    // The skin decides the style while the drawer is open ("1": dark text).
    app.setStatusBarStyle(styleFromSkin("ExpandableViewController_statusBar_style"));

    // Shown before the animation starts, or the slide would run unseen.
    belowView_->setHidden(false);
    recomputeBelowFrame();
    // Strong copies go into the animation block, so it needs nothing from the drawer; the
    // completion block holds the drawer weakly and does nothing once it is gone.
    auto movable = movableView_.lock();
    auto below = belowView_;
    const auto belowFrame = originalBelowViewFrame_;
    const double step = moveStep_;
    std::weak_ptr<PushRightView> weak = std::static_pointer_cast<PushRightView>(shared_from_this());
    platform::View::animateWithDuration(
        kAnimationSeconds,
        [movable, below, belowFrame, step] {
            if (movable) {
                auto f = movable->frame();
                movable->setFrame({step, f.origin.y, f.size.width, f.size.height});
            }
            below->setFrame(belowFrame);
        },
        [weak](bool) {
            auto drawer = weak.lock();
            // A drawer closed without animation during the slide is hidden by now; adding the
            // cover then would leave it over a closed page.
            if (!drawer || drawer->belowView_->isHidden()) return;
            if (auto window = drawerWindow(drawer->movableView())) window->addSubview(drawer->coverView_);
        });
}

void PushRightView::closingSteps() {
    auto& app = platform::Application::sharedApplication();
    if (isStatusBarNeedChange) app.setStatusBarStyle(platform::StatusBarStyle::Default);
    app.setStatusBarStyle(styleFromSkin("statusBar_isDefaultStyle"));
    platform::NotificationCenter::defaultCenter().post(N_RESTORE_FILTER_ENDS);
    // Taken away before the slide back, so a second touch on it can't start another close.
    coverView_->removeFromSuperview();
    recomputeBelowFrame();
}

void PushRightView::restoreViewLocation() {
    closingSteps();
    std::weak_ptr<PushRightView> weak = std::static_pointer_cast<PushRightView>(shared_from_this());
    platform::View::animateWithDuration(
        kAnimationSeconds,
        [weak] {
            if (auto drawer = weak.lock()) drawer->viewRestoreFrame();
        },
        [weak](bool) {
            // Hidden only on completion, so the drawer stays in sight while it slides out.
            if (auto drawer = weak.lock()) drawer->belowView_->setHidden(true);
        });
}

void PushRightView::restoreViewLocationWithoutAnimation() {
    closingSteps();
    viewRestoreFrame();
    belowView_->setHidden(true);
}

// Only x changes for the page, which keeps its current y and size. The drawer gets the whole
// stored frame, so closingSteps has to run first for its y and height to be fresh.
void PushRightView::viewRestoreFrame() {
    if (auto movable = movableView_.lock()) {
        auto f = movable->frame();
        movable->setFrame({0, f.origin.y, f.size.width, f.size.height});
    }
    const auto& b = originalBelowViewFrame_;
    belowView_->setFrame({-moveStep_, b.origin.y, b.size.width, b.size.height});
}
