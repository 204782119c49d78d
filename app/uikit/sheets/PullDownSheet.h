#pragma once
// The menu that drops from the right end of a page's header: a column of 125-point items
// over a shadowed panel, on a transparent full-screen layer. Taps on an item or elsewhere
// go to the delegate; the page removes the sheet. Items may carry a guide-point badge, whose
// type the presentation library gives (GuidePointsClient).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/View.h"

class PullDownSheetDelegate {
public:
    virtual ~PullDownSheetDelegate() = default;
    virtual void doClickOnPullDownSheet(int index) = 0;
    virtual void removePullDownSheet() = 0;
};

class PullDownSheet : public platform::View {
public:
    static constexpr double kItemWidth = 125;
    static constexpr double kItemHeight = 46;

    static std::shared_ptr<PullDownSheet> initWithContent(const std::vector<std::string>& titles);
    PullDownSheet();
    std::string className() const override { return "PullDownSheet"; }

    void addContentTitle(const std::string& title, bool needToast, const std::optional<std::string>& key);
    void clearAllBtns();
    void showShadow();
    void btnPressed(const platform::View& item);
    void viewTapped();

    const std::vector<std::string>& contentArray() const { return contentArray_; }
    void setContentArray(std::vector<std::string> a) { contentArray_ = std::move(a); }
    std::shared_ptr<PullDownSheetDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PullDownSheetDelegate> d) { delegate_ = std::move(d); }
    double btnAreaHeight() const { return btnAreaHeight_; }
    void setBtnAreaHeight(double h) { btnAreaHeight_ = h; }
    int btnCount() const { return btnCount_; }
    void setBtnCount(int c) { btnCount_ = c; }
    const std::shared_ptr<platform::View>& shadowView() const { return shadowView_; }
    void setShadowView(std::shared_ptr<platform::View> v) { shadowView_ = std::move(v); }

private:
    std::vector<std::string> contentArray_;
    std::weak_ptr<PullDownSheetDelegate> delegate_;
    double btnAreaHeight_ = 0;
    int btnCount_ = 0;
    std::shared_ptr<platform::View> shadowView_;
};
