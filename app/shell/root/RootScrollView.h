#pragma once
// The horizontal paging view of the root page: three pages side by side, moved only by
// the tab bar (the finger does not scroll it). Its touch mode follows the dial input and
// the gesture-dialling setting: immediate (content touches not delayed, cancellable) or
// delayed (delayed, not cancellable). Main thread only.
#include <memory>

#include "platform/ui/ScrollView.h"

class RootTabBar;

class RootScrollView : public platform::ScrollView, public platform::ScrollViewDelegate {
public:
    // Its own delegate; observers registered (the view must be owned by a shared_ptr).
    static std::shared_ptr<RootScrollView> initWithFrame(const platform::Rect& frame);
    explicit RootScrollView(const platform::Rect& frame);
    ~RootScrollView() override;
    std::string className() const override { return "RootScrollView"; }

    int nowStatus() const { return nowStatus_; }
    void setNowStatus(int status) { nowStatus_ = status; }
    std::shared_ptr<RootTabBar> rootTabBarView() const { return tabBar_.lock(); }
    void setRootTabBarView(std::weak_ptr<RootTabBar> bar) { tabBar_ = std::move(bar); }

    bool canCancelContentTouches() const { return canCancel_; }
    void setCanCancelContentTouches(bool c) { canCancel_ = c; }
    // True when content touches go through at once and may be cancelled.
    bool isImmediateTouchMode() const { return !delaysContentTouches() && canCancel_; }

    // Input present: immediate touches.
    void holdMove();
    // Input empty: immediate with gesture dialling on, delayed with it off.
    void releaseMove();
    // Either gesture-setting broadcast: the mode of the current setting.
    void gestureSettingChanged();

    bool touchesShouldBegin() const { return true; }
    bool touchesShouldCancelInContentView() const { return true; }

    void scrollViewWillBeginDragging(platform::ScrollView&) override;
    void scrollViewDidEndDecelerating(platform::ScrollView&) override;
    // Hands a dragged-to page over to the tab bar as a touch-down on its button.
    void adjustTopScrollViewButton(int page);

    // Whether gesture dialling is switched on.
    static bool isGestureDiallingOn();

private:
    void observe();
    void applyGestureMode();

    int nowStatus_ = 1;
    bool canCancel_ = true;
    std::weak_ptr<RootTabBar> tabBar_;
};
