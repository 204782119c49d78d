#pragma once
// The "pull up to load more" strip at the end of a list: dragged more than 40 points past
// the last row it asks its delegate for the next page, shows a spinner while the page loads,
// then says whether there is more, nothing more, or that loading failed (a tap retries).
// The host hands it the scroll view's scroll and end-of-drag events and each load's outcome.
#include <memory>
#include <string>

#include "app/localservices/ui/YPUIView.h"

class LoadMoreTableFooterView;
namespace platform {
class ActivityIndicatorView;
class Label;
class ScrollView;
}  // namespace platform

class LoadMoreTableFooterDelegate {
public:
    virtual ~LoadMoreTableFooterDelegate() = default;
    // Load the next page now.
    virtual void loadMoreTableFooterDidTriggerRefresh(LoadMoreTableFooterView&) {}
    // Whether a load is under way; a delegate that does not say counts as not loading.
    virtual bool loadMoreTableFooterDataSourceIsLoading(LoadMoreTableFooterView&) { return false; }
};

class LoadMoreTableFooterView : public YPUIView {
public:
    enum State : int { Pulling = 0, Normal = 1, Loading = 2, NoMore = 3, Failed = 4 };
    static constexpr double kTriggerDistance = 40;
    static constexpr double kBottomInset = 60;

    explicit LoadMoreTableFooterView(const platform::Rect& frame) : YPUIView(frame) {}
    ~LoadMoreTableFooterView() override;
    static std::shared_ptr<LoadMoreTableFooterView> initWithFrame(const platform::Rect& frame);
    std::string className() const override { return "LoadMoreTableFooterView"; }

    int state() const { return state_; }
    void setState(int state);
    void doClick() override;

    void loadMoreScrollViewDidScroll(platform::ScrollView& scrollView);
    // A release past the end asks for a load; ignored while a load is under way.
    void loadMoreScrollViewDidEndDragging(platform::ScrollView& scrollView);
    void loadMoreScrollViewDataSourceDidFinishedLoading(platform::ScrollView& scrollView);
    void loadMoreScrollViewDataSourceNoMore(platform::ScrollView& scrollView);
    void loadMoreScrollViewDataSourceFailed(platform::ScrollView& scrollView);

    std::shared_ptr<LoadMoreTableFooterDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<LoadMoreTableFooterDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<platform::ScrollView> scrView() const { return scrView_.lock(); }
    void setScrView(const std::shared_ptr<platform::ScrollView>& view) { scrView_ = view; }
    const std::shared_ptr<platform::Label>& statusLabel() const { return statusLabel_; }
    const std::shared_ptr<platform::ActivityIndicatorView>& activityView() const { return activityView_; }

private:
    bool delegateIsLoading();
    // The release's work: past the end by more than 40 and not loading, a load starts.
    void endDragging(platform::ScrollView& scrollView);
    void settle(int state);

    std::weak_ptr<LoadMoreTableFooterDelegate> delegate_;
    int state_ = Normal;
    std::shared_ptr<platform::Label> statusLabel_;
    std::shared_ptr<platform::ActivityIndicatorView> activityView_;
    std::weak_ptr<platform::ScrollView> scrView_;
};
