#pragma once
// One coupon offer: a picture on the left; to its right the title with the distance to the
// shop, a two-line description, and the price line (current price, former price struck
// through, number of people who joined). It shows a pressed look and does nothing on a tap.
#include <memory>
#include <string>

#include "app/localservices/IndexItems.h"
#include "app/localservices/ui/YPUIView.h"

class VerticallyAlignedLabel;
class UILabelStrikeThrough;
namespace platform {
class Image;
}

class CouponCellView : public YPUIView {
public:
    static constexpr double kTopLineHeight = 36;
    static constexpr double kContentHeight = 30;
    static constexpr double kPriceLineHeight = 22;

    explicit CouponCellView(const platform::Rect& frame) : YPUIView(frame) {}
    static std::shared_ptr<CouponCellView> initWithFrame(const platform::Rect& frame,
                                                         const std::shared_ptr<CouponItem>& item);
    std::string className() const override { return "CouponCellView"; }

    // Moves the cell to the rectangle and shows the item.
    void resetWithCouponData(const std::shared_ptr<CouponItem>& item, const platform::Rect& rect);
    void drawView(const std::shared_ptr<CouponItem>& item);
    void doClick() override {}
    void layoutSubviews() override;
    void drawRect(const platform::Rect& rect) override;

    const std::shared_ptr<VerticallyAlignedLabel>& title() const { return title_; }
    const std::shared_ptr<VerticallyAlignedLabel>& distance() const { return distance_; }
    const std::shared_ptr<VerticallyAlignedLabel>& content() const { return content_; }
    const std::shared_ptr<VerticallyAlignedLabel>& currentPrice() const { return currentPrice_; }
    const std::shared_ptr<UILabelStrikeThrough>& oldPrice() const { return oldPrice_; }
    const std::shared_ptr<VerticallyAlignedLabel>& join() const { return join_; }
    const std::shared_ptr<platform::Image>& couponIcon() const { return couponIcon_; }
    const std::string& url() const { return url_; }

private:
    std::shared_ptr<VerticallyAlignedLabel> title_;
    std::shared_ptr<VerticallyAlignedLabel> distance_;
    std::shared_ptr<VerticallyAlignedLabel> content_;
    std::shared_ptr<VerticallyAlignedLabel> currentPrice_;
    std::shared_ptr<UILabelStrikeThrough> oldPrice_;
    std::shared_ptr<VerticallyAlignedLabel> join_;
    std::shared_ptr<platform::Image> couponIcon_;
    std::string url_;
};
