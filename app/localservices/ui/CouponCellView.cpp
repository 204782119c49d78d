/*
 * Shows one coupon as a picture and six labels. initWithFrame builds the labels and then hands the
 * item to resetWithCouponData, which sets the frame and calls drawView. drawView copies the item's
 * texts into the labels and looks for the picture, perhaps through a fetch that finishes later;
 * layoutSubviews sizes the labels from those texts, and drawRect paints the background and
 * picture. url_ ties a fetch to the item being shown.
 */
#include "app/localservices/ui/CouponCellView.h"

#include <algorithm>

#include "app/localservices/ui/NewCategoryRowView.h"
#include "app/localservices/ui/YPIconLoader.h"
#include "app/uikit/controls/UILabelStrikeThrough.h"
#include "app/uikit/media/ImageUtils.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/ReviewExemptions.h"
#include "platform/ui/TextMeasurer.h"

namespace {

platform::Color couponHex(const char* hex) {
    return ImageUtils::colorFromHexStringAndDefaultColor(std::string(hex), platform::Color::clearColor());
}

// The label starts with an empty frame and gets its real one in layoutSubviews. The template type
// lets the former price use the strike-through label with the same set-up.
template <class L>
std::shared_ptr<L> couponLabel(platform::View& cell, double fontSize, int lines, platform::TextAlignment alignment) {
    auto label = std::make_shared<L>(platform::Rect{});
    label->setFont(ypLightFont(fontSize));
    label->setNumberOfLines(lines);
    label->setLineBreakMode(platform::LineBreakMode::TruncatingTail);
    label->setTextAlignment(alignment);
    label->setVerticalAlignment(VerticallyAlignedLabel::VerticalAlignmentMiddle);
    cell.addSubview(label);
    return label;
}

double textWidth(const std::string& text, double fontSize, double maxWidth = platform::TextMeasurer::kUnbounded) {
    // An empty text takes no width, so the part after it on the price line moves up without a gap.
    if (text.empty()) return 0;
    return std::min(platform::TextMeasurer::shared()
                        .sizeOfText(text, platform::Font::systemFont(fontSize), maxWidth,
                                    platform::LineBreakMode::TruncatingTail, 1)
                        .width,
                    maxWidth);
}

}  // namespace

std::shared_ptr<CouponCellView> CouponCellView::initWithFrame(const platform::Rect& frame,
                                                              const std::shared_ptr<CouponItem>& item) {
    // The cell must be owned by a shared_ptr before drawView runs, since drawView calls
    // shared_from_this.
    auto cell = std::make_shared<CouponCellView>(frame);
    cell->setBackgroundColor(platform::Color::whiteColor());
    using platform::TextAlignment;
    cell->title_ = couponLabel<VerticallyAlignedLabel>(*cell, 15, 1, TextAlignment::Left);
    platform::ReviewExemptions::exempt(
        cell->title_, platform::kReviewBounds,
        "the design gives a coupon's title one 15-point line cut at its end, left of the 60-point distance");
    cell->distance_ = couponLabel<VerticallyAlignedLabel>(*cell, 11, 1, TextAlignment::Right);
    cell->distance_->setTextColor(couponHex("#ff757575"));
    cell->content_ = couponLabel<VerticallyAlignedLabel>(*cell, 12, 2, TextAlignment::Left);
    cell->content_->setTextColor(couponHex("#ff757575"));
    cell->currentPrice_ = couponLabel<VerticallyAlignedLabel>(*cell, 13, 1, TextAlignment::Left);
    cell->currentPrice_->setTextColor(couponHex("#ffff5722"));
    cell->oldPrice_ = couponLabel<UILabelStrikeThrough>(*cell, 13, 1, TextAlignment::Left);
    cell->oldPrice_->setTextColor(couponHex("#ff9c9c9c"));
    cell->join_ = couponLabel<VerticallyAlignedLabel>(*cell, 11, 1, TextAlignment::Left);
    cell->join_->setTextColor(couponHex("#ff9c9c9c"));
    cell->join_->setBackgroundColor(platform::Color::redColor());
    // The former price and the joined count are meant to recede behind the current price.
    for (const auto& faint : {std::static_pointer_cast<platform::View>(cell->oldPrice_),
                              std::static_pointer_cast<platform::View>(cell->join_)})
        platform::ReviewExemptions::exempt(faint, platform::kReviewContrast,
                                           "the design draws the former price in #9c9c9c on white and the joined count "
                                           "in #9c9c9c on its red background");
    // This comes last because drawView writes to all six labels without checking for null.
    cell->resetWithCouponData(item, frame);
    return cell;
}

void CouponCellView::resetWithCouponData(const std::shared_ptr<CouponItem>& item, const platform::Rect& rect) {
    setFrame(rect);
    drawView(item);
}

void CouponCellView::drawView(const std::shared_ptr<CouponItem>& item) {
    // A null item or an unset field gives an empty string, so a cell that is used again keeps no
    // text of the item before.
    auto text = [&](const std::optional<std::string> CouponItem::*field) {
        return item ? ((*item).*field).value_or("") : std::string();
    };
    title_->setText(text(&CouponItem::title));
    distance_->setText(text(&CouponItem::distance));
    content_->setText(text(&CouponItem::content));
    currentPrice_->setText(text(&CouponItem::price));
    oldPrice_->setText(text(&CouponItem::priceSale));
    join_->setText(text(&CouponItem::join));
    couponIcon_ = item ? YPIcons::bundleImage(item->iconPath) : nullptr;
    url_ = text(&CouponItem::iconLink);
    if (!couponIcon_) {
        // The weak pointer keeps a pending fetch from holding the cell alive.
        std::weak_ptr<CouponCellView> weak = std::static_pointer_cast<CouponCellView>(shared_from_this());
        couponIcon_ = ypCachedIconOrFetch(url_, [weak, link = url_] {
            auto cell = weak.lock();
            // By the time the fetch ends the cell may show another item; url_ then differs from
            // the captured link, and the result is left alone.
            if (!cell || cell->url_ != link) return;
            cell->couponIcon_ = YPIcons::cachedImage(link);
            cell->setNeedsDisplay();
        });
    }
    // New texts change the widths on the price line, so a redraw alone wouldn't be enough.
    setNeedsLayout();
    setNeedsDisplay();
}

void CouponCellView::layoutSubviews() {
    YPUIView::layoutSubviews();
    const double w = bounds().size.width;
    const double x = w / 3;
    // The text column runs from a third of the width to 10 points before the right edge. At a
    // width of 300 it starts at 100 and is 190 wide, which gives the title 130 and puts the
    // distance at 230 to 290.
    const double column = std::max(w - x - 10, 0.0);
    title_->setFrame({x, 0, std::max(column - 60, 0.0), kTopLineHeight});
    distance_->setFrame({x + column - 60, 0, 60, kTopLineHeight});
    content_->setFrame({x, kTopLineHeight, column, kContentHeight});
    // The price line: each part as wide as its text, one after the other.
    const double y = kTopLineHeight + kContentHeight;
    const double current = textWidth(currentPrice_->text(), 13, column);
    const double old = textWidth(oldPrice_->text(), 13);
    currentPrice_->setFrame({x, y, current, kPriceLineHeight});
    oldPrice_->setFrame({x + current, y, old, kPriceLineHeight});
    join_->setFrame({x + current + old, y, textWidth(join_->text(), 11), kPriceLineHeight});
}

void CouponCellView::drawRect(const platform::Rect& rect) {
    YPUIView::drawRect(rect);
    auto* context = platform::GraphicsContext::current();
    if (!context) return;
    const double w = bounds().size.width, h = bounds().size.height;
    context->setFillColor(pressed() ? couponHex("#edebeb") : platform::Color::whiteColor());
    context->fillRect({0, 0, w, h});
    if (!couponIcon_) return;
    const platform::Size size = couponIcon_->size();
    const platform::Rect box{10, 10, w / 3 - 20, h - 20};
    // A zero picture size would divide by zero below, and a cell too small for the margins leaves
    // no box to draw in.
    if (size.width <= 0 || size.height <= 0 || box.size.width <= 0 || box.size.height <= 0) return;
    // The smaller ratio makes the whole picture fit with its proportions kept. A 100 by 50 picture
    // in an 80 by 68 box gets 0.8, is drawn 80 by 40, and sits 14 points below the box's top.
    const double k = std::min(box.size.width / size.width, box.size.height / size.height);
    const double iw = size.width * k, ih = size.height * k;
    context->drawImage(*couponIcon_,
                       {box.origin.x + (box.size.width - iw) / 2, box.origin.y + (box.size.height - ih) / 2, iw, ih});
}
