/*
 * Shows a group's banners in an endless strip built from three image views, of which the middle
 * one is in view at rest. The timer or a drag moves the strip by a page, and the scroll callbacks
 * then call scrollOffsetReset, which updates the group's `current`, shifts the pictures and
 * recentres the strip. `current` is the shared position: the neighbouring pictures, the page dots
 * and the tapped link are worked out from it. The row builds the dots first and hands them to the
 * strip, which keeps them in step after each move.
 */
#include "app/localservices/ui/BannerRowView.h"

#include "app/foundation/TimerAddition.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/uikit/media/ImageUtils.h"
#include "platform/ui/Window.h"

namespace {

// Yields null for a missing group, an index outside the list or an item of another type. The -1
// that previosImage computes for an empty group is caught here too.
std::shared_ptr<SectionBanner> bannerAt(const SectionGroup* group, int32_t i) {
    if (!group || i < 0 || static_cast<size_t>(i) >= group->sectionArray.size()) return nullptr;
    return std::dynamic_pointer_cast<SectionBanner>(group->sectionArray[i]);
}

// The group's banner in view; a position outside the list reads as the first.
int32_t currentOf(const SectionGroup* group) {
    // An empty group also gives 0, which is no valid index there, so the result has to go through
    // bannerAt before it is used.
    if (!group || group->sectionArray.empty()) return 0;
    const auto n = static_cast<int32_t>(group->sectionArray.size());
    return group->current >= 0 && group->current < n ? group->current : 0;
}

}  // namespace

std::shared_ptr<BannerScrollView> BannerScrollView::initWithFrame(const platform::Rect& frame,
                                                                  std::shared_ptr<SectionGroup> group,
                                                                  std::shared_ptr<platform::PageControl> pageControl) {
    auto strip = std::make_shared<BannerScrollView>(frame);
    strip->frameWidth_ = frame.size.width;
    strip->setContentSize({3 * frame.size.width, frame.size.height});
    strip->item_ = std::move(group);
    strip->pageControl_ = std::move(pageControl);
    // The aliasing constructor makes a delegate pointer that shares the strip's existing reference
    // count. A shared_ptr made from the raw pointer alone would be a second owner and destroy the
    // strip twice.
    strip->setDelegate(
        std::shared_ptr<platform::ScrollViewDelegate>(strip, static_cast<platform::ScrollViewDelegate*>(strip.get())));
    strip->animationDuration_ = 5;
    // count() reads item_, so the group must be in place before this line. With a single banner
    // the strip neither pages, scrolls nor gets a timer.
    strip->isLoop_ = strip->count() > 1;
    strip->setPagingEnabled(strip->isLoop_);
    strip->setScrollEnabled(strip->isLoop_);
    if (strip->isLoop_) strip->startTimer();
    strip->initSubViews(frame);
    strip->setShowsHorizontalScrollIndicator(false);
    strip->setBounces(false);
    strip->setTag(kTag);
    return strip;
}

BannerScrollView::~BannerScrollView() { stopTimer(); }

int32_t BannerScrollView::count() const { return item_ ? static_cast<int32_t>(item_->sectionArray.size()) : 0; }

// Lays the three pages side by side: at width 320 they start at 0, 320 and 640 in a content width
// of 960, and the strip opens at offset 320, the middle page.
void BannerScrollView::initSubViews(const platform::Rect& frame) {
    const double w = frame.size.width, h = frame.size.height;
    leftView_ = std::make_shared<platform::ImageView>(platform::Rect{0, 0, w, h});
    centerView_ = std::make_shared<platform::ImageView>(platform::Rect{w, 0, w, h});
    rightView_ = std::make_shared<platform::ImageView>(platform::Rect{2 * w, 0, w, h});
    addSubview(leftView_);
    addSubview(centerView_);
    addSubview(rightView_);
    setContentOffset({w, 0});
    drawView(item_);
}

std::shared_ptr<platform::Image> BannerScrollView::imageAt(int32_t index) const {
    auto banner = bannerAt(item_.get(), index);
    if (!banner || !banner->image || banner->image->empty()) return nullptr;
    return ImageUtils::getImageFromLocalWithUrl(*banner->image);
}

std::shared_ptr<platform::Image> BannerScrollView::previosImage() const {
    const int32_t current = currentOf(item_.get());
    // Wraps backwards: of 4 banners, the one before index 0 is index 3.
    return imageAt(current <= 0 ? count() - 1 : current - 1);
}

std::shared_ptr<platform::Image> BannerScrollView::nextImage() const {
    const int32_t current = currentOf(item_.get());
    return imageAt(current >= count() - 1 ? 0 : current + 1);
}

// The group is replaced first because all three pictures are looked up through item_.
void BannerScrollView::drawView(std::shared_ptr<SectionGroup> group) {
    item_ = std::move(group);
    leftView_->setImage(previosImage());
    centerView_->setImage(imageAt(currentOf(item_.get())));
    rightView_->setImage(nextImage());
}

void BannerScrollView::startTimer() {
    if (repeatingTimer_ && repeatingTimer_->isValid()) return;
    // Held weakly: a discarded strip never keeps moving the shared group.
    std::weak_ptr<BannerScrollView> weak = std::static_pointer_cast<BannerScrollView>(shared_from_this());
    repeatingTimer_ = platform::Timer::scheduled(std::chrono::duration<double>(animationDuration_), true,
                                                 [weak](platform::Timer& timer) {
                                                     if (auto strip = weak.lock())
                                                         strip->automaticScrollView();
                                                     else
                                                         timer.invalidate();
                                                 });
}

void BannerScrollView::stopTimer() {
    if (repeatingTimer_) repeatingTimer_->invalidate();
    // Dropping the pointer matters to the drag callbacks, which test it before they pause or
    // resume, so a stopped timer is never handed to them.
    repeatingTimer_.reset();
}

void BannerScrollView::willMoveToWindow(platform::Window* newWindow) {
    YPUIScrollView::willMoveToWindow(newWindow);
    if (!newWindow) stopTimer();
}

void BannerScrollView::didMoveToWindow() {
    YPUIScrollView::didMoveToWindow();
    if (isLoop_ && window()) startTimer();
}

// Moves one page on from the present offset, 320 to 640 at width 320. The end of the animation
// arrives in scrollViewDidEndScrollingAnimation, and there `current` changes.
void BannerScrollView::automaticScrollView() {
    const platform::Point offset = contentOffset();
    setContentOffset({offset.x + frame().size.width, offset.y}, true);
}

void BannerScrollView::scrollViewWillBeginDragging(platform::ScrollView&) {
    // The timer rests while a finger holds the strip, or a tick would pull the page away during
    // the drag. After release it waits a full interval before the next move.
    if (isLoop_ && repeatingTimer_) TimerAddition::pauseTimer(*repeatingTimer_);
}

void BannerScrollView::scrollViewDidEndDragging(platform::ScrollView&, bool) {
    if (isLoop_ && repeatingTimer_) TimerAddition::resumeTimerAfterTimeInterval(*repeatingTimer_, animationDuration_);
}

// Decides from the resting offset which way the strip went. At width 320 and scale 1, an offset
// from -10 to 10 means one banner back and 630 to 650 one forward; anything else leaves `current`
// as it is and just recentres.
void BannerScrollView::scrollOffsetReset() {
    const int32_t n = count();
    if (n == 0 || !item_) return;
    const double x = contentOffset().x, w = frameWidth_, tolerance = 10 * ypLayoutScale();
    const int32_t current = currentOf(item_.get());
    // Taken before any view changes, because the branches below move these pictures from page to
    // page and would otherwise overwrite ones they still need.
    auto left = leftView_->image(), middle = centerView_->image(), right = rightView_->image();
    if (x >= -tolerance && x <= tolerance) {
        // Must come before previosImage(), which reads the new position. With 4 banners and
        // `current` 0, it becomes 3: the left page takes picture 2, the middle 3 and the right 0.
        item_->current = current == 0 ? n - 1 : current - 1;
        // With two banners both neighbours are the same one, so the old middle picture goes on
        // either side and nothing has to be loaded.
        if (n == 2) {
            leftView_->setImage(middle);
            rightView_->setImage(middle);
        } else {
            leftView_->setImage(previosImage());
            rightView_->setImage(middle);
        }
        centerView_->setImage(left);
    } else if (x >= 2 * w - tolerance && x <= 2 * w + tolerance) {
        item_->current = current >= n - 1 ? 0 : current + 1;
        if (n == 2) {
            leftView_->setImage(middle);
            rightView_->setImage(middle);
            // The left and right pages hold the same picture in a ring of two, so the left one
            // serves here as well.
            centerView_->setImage(left);
        } else {
            // The mirror case: with 4 banners and `current` 3, it is now 0, so the right page
            // takes picture 1, the left 3 and the middle 0.
            rightView_->setImage(nextImage());
            leftView_->setImage(middle);
            centerView_->setImage(right);
        }
    }
    if (pageControl_) pageControl_->setCurrentPage(currentOf(item_.get()));
    // The middle page already holds the picture that was in view, so this jump can't be seen. It
    // also leaves a page free on either side for the next move.
    setContentOffset({w, 0});
}

void BannerScrollView::doClick() {
    const int32_t current = currentOf(item_.get());
    auto banner = bannerAt(item_.get(), current);
    if (!banner) return;
    ypOpenLink(banner->qxUrl);
    DialerUsageRecord::recordYellowPageValues(
        "EV_YELLOWPAGE_BANNER_ITEM",
        platform::Value::Dictionary{{"action", platform::Value("selected")}, {"index", platform::Value(current)}});
}

void BannerScrollView::drawRect(const platform::Rect& rect) {
    YPUIScrollView::drawRect(rect);
    centerView_->setAlpha(pressed() ? 0.75 : 1.0);
}

std::shared_ptr<BannerRowView> BannerRowView::initWithFrame(const platform::Rect& frame,
                                                            std::shared_ptr<SectionGroup> group) {
    auto row = std::make_shared<BannerRowView>(frame);
    auto dots = std::make_shared<platform::PageControl>(platform::Rect{frame.size.width - 150, 70, 150, 40});
    dots->setBackgroundColor(platform::Color::clearColor());
    dots->setPageIndicatorTintColor(platform::Color::whiteColor());
    dots->setCurrentPageIndicatorTintColor(platform::Color::rgba(1, 0, 0));
    dots->setNumberOfPages(group ? static_cast<int>(group->sectionArray.size()) : 0);
    // The dots read the group here, before it is moved into the strip below; afterwards the local
    // pointer is null.
    dots->setCurrentPage(currentOf(group.get()));
    dots->setHidesForSinglePage(true);
    // A tap on the dots moves nothing.
    dots->setUserInteractionEnabled(false);
    row->pageControl_ = dots;
    row->scrollView_ = BannerScrollView::initWithFrame(row->bounds(), std::move(group), dots);
    row->addSubview(row->scrollView_);
    // Added after the strip so that the pictures don't cover the dots.
    row->addSubview(dots);
    row->setTag(kTag);
    return row;
}

void BannerRowView::resetWithBannerData(std::shared_ptr<SectionGroup> group) {
    scrollView_->drawView(group);
    pageControl_->setNumberOfPages(group ? static_cast<int>(group->sectionArray.size()) : 0);
    pageControl_->setCurrentPage(currentOf(group.get()));
}

// Needs no row, so it can be asked before one is built. It checks the banner that the middle page
// would show and fails when the group is empty, the address is missing or blank, or no local
// picture is found.
bool BannerRowView::checkImageReady(const SectionGroup& group) {
    auto banner = bannerAt(&group, currentOf(&group));
    return banner && banner->image && !banner->image->empty() &&
           ImageUtils::getImageFromLocalWithUrl(*banner->image) != nullptr;
}
