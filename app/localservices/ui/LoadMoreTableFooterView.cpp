/*
 * Runs the load-more strip as a small state machine driven by scroll events, releases, taps and
 * reported outcomes. A drag moves it from Normal to Pulling, and a load request moves it to
 * Loading, where it stays until the host calls one of the three outcome methods. setState keeps
 * the label and spinner in step with the state, while the scroll view's bottom inset holds the
 * strip in view. The delegate and the followed scroll view are weak references, so they are looked
 * up at each use.
 */
#include "app/localservices/ui/LoadMoreTableFooterView.h"

#include "app/uikit/media/ImageUtils.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace {

// How far the content is dragged past its end.
double pastEnd(const platform::ScrollView& v) {
    // Negative until the end is reached: content of 1000 in a frame of 400 ends at offset 600, so
    // an offset of 660 gives 60.
    return v.contentOffset().y - (v.contentSize().height - v.frame().size.height);
}

// The animation holds a shared pointer, so the scroll view must itself be owned by one. The top,
// left and right insets are set to zero along with the change.
void setBottomInsetAnimated(platform::ScrollView& v, double bottom, double duration) {
    auto self = std::static_pointer_cast<platform::ScrollView>(v.shared_from_this());
    platform::View::animateWithDuration(duration, [self, bottom] { self->setContentInset({0, 0, bottom, 0}); });
}

}  // namespace

LoadMoreTableFooterView::~LoadMoreTableFooterView() = default;

std::shared_ptr<LoadMoreTableFooterView> LoadMoreTableFooterView::initWithFrame(const platform::Rect& frame) {
    auto footer = std::make_shared<LoadMoreTableFooterView>(frame);
    footer->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
    footer->setBackgroundColor(
        ImageUtils::colorFromHexStringAndDefaultColor(std::string("#fff8f8f8"), platform::Color::clearColor()));
    // Label and spinner occupy the same band, 20 to 40 points down, which is why setState hides
    // the label while loading.
    footer->statusLabel_ = std::make_shared<platform::Label>(platform::Rect{0, 20, frame.size.width, 20});
    footer->statusLabel_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
    footer->statusLabel_->setFont(platform::Font::boldSystemFont(15));
    footer->statusLabel_->setTextColor(platform::Color::rgba(87 / 255.0, 108 / 255.0, 137 / 255.0, 1));
    footer->statusLabel_->setShadowColor(platform::Color::white(0.9, 1));
    footer->statusLabel_->setShadowOffset({0, 1});
    footer->statusLabel_->setBackgroundColor(platform::Color::clearColor());
    footer->statusLabel_->setTextAlignment(platform::TextAlignment::Center);
    footer->addSubview(footer->statusLabel_);
    footer->activityView_ = std::make_shared<platform::ActivityIndicatorView>(platform::ActivityIndicatorStyle::Gray);
    footer->activityView_->setFrame({(frame.size.width - 10) / 2, 20, 20, 20});
    footer->addSubview(footer->activityView_);
    footer->setHidden(false);
    // Needs both subviews in place, since it fills in the first text and stops the spinner.
    footer->setState(Normal);
    return footer;
}

// Does no check on the transition, so callers guard it. An unknown value leaves the visuals alone
// but is still stored.
void LoadMoreTableFooterView::setState(int state) {
    auto show = [&](const char* key, bool stopSpinner) {
        statusLabel_->setText(platform::Localization::localizedString(key));
        statusLabel_->setHidden(false);
        if (stopSpinner) activityView_->stopAnimating();
    };
    switch (state) {
    case Pulling: show("释放加载更多...", false); break;
    case Normal: show("上拉加载更多...", true); break;
    case Loading:
        statusLabel_->setHidden(true);
        activityView_->startAnimating();
        break;
    case NoMore: show("没有更多数据", true); break;
    case Failed: show("加载失败，点击重新加载", true); break;
    default: break;
    }
    state_ = state;
}

// A delegate that is gone counts as not loading.
bool LoadMoreTableFooterView::delegateIsLoading() {
    auto d = delegate();
    return d && d->loadMoreTableFooterDataSourceIsLoading(*this);
}

// A tap asks for a load in every state except Loading. The outcome has to be reported after the
// delegate call returns, because Loading is set last.
void LoadMoreTableFooterView::doClick() {
    if (state_ == Loading) return;
    if (auto d = delegate()) d->loadMoreTableFooterDidTriggerRefresh(*this);
    setState(Loading);
}

void LoadMoreTableFooterView::loadMoreScrollViewDidScroll(platform::ScrollView& scrollView) {
    // The inset is reapplied on each scroll event, so the strip stays visible while loading or
    // after a failure.
    if (state_ == Loading || state_ == Failed) {
        scrollView.setContentInset({0, 0, kBottomInset, 0});
        return;
    }
    // Past this point only a finger moves the state; coasting after a release does not.
    if (!scrollView.isDragging()) return;
    const double past = pastEnd(scrollView);
    const bool loading = delegateIsLoading();
    // Both comparisons are strict, so at exactly 40 points neither state changes. Within the first
    // 40 the strip is moved to the current end of the content, which shifts as pages are added.
    if (state_ == Normal && past > 0 && past < kTriggerDistance && !loading) {
        setFrame({0, scrollView.contentSize().height, frame().size.width, frame().size.height});
        setHidden(false);
    } else if (state_ == Normal && past > kTriggerDistance && !loading) {
        setState(Pulling);
    } else if (state_ == Pulling && past > 0 && past < kTriggerDistance && !loading) {
        setState(Normal);
    }
    // Drops the space left by an earlier outcome, such as the 60 points kept for NoMore.
    if (scrollView.contentInset().bottom != 0) scrollView.setContentInset({});
    auto followed = scrView();
    // With a followed scroll view the load starts while the finger is still down: one event at 50
    // points past the end can go from Normal through Pulling to Loading. Without one, Pulling
    // waits for the release.
    if (state_ == Pulling && followed) {
        setState(Loading);
        setBottomInsetAnimated(*followed, kBottomInset, 0.2);
        // Called directly because the public release handler returns at once in Loading; the
        // distance and the delegate are checked again inside.
        endDragging(*followed);
    }
}

void LoadMoreTableFooterView::loadMoreScrollViewDidEndDragging(platform::ScrollView& scrollView) {
    // A load started while the finger was still down: its release asks for nothing more.
    if (state_ == Loading) return;
    endDragging(scrollView);
}

void LoadMoreTableFooterView::endDragging(platform::ScrollView& scrollView) {
    // Exactly 40 points is not enough, 41 is. The state is not looked at here, so callers must do
    // that first.
    if (pastEnd(scrollView) <= kTriggerDistance || delegateIsLoading()) return;
    if (auto d = delegate()) d->loadMoreTableFooterDidTriggerRefresh(*this);
    setState(Loading);
    setBottomInsetAnimated(scrollView, kBottomInset, 0.2);
}

// Shared ending of the three outcomes; the strip is shown again in case it had been hidden.
void LoadMoreTableFooterView::settle(int state) {
    setState(state);
    setHidden(false);
}

// Removing the inset lets the strip slip back beyond the end of the content, ready for the next
// pull.
void LoadMoreTableFooterView::loadMoreScrollViewDataSourceDidFinishedLoading(platform::ScrollView& scrollView) {
    setBottomInsetAnimated(scrollView, 0, 0.3);
    settle(Normal);
}

// Keeps the 60 points so the message can be read without dragging.
void LoadMoreTableFooterView::loadMoreScrollViewDataSourceNoMore(platform::ScrollView& scrollView) {
    setBottomInsetAnimated(scrollView, kBottomInset, 0.3);
    settle(NoMore);
}

// Keeps the strip in view as well, so that it can be tapped to retry.
void LoadMoreTableFooterView::loadMoreScrollViewDataSourceFailed(platform::ScrollView& scrollView) {
    setBottomInsetAnimated(scrollView, kBottomInset, 0.3);
    settle(Failed);
}
