#pragma once
// One coupon of the home page, drawn by hand: the picture on the left third; to its right
// the title with the distance to the shop, a short description, and the price line (sale
// price, struck-through regular price, the joined text). The first coupon of the list
// carries the coupon section's title in a 35-point band above it. A tap opens the coupon's
// link. The picture comes from the web bundle, the image cache or the shared download pool.
#include <memory>
#include <string>

#include "app/localservices/IndexSections.h"
#include "app/localservices/ui/YPUIView.h"
#include "platform/ui/TableView.h"

namespace platform {
class Image;
}

// Where the coupon row's parts go in a row of a given size.
struct CouponRowLayout {
    struct Text {
        std::string text;
        platform::Rect rect;
        bool shown = false;
    };
    double top = 0;      // the coupon's upper edge: 35 under the title band, else 0
    double textTop = 0;  // where the text block starts, after its vertical centring
    platform::Rect pictureBox;
    Text sectionTitle, title, distance, content, salePrice, price, join;
    bool strike = false;
    platform::Point strikeFrom, strikeTo;
};

class CouponRowView : public YPUIView {
public:
    static constexpr int kTag = 8;
    static constexpr double kTitleBandHeight = 35;

    explicit CouponRowView(const platform::Rect& frame) : YPUIView(frame) {}
    static std::shared_ptr<CouponRowView> initWithFrame(const platform::Rect& frame,
                                                        std::shared_ptr<SectionCoupon> data,
                                                        platform::IndexPath indexPath);
    std::string className() const override { return "CouponRowView"; }

    // Binds the row to a coupon (also a reused row to another one).
    void resetDataWithCouponItem(std::shared_ptr<SectionCoupon> data, platform::IndexPath indexPath);
    // 100, 135 for the list's first coupon.
    static int getRowHeight(const SectionCoupon& data);
    static CouponRowLayout layout(const SectionCoupon& data, double width, double height);
    void doClick() override;
    void drawRect(const platform::Rect& rect) override;

    const std::shared_ptr<SectionCoupon>& couponSection() const { return couponSection_; }
    platform::IndexPath rowIndexPath() const { return rowIndexPath_; }
    const std::shared_ptr<platform::Image>& couponIcon() const { return couponIcon_; }
    const std::string& url() const { return url_; }

private:
    std::shared_ptr<SectionCoupon> couponSection_;
    platform::IndexPath rowIndexPath_;
    std::shared_ptr<platform::Image> couponIcon_;
    std::string url_;
};
