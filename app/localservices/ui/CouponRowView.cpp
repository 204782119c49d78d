/*
 * Paints a coupon row directly into the graphics context rather than through labels.
 * resetDataWithCouponItem binds the data, fixes the row's height and looks for the picture;
 * drawRect then has layout work out the rectangles from the current bounds and paints them in
 * order. layout is static and reads nothing from the row, so its result depends just on the data
 * and size passed in. The style constants serve both measuring and drawing. A fetch that ends late
 * is matched to the row through url_.
 */
#include "app/localservices/ui/CouponRowView.h"

#include <cmath>

#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/localservices/ui/NewCategoryRowView.h"
#include "app/localservices/ui/YPIconLoader.h"
#include "app/uikit/media/ImageUtils.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextMeasurer.h"

namespace {

platform::Color couponRowHex(const char* hex) {
    return ImageUtils::colorFromHexStringAndDefaultColor(std::string(hex), platform::Color::clearColor());
}

std::string textOf(const std::optional<std::string>& value) { return value.value_or(""); }

// The text's size in the system font, one line cut at the end, within the width and band.
platform::Size measure(const std::string& text, double size, double maxWidth, double band) {
    // Zero size for an empty text or no room lets the next part on the line start at the same x.
    if (text.empty() || maxWidth <= 0) return {0, 0};
    auto s = platform::TextMeasurer::shared().sizeOfText(text, platform::Font::systemFont(size), maxWidth,
                                                         platform::LineBreakMode::TruncatingTail, 1);
    return {std::min(s.width, maxWidth), std::min(s.height, band)};
}

struct Style {
    double size;
    const char* color;
    platform::TextAlignment alignment;
};

const Style kSectionTitle{15, "#ff000000", platform::TextAlignment::Left};
const Style kTitle{15, "#ff000000", platform::TextAlignment::Left};
const Style kDistance{11, "#ff757575", platform::TextAlignment::Right};
const Style kContent{12, "#ff757575", platform::TextAlignment::Left};
const Style kSale{13, "#ffff5722", platform::TextAlignment::Left};
const Style kPrice{10, "#ff9c9c9c", platform::TextAlignment::Left};
const Style kJoin{11, "#ff9c9c9c", platform::TextAlignment::Right};

void drawText(platform::GraphicsContext& context, const CouponRowLayout::Text& text, const Style& style) {
    // Parts that layout didn't place, such as an empty distance, keep shown false and are skipped.
    if (!text.shown || text.text.empty()) return;
    platform::TextStyle ts;
    ts.font = ypLightFont(style.size);
    ts.color = couponRowHex(style.color);
    ts.alignment = style.alignment;
    ts.lineBreakMode = platform::LineBreakMode::TruncatingTail;
    ts.numberOfLines = 1;
    platform::TextMeasurer::shared().drawText(context, text.text, ts, text.rect);
}

}  // namespace

std::shared_ptr<CouponRowView> CouponRowView::initWithFrame(const platform::Rect& frame,
                                                            std::shared_ptr<SectionCoupon> data,
                                                            platform::IndexPath indexPath) {
    auto row = std::make_shared<CouponRowView>(frame);
    row->resetDataWithCouponItem(std::move(data), indexPath);
    row->setTag(kTag);
    return row;
}

int CouponRowView::getRowHeight(const SectionCoupon& data) { return data.isFirst ? 135 : 100; }

void CouponRowView::resetDataWithCouponItem(std::shared_ptr<SectionCoupon> data, platform::IndexPath indexPath) {
    couponSection_ = std::move(data);
    rowIndexPath_ = indexPath;
    platform::Rect f = frame();
    if (couponSection_) f.size.height = getRowHeight(*couponSection_);
    setFrame(f);
    const auto coupon = couponSection_ ? couponSection_->coupon : nullptr;
    // The bundle through the confined path helper, then the cache, then the shared pool.
    couponIcon_ = coupon ? YPIcons::bundleImage(coupon->iconPath) : nullptr;
    // This is set before the fetch starts, because the callback compares it with the link it
    // captured.
    url_ = coupon ? textOf(coupon->iconLink) : std::string();
    if (!couponIcon_ && !url_.empty()) {
        std::weak_ptr<CouponRowView> weak = std::static_pointer_cast<CouponRowView>(shared_from_this());
        couponIcon_ = ypCachedIconOrFetch(url_, [weak, link = url_] {
            auto row = weak.lock();
            // The row may be gone or bound to another coupon by now; a late picture for the old
            // link must not replace the new one.
            if (!row || row->url_ != link) return;
            row->couponIcon_ = YPIcons::cachedImage(link);
            row->setNeedsDisplay();
        });
    }
    setNeedsDisplay();
}

CouponRowLayout CouponRowView::layout(const SectionCoupon& data, double W, double H) {
    CouponRowLayout out;
    const double C = std::trunc(W / 3);
    static const CouponItem kEmpty;
    const CouponItem& coupon = data.coupon ? *data.coupon : kEmpty;
    double top = 0;
    if (data.isFirst) {
        top = kTitleBandHeight;
        out.sectionTitle.text = textOf(data.title);
        const auto s = measure(out.sectionTitle.text, kSectionTitle.size, W - 20, kTitleBandHeight);
        out.sectionTitle.rect = {10, (kTitleBandHeight - s.height) / 2, s.width, s.height};
        out.sectionTitle.shown = true;
    }
    out.top = top;
    // The box is fixed before top moves on for the text. For a first coupon 135 high, it starts at
    // 45 and is 80 high, leaving 10 points above and below.
    out.pictureBox = {10, top + 10, W / 3 - 20, H - top - 20};

    const std::string title = textOf(coupon.title), distance = textOf(coupon.distance),
                      content = textOf(coupon.content), sale = textOf(coupon.priceSale), price = textOf(coupon.price),
                      join = textOf(coupon.join);
    // The text block has bands of 36, 30 and 22 points, 88 in all. An empty description or sale
    // price moves the start down by half of its band, 15 or 11, so what remains stays near the
    // middle. With both present the text starts 4 points below the coupon's edge; without a sale
    // price it starts at 15.
    if (content.empty()) top += 15;
    if (sale.empty()) top += 11;
    top += 4;
    out.textTop = top;

    auto place = [](CouponRowLayout::Text& t, std::string text, const Style& style, double x, double y, double band,
                    double maxWidth, std::optional<double> drawnWidth) {
        t.text = std::move(text);
        // The measured size centres the text in its band and is returned, so the caller can place
        // the next part after it. drawnWidth replaces just the rectangle's width, which gives
        // right-aligned text a wider box to align in.
        const auto s = measure(t.text, style.size, maxWidth, band);
        t.rect = {x, y + (band - s.height) / 2, drawnWidth.value_or(s.width), s.height};
        t.shown = true;
        return s;
    };
    // Title and distance (36).
    const double titleWidth = std::trunc(distance.empty() ? W - C - 10 : W - C - 70);
    place(out.title, title, kTitle, C, top, 36, titleWidth, std::nullopt);
    if (!distance.empty()) place(out.distance, distance, kDistance, W - 70, top, 36, W - 70, 60.0);
    top += 36;
    // Description (30).
    place(out.content, content, kContent, C, top, 30, W - C - 10, std::nullopt);
    top += 30;
    // Price line (22).
    if (!sale.empty()) {
        const auto sw = place(out.salePrice, "¥" + sale, kSale, C, top, 22, W - C - 10, std::nullopt).width;
        const auto pw = place(out.price, "¥" + price, kPrice, C + sw, top, 22, W - C - sw - 10, std::nullopt).width;
        // What the two prices leave goes to the joined text. With a width of 320, C at 106 and
        // prices 40 and 25 wide, it starts at 171, is 139 wide and ends 10 points before the edge.
        const double rest = W - C - sw - pw - 10;
        place(out.join, join, kJoin, C + sw + pw, top, 22, rest, rest);
        out.strike = true;
        // 11 is half of the 22-point band, so the line crosses the middle of the regular price and
        // leaves the sale price untouched.
        out.strikeFrom = {C + sw, top + 11};
        out.strikeTo = {C + sw + pw, top + 11};
    } else {
        place(out.join, join, kJoin, C, top, 22, W - C - 10, W - C - 10);
    }
    return out;
}

void CouponRowView::doClick() {
    if (!couponSection_ || !couponSection_->coupon) return;
    const auto& coupon = *couponSection_->coupon;
    ypOpenLink(coupon.qxUrl);
    DialerUsageRecord::recordYellowPageValues(
        "EV_YELLOWPAGE_COUPON_ITEM", platform::Value::Dictionary{{"action", platform::Value("selected")},
                                                                 {"title", platform::Value(textOf(coupon.title))},
                                                                 {"url", platform::Value(textOf(coupon.qxUrl.url))}});
}

void CouponRowView::drawRect(const platform::Rect& rect) {
    YPUIView::drawRect(rect);
    auto* context = platform::GraphicsContext::current();
    if (!context || !couponSection_) return;
    const double W = bounds().size.width, H = bounds().size.height;
    const auto l = layout(*couponSection_, W, H);
    context->setFillColor(platform::Color::whiteColor());
    context->fillRect({0, 0, W, H});
    if (pressed()) {
        // The title band never darkens.
        context->setFillColor(couponRowHex("#edebeb"));
        context->fillRect({0, l.top, W, H - l.top});
    }
    drawText(*context, l.sectionTitle, kSectionTitle);
    if (couponIcon_) {
        const platform::Size size = couponIcon_->size();
        const platform::Rect box = l.pictureBox;
        if (size.width > 0 && size.height > 0 && box.size.width > 0 && box.size.height > 0) {
            const double k = std::min(box.size.width / size.width, box.size.height / size.height);
            const double iw = size.width * k, ih = size.height * k;
            context->drawImage(*couponIcon_, {box.origin.x + (box.size.width - iw) / 2,
                                              box.origin.y + (box.size.height - ih) / 2, iw, ih});
        }
    }
    context->setStrokeColor(couponRowHex("#ffeae9e9"));
    context->setLineWidth(1);
    context->beginPath();
    // For the first coupon this line parts the title band from the coupon; for the others it runs
    // along the row's upper edge.
    context->moveTo(0, l.top);
    context->lineTo(W, l.top);
    context->drawPath(platform::PathDrawingMode::Stroke);
    drawText(*context, l.title, kTitle);
    drawText(*context, l.distance, kDistance);
    drawText(*context, l.content, kContent);
    drawText(*context, l.salePrice, kSale);
    drawText(*context, l.price, kPrice);
    drawText(*context, l.join, kJoin);
    // Stroked after the texts so that the line lies over the price.
    if (l.strike) {
        context->setStrokeColor(couponRowHex("#ff9c9c9c"));
        context->beginPath();
        context->moveTo(l.strikeFrom.x, l.strikeFrom.y);
        context->lineTo(l.strikeTo.x, l.strikeTo.y);
        context->drawPath(platform::PathDrawingMode::Stroke);
    }
}
