/*
 * Shows the favourites as pages side by side in a paging scroll view, with page dots below. The
 * page count comes from FavoriteModel, while the content of each page is cut from the list given
 * at creation. A tap on the dots scrolls, and scrolling in turn updates current_, the dots and the
 * delegate, so scrollViewDidScroll is the one place where current_ follows the position. Requests
 * from the pages to show or close an operation view are passed on to this view's own delegate.
 */
#include "app/contactlist/ui/FavScrollView.h"

#include <cmath>

#include "app/contactlist/ui/FavoPersonView.h"
#include "app/contactlist/ui/PageView.h"
#include "app/contacts/FavoriteModel.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/ZVPageController.h"
#include "app/uikit/skin/WithSkin.h"
#include "platform/foundation/NotificationCenter.h"

using platform::NotificationCenter;
using platform::Rect;

// The list must be stored before build, which cuts the pages from it, and build needs the view to
// be owned by a shared_ptr already.
std::shared_ptr<FavScrollView> FavScrollView::initWithFrameWithFavList(const Rect& frame, List favorites) {
    auto view = std::make_shared<FavScrollView>(frame);
    view->favorites_ = std::move(favorites);
    view->build();
    return view;
}

FavScrollView::~FavScrollView() { NotificationCenter::defaultCenter().removeObserver(this); }

void FavScrollView::build() {
    auto self = std::static_pointer_cast<FavScrollView>(shared_from_this());
    pages_ = FavoriteModel::Instance()->page_number();
    current_ = 0;
    const double w = screenWidth();
    scroll_ = std::make_shared<platform::ScrollView>(Rect{0, 0, w, heightAdaptedToScreen(351)});
    scroll_->setPagingEnabled(true);
    scroll_->setShowsHorizontalScrollIndicator(false);
    scroll_->setShowsVerticalScrollIndicator(false);
    // Without bouncing, a drag can't pull the offset before the first page or past the last, where
    // scrollViewDidScroll would work out a page such as -1.
    scroll_->setBounces(false);
    scroll_->setScrollsToTop(false);
    WithSkin::setSkinStyleWithHostForStyle(*scroll_, SkinHost(self), std::string("NO_STYLE"));
    // With fewer than two pages there is nowhere to go, so scrolling is off and the dots are
    // hidden.
    scroll_->setScrollEnabled(pages_ >= 2);
    const Rect sb = scroll_->bounds();
    scroll_->setContentSize({sb.size.width * pages_, sb.size.height});
    scroll_->setDelegate(std::weak_ptr<platform::ScrollViewDelegate>(self));
    addSubview(scroll_);

    dots_ = std::make_shared<ZVPageController>(Rect{0, heightAdaptedToScreen(345), w, 23});
    WithSkin::setSkinStyleWithHostForStyle(*dots_, SkinHost(self), std::string("pageControl_style"));
    dots_->setNumberOfPages(pages_);
    dots_->setCurrentPage(current_);
    std::weak_ptr<FavScrollView> weak = self;
    dots_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto me = weak.lock()) me->changePage();
        },
        platform::ControlEvents::TouchUpInside);
    dots_->setHidden(pages_ < 2);
    addSubview(dots_);

    scroll_->scrollRectToVisible({sb.size.width * current_, 0, sb.size.width, sb.size.height}, true);
    // Pages are all built up front, so scrolling never has to create one.
    for (int32_t p = 0; p < pages_; ++p) loadScrollViewWithPage(p);
    NotificationCenter::defaultCenter().addObserver(this, N_FAVORITE_PAGE_CHANGED, nullptr,
                                                    [weak](const platform::Notification&) {
                                                        if (auto me = weak.lock()) me->pageNumberChange();
                                                    });
}

// Places a page at its index times the screen width, which is also the scroll view's width: on a
// 320-point screen page 2 starts at 640. An index outside the page count is ignored.
void FavScrollView::loadScrollViewWithPage(int32_t page) {
    if (page < 0 || page >= pages_) return;
    const Rect sb = scroll_->bounds();
    auto view = PageView::initWithPageNumberFavoritesListFrame(
        page, getFavData(page), {screenWidth() * page, 0, sb.size.width, sb.size.height});
    view->setPerson_opera_delegate(std::static_pointer_cast<FavScrollView>(shared_from_this()));
    scroll_->addSubview(view);
}

// Returns the page's slice of the list, shorter on the last page and empty past the end; a
// negative page counts as 0. If kPerPage were 9, page 2 of 20 favourites would hold items 18 and
// 19.
FavScrollView::List FavScrollView::getFavData(int32_t page) const {
    List out;
    const size_t first = static_cast<size_t>(std::max(page, 0)) * FavoPersonView::kPerPage;
    for (size_t i = first; i < first + FavoPersonView::kPerPage && i < favorites_.size(); ++i)
        out.push_back(favorites_[i]);
    return out;
}

// Leaves current_ alone; the scrolling it starts reports back through scrollViewDidScroll.
void FavScrollView::changePage() {
    const Rect sb = scroll_->bounds();
    scroll_->scrollRectToVisible({sb.size.width * dots_->currentPage(), 0, sb.size.width, sb.size.height}, true);
}

void FavScrollView::scrollViewDidScroll(platform::ScrollView& scrollView) {
    const double w = scrollView.bounds().size.width;
    // Guards the division below against a view that has no width yet.
    if (w <= 0) return;
    // Rounds to the nearest page, so the page turns halfway: at width 320, offset 150 gives 0 and
    // offset 160 gives 1.
    const int32_t page = static_cast<int32_t>(std::floor((scrollView.contentOffset().x - w / 2) / w)) + 1;
    // Scrolling reports many offsets within one page; the dots and the delegate hear only of a
    // change.
    if (page == current_) return;
    current_ = page;
    dots_->setCurrentPage(page);
    if (auto d = person_opera_delegate()) d->setCurrentPage(page);
}

void FavScrollView::pageNumberChange() {
    pages_ = FavoriteModel::Instance()->page_number();
    dots_->setNumberOfPages(pages_);
    dots_->setHidden(pages_ < 2);
    const Rect sb = scroll_->bounds();
    scroll_->setContentSize({sb.size.width * pages_, sb.size.height});
}

// The pages have this view as their delegate, so their requests arrive here; without a delegate of
// its own they are dropped.
void FavScrollView::showOperationView(const std::shared_ptr<platform::View>& view) {
    if (auto d = person_opera_delegate()) d->showOperationView(view);
}

void FavScrollView::closeOperationView(const std::shared_ptr<platform::View>& view) {
    if (auto d = person_opera_delegate()) d->closeOperationView(view);
}
