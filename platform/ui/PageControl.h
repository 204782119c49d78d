#pragma once
// A row of dots, one per page, the current one in its own colour. A tap on the right of the
// current dot goes one page on, on the left one page back, and sends ValueChanged. The dot
// views are open to callers (pages restyle them): plain views coloured by their background,
// or, below system version 7, image views showing a round picture of that colour.
#include <memory>
#include <vector>

#include "platform/ui/Control.h"

namespace platform {

class PageControl : public Control {
public:
    static constexpr double kDotSize = 7, kDotSpacing = 9;
    using Control::Control;
    std::string className() const override { return "PageControl"; }
    std::string describeContent() const override;

    int numberOfPages() const { return pages_; }
    virtual void setNumberOfPages(int n);
    int currentPage() const { return current_; }
    // Clamped to the pages.
    virtual void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSingle_; }
    void setHidesForSinglePage(bool h);
    Color pageIndicatorTintColor() const { return tint_; }
    void setPageIndicatorTintColor(const Color& c);
    Color currentPageIndicatorTintColor() const { return currentTint_; }
    void setCurrentPageIndicatorTintColor(const Color& c);

    // One view per page, in order; rebuilt when the page count changes.
    const std::vector<std::shared_ptr<View>>& dotViews() const { return dots_; }
    static Size sizeForNumberOfPages(int pages);

    void layoutSubviews() override;
    void endTrackingWithTouch(const Touch* touch, const Event* event) override;

private:
    void rebuild();
    void colourDots();
    int pages_ = 0, current_ = 0;
    bool hidesForSingle_ = false;
    Color tint_ = Color::white(1, 0.3), currentTint_ = Color::whiteColor();
    std::vector<std::shared_ptr<View>> dots_;
};

}  // namespace platform
