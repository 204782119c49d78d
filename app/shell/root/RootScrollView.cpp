/*
 * Sets up the paging view with the middle page showing and keeps two things in step with the rest
 * of the root page. Broadcasts about dial input and the gesture setting switch its touch mode, and
 * a scroll that settles on another page is passed on to the tab bar. nowStatus_ remembers the last
 * settled page, so the bar hears only of changes.
 */
#include "app/shell/root/RootScrollView.h"

#include "app/dialer/DialerNotifications.h"
#include "app/gesture/GestureModel.h"
#include "app/shell/root/RootNotifications.h"
#include "app/shell/root/RootTabBar.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Screen.h"

using platform::NotificationCenter;

RootScrollView::RootScrollView(const platform::Rect& frame) : ScrollView(frame) {}

RootScrollView::~RootScrollView() { NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<RootScrollView> RootScrollView::initWithFrame(const platform::Rect& frame) {
    auto view = std::make_shared<RootScrollView>(frame);
    // The view is its own delegate and observer, which needs shared_from_this(); that works only
    // once a shared_ptr owns it, so this is done here and not in the constructor.
    view->setDelegate(std::static_pointer_cast<RootScrollView>(view->shared_from_this()));
    // Pages change only through the tab bar.
    view->setScrollEnabled(false);
    view->setUserInteractionEnabled(true);
    view->setBounces(false);
    view->setShowsHorizontalScrollIndicator(false);
    view->setShowsVerticalScrollIndicator(false);
    const double w = frame.size.width;
    view->setContentSize({3 * w, frame.size.height});
    // Starts at page 1 of 0 to 2. nowStatus_ below must agree, or the first scroll to settle there
    // would count as a change.
    view->setContentOffset({w, 0});
    view->applyGestureMode();
    view->observe();
    view->nowStatus_ = 1;
    return view;
}

void RootScrollView::observe() {
    auto self = std::static_pointer_cast<RootScrollView>(shared_from_this());
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver<RootScrollView>(self, N_DIALER_INPUT_NOT_EMPTY, nullptr,
                                       [](RootScrollView& v, const platform::Notification&) { v.holdMove(); });
    center.addObserver<RootScrollView>(self, N_DIALER_INPUT_EMPTY, nullptr,
                                       [](RootScrollView& v, const platform::Notification&) { v.releaseMove(); });
    // Whoever posts them and whichever way, both mean the setting changed.
    for (const char* name : {N_GESTURE_SETTING_OPEN, N_GESTURE_SETTING_CLOSE})
        center.addObserver<RootScrollView>(
            self, name, nullptr, [](RootScrollView& v, const platform::Notification&) { v.gestureSettingChanged(); });
}

bool RootScrollView::isGestureDiallingOn() { return GestureModel::getShareInstance()->isOpenSwitchGesture(); }

void RootScrollView::applyGestureMode() {
    const bool immediate = isGestureDiallingOn();
    setDelaysContentTouches(!immediate);
    canCancel_ = immediate;
}

void RootScrollView::holdMove() {
    setDelaysContentTouches(false);
    canCancel_ = true;
}

// Does not simply undo holdMove(): with gesture dialling on, touches stay immediate.
void RootScrollView::releaseMove() { applyGestureMode(); }

void RootScrollView::gestureSettingChanged() { applyGestureMode(); }

void RootScrollView::scrollViewWillBeginDragging(platform::ScrollView&) {
    NotificationCenter::defaultCenter().post(N_STARING_SCROLLING);
}

void RootScrollView::scrollViewDidEndDecelerating(platform::ScrollView&) {
    const double w = bounds().size.width;
    // Without a width there is no page to work out, and the division below would be by zero.
    if (w <= 0) return;
    const double page = static_cast<double>(static_cast<int>(contentOffset().x)) / w;
    // At width 320 an offset of 640 gives page 2; with nowStatus_ at 1 the bar is told, while an
    // offset of 320 gives 1 and leaves it alone.
    if (page != nowStatus_) adjustTopScrollViewButton(static_cast<int>(page));
    nowStatus_ = static_cast<int>(page);
}

void RootScrollView::adjustTopScrollViewButton(int page) {
    // The bar is held weakly; once it is gone, nothing is selected.
    if (auto bar = tabBar_.lock()) {
        bar->setScrollViewSelectedChannelID(page);
        bar->setButtonSelect();
    }
}
