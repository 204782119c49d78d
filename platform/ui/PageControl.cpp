/*
 * Keeps a page count, a current page and one dot view per page, and turns taps into page changes.
 * A new count rebuilds the dots, while a new current page or tint only recolours those that stand.
 * A dot's index is its page number, which is how colouring finds the current one. Taps go through
 * setCurrentPage as callers do, then send the action.
 */
#include "platform/ui/PageControl.h"

#include <algorithm>

#include "platform/foundation/Device.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Touch.h"

namespace platform {

namespace {
// True for a one-digit major version up to 6. The second character tells 6.1 from 10.3, whose
// first digit is in the range too; an empty version counts as newer.
bool imageDots() {
    std::string v = Device::systemVersion();
    return !v.empty() && v[0] >= '0' && v[0] <= '6' && (v.size() == 1 || v[1] < '0' || v[1] > '9');
}

std::shared_ptr<Image> dotImage(const Color& color) {
    ImageContext::begin({PageControl::kDotSize, PageControl::kDotSize}, false, 0);
    auto* ctx = GraphicsContext::current();
    ctx->setFillColor(color);
    ctx->beginPath();
    ctx->addEllipse({0, 0, PageControl::kDotSize, PageControl::kDotSize});
    ctx->drawPath(PathDrawingMode::Fill);
    auto image = ImageContext::imageFromCurrentContext();
    ImageContext::end();
    return image;
}
}  // namespace

std::string PageControl::describeContent() const {
    return "page=" + std::to_string(current_) + "/" + std::to_string(pages_);
}

Size PageControl::sizeForNumberOfPages(int pages) {
    // Three pages give 3 * 7 + 2 * 9 = 39 wide; without this check zero pages would give -9.
    if (pages <= 0) return {0, 0};
    return {pages * kDotSize + (pages - 1) * kDotSpacing, 37};
}

void PageControl::setNumberOfPages(int n) {
    pages_ = std::max(0, n);
    // Going from five pages to three moves current page 4 to 2. The inner max keeps the upper
    // bound at 0 when there are no pages, since clamp needs a range that is not reversed.
    current_ = std::clamp(current_, 0, std::max(0, pages_ - 1));
    rebuild();
}

void PageControl::setCurrentPage(int page) {
    current_ = std::clamp(page, 0, std::max(0, pages_ - 1));
    colourDots();
}

void PageControl::setHidesForSinglePage(bool h) {
    hidesForSingle_ = h;
    setHidden(h && pages_ <= 1);
}

void PageControl::setPageIndicatorTintColor(const Color& c) {
    tint_ = c;
    colourDots();
}

void PageControl::setCurrentPageIndicatorTintColor(const Color& c) {
    currentTint_ = c;
    colourDots();
}

void PageControl::rebuild() {
    for (auto& d : dots_) d->removeFromSuperview();
    dots_.clear();
    bool images = imageDots();
    for (int i = 0; i < pages_; ++i) {
        Rect r{0, 0, kDotSize, kDotSize};
        auto d = images ? std::make_shared<ImageView>(r) : std::make_shared<View>(r);
        if (!images) d->setCornerRadius(kDotSize / 2);
        d->setUserInteractionEnabled(false);
        dots_.push_back(d);
        // Until a shared_ptr owns the control, as in a constructor, the dot is only stored;
        // layoutSubviews attaches it later.
        if (!weak_from_this().expired()) addSubview(d);
    }
    if (hidesForSingle_) setHidden(pages_ <= 1);
    colourDots();
    layoutSubviews();
}

void PageControl::colourDots() {
    for (size_t i = 0; i < dots_.size(); ++i) {
        const Color& c = int(i) == current_ ? currentTint_ : tint_;
        if (auto* image = dynamic_cast<ImageView*>(dots_[i].get()))
            image->setImage(dotImage(c));
        else
            dots_[i]->setBackgroundColor(c);
    }
}

void PageControl::layoutSubviews() {
    Size total = sizeForNumberOfPages(pages_);
    Rect b = bounds();
    double x = (b.size.width - total.width) / 2;
    double y = (b.size.height - kDotSize) / 2;
    for (auto& d : dots_) {
        if (!d->superview() && !weak_from_this().expired()) addSubview(d);
        Size s = d->bounds().size;  // callers may resize their dots
        d->setFrame({x, y + (kDotSize - s.height) / 2, s.width, s.height});
        x += s.width + kDotSpacing;
    }
}

void PageControl::endTrackingWithTouch(const Touch* touch, const Event* event) {
    Control::endTrackingWithTouch(touch, event);
    if (!touch || !isTouchInside() || pages_ == 0) return;
    Point p = touch->locationInView(this);
    double mid = bounds().size.width / 2;
    // The side is judged from the middle of the control: at a width of 100, a tap at 50 or beyond
    // goes forward. Past either end nothing changes and no action is sent.
    int page = current_ + (p.x >= mid ? 1 : -1);
    if (page < 0 || page >= pages_) return;
    setCurrentPage(page);
    sendActionsForControlEvents(ControlEvents::ValueChanged, event);
}

}  // namespace platform
