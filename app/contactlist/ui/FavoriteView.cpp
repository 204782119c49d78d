/*
 * Wraps the paged scroller and passes its pop-up and page requests on to the host's delegate,
 * dropping them when that is gone. The scroller gets its own copy of the list, and favorites_ is
 * not changed after construction, so fav_list keeps showing what the grid was built from.
 */
#include "app/contactlist/ui/FavoriteView.h"

#include "app/contactlist/ui/FavScrollView.h"
#include "app/uikit/ScreenMetrics.h"

std::shared_ptr<FavoriteView> FavoriteView::initWithFrameWithFavList(const platform::Rect& frame, List favorites) {
    auto view = std::make_shared<FavoriteView>(frame);
    view->favorites_ = std::move(favorites);
    view->scroller_ =
        FavScrollView::initWithFrameWithFavList({0, 0, screenWidth(), heightAdaptedToScreen(365)}, view->favorites_);
    view->scroller_->setPerson_opera_delegate(view);
    view->addSubview(view->scroller_);
    return view;
}

void FavoriteView::showOperationView(const std::shared_ptr<platform::View>& view) {
    if (auto d = person_opera_delegate()) d->showOperationView(view);
}

void FavoriteView::closeOperationView(const std::shared_ptr<platform::View>& view) {
    if (auto d = person_opera_delegate()) d->closeOperationView(view);
}

void FavoriteView::setCurrentPage(int32_t page) {
    if (auto d = person_opera_delegate()) d->setCurrentPage(page);
}
