#pragma once
// A view whose bounds origin is the content offset: its content (the subviews) moves under
// a pan. A drag reports will-begin, did-scroll on every step, will-end with the release
// velocity and a target the delegate may change, did-end with whether it goes on; the
// deceleration then moves on the clock in steps of kStepInterval and reports its end.
// Beyond the content's edges a drag moves half as far when bounces is on and not at all
// when it is off; paging stops on whole pages of the bounds' size. Main thread only.
#include <memory>

#include "platform/ui/View.h"

namespace platform {

class ScrollView;
class PanGestureRecognizer;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    virtual void scrollViewWillEndDragging(ScrollView&, Point velocity, Point* targetContentOffset) {
        (void)velocity;
        (void)targetContentOffset;
    }
    virtual void scrollViewDidEndDragging(ScrollView&, bool willDecelerate) { (void)willDecelerate; }
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

class ScrollView : public View {
public:
    static constexpr double kStepInterval = 1.0 / 60;
    static constexpr double kAnimationDuration = 0.3;
    // Release speed (points per second) to distance: the glide of the normal rate.
    static constexpr double kGlideFactor = 0.35;
    // A finger still for this long before it lifts releases with no speed.
    static constexpr double kRestTime = 0.1;

    ScrollView();
    explicit ScrollView(const Rect& frame);
    ~ScrollView() override;
    std::string className() const override { return "ScrollView"; }

    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset);
    // Animated: moves over kAnimationDuration and reports did-end-scrolling-animation.
    void setContentOffset(Point offset, bool animated);
    Size contentSize() const { return contentSize_; }
    void setContentSize(Size s) { contentSize_ = s; }
    EdgeInsets contentInset() const { return inset_; }
    void setContentInset(const EdgeInsets& e) { inset_ = e; }
    EdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
    void setScrollIndicatorInsets(const EdgeInsets& e) { indicatorInsets_ = e; }

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool e);
    bool isPagingEnabled() const { return paging_; }
    void setPagingEnabled(bool p) { paging_ = p; }
    bool bounces() const { return bounces_; }
    void setBounces(bool b) { bounces_ = b; }
    bool alwaysBounceVertical() const { return bounceV_; }
    void setAlwaysBounceVertical(bool b) { bounceV_ = b; }
    bool alwaysBounceHorizontal() const { return bounceH_; }
    void setAlwaysBounceHorizontal(bool b) { bounceH_ = b; }
    bool showsVerticalScrollIndicator() const { return showsV_; }
    void setShowsVerticalScrollIndicator(bool s) { showsV_ = s; }
    bool showsHorizontalScrollIndicator() const { return showsH_; }
    void setShowsHorizontalScrollIndicator(bool s) { showsH_ = s; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool s) { scrollsToTop_ = s; }
    bool delaysContentTouches() const { return delaysTouches_; }
    void setDelaysContentTouches(bool d) { delaysTouches_ = d; }

    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }

    // Scrolls the least distance that shows the rectangle (content coordinates).
    void scrollRectToVisible(const Rect& rect, bool animated);
    // Offsets the content may rest at.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<PanGestureRecognizer> panGestureRecognizer();

    // Stops a running deceleration or animation where it is.
    void stopScrolling();

protected:
    // Told on every offset change, before the delegate's did-scroll.
    virtual void contentOffsetDidChange() {}
    void didMoveToSuperview() override;

private:
    void ensurePan();
    void handlePan(PanGestureRecognizer& pan);
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;
    Point clamped(Point p) const;
    void glideTo(Point target, double duration, bool decelerating);
    void step();

    Size contentSize_;
    EdgeInsets inset_, indicatorInsets_;
    bool scrollEnabled_ = true, paging_ = false, bounces_ = true, bounceV_ = false, bounceH_ = false;
    bool showsV_ = true, showsH_ = true, scrollsToTop_ = true, delaysTouches_ = true;
    bool tracking_ = false, dragging_ = false, decelerating_ = false, animating_ = false;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    Point dragStartOffset_;
    double lastMoveTime_ = 0;
    // The running glide.
    Point glideFrom_, glideTo_;
    double glideStart_ = 0, glideDuration_ = 0;
    int timer_ = 0;
};

}  // namespace platform
