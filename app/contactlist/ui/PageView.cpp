/*
 * Fills a grid page with tiles and keeps it in step with removals through two notifications. One
 * brings a page index, and the page with that index takes over the tile held by FavoriteModel; the
 * other makes a page compare its index with the current page count and detach itself. Requests
 * from tiles to show or close an operation view are passed up to the page's own delegate.
 */
#include "app/contactlist/ui/PageView.h"

#include "app/contactlist/ui/FavoPersonView.h"
#include "app/contacts/FavoriteModel.h"
#include "app/uikit/skin/WithSkin.h"
#include "platform/foundation/NotificationCenter.h"

using platform::NotificationCenter;

std::shared_ptr<PageView> PageView::initWithPageNumberFavoritesListFrame(int32_t page, List favorites,
                                                                         const platform::Rect& frame) {
    // The fields are set before build reads them, and build needs the shared owner for
    // shared_from_this.
    auto view = std::make_shared<PageView>(frame);
    view->page_ = page;
    view->favorites_ = std::move(favorites);
    view->build();
    return view;
}

// The observers are registered under the raw this pointer, so they must be removed before that
// address becomes invalid.
PageView::~PageView() { NotificationCenter::defaultCenter().removeObserver(this); }

void PageView::build() {
    auto self = std::static_pointer_cast<PageView>(shared_from_this());
    const double tileHeight = bounds().size.height / 3 - FavoPersonView::kMargin;
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 2; ++c) {
            // Slots run row by row: row 1, column 1 is slot 3. Slots past the end of the list stay
            // empty.
            const int32_t k = 2 * r + c;
            if (k >= static_cast<int32_t>(favorites_.size())) continue;
            const platform::Point origin = FavoPersonView::originForSlot(k, FavoPersonView::kTileWidth, tileHeight);
            auto tile = FavoPersonView::initWithFavoPersonWithFrameIndexWithPage(
                favorites_[static_cast<size_t>(k)], {origin.x, origin.y, FavoPersonView::kTileWidth, tileHeight},
                page_ * FavoPersonView::kPerPage + k, page_);
            WithSkin::setSkinStyleWithHostForStyle(*tile, SkinHost(self), std::string("DRAW_RECT_STYLE"));
            tile->setPerson_opera_delegate(self);
            addSubview(tile);
        }
    // The notification center keeps the handlers, so a strong capture would hold the page until
    // its observers were removed, which only its destructor does.
    std::weak_ptr<PageView> weak = self;
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(this, N_FAVORITE_DELETE_PAGE_CHANGE, nullptr, [weak](const platform::Notification& n) {
        auto me = weak.lock();
        if (!me || !n.userInfo.isDictionary()) return;
        const auto& info = n.userInfo.dictionaryValue();
        auto it = info.find(KEY_FAVORITE_DATA_ONE);
        if (it != info.end() && it->second.isNumber()) me->ChangePage(it->second.intValue());
    });
    center.addObserver(this, N_FAVORITE_PAGE_CHANGED, nullptr, [weak](const platform::Notification&) {
        if (auto me = weak.lock()) me->pageNumberChange();
    });
}

void PageView::ChangePage(int32_t page) {
    // Every page hears the notification; only the one addressed may take the tile.
    if (page < 0 || page != page_) return;
    auto tile = std::dynamic_pointer_cast<FavoPersonView>(FavoriteModel::Instance()->change_page_fav());
    if (!tile) return;
    tile->setPerson_opera_delegate(std::static_pointer_cast<PageView>(shared_from_this()));
    tile->setItem_current_page(page_);
    addSubview(tile);
}

void PageView::pageNumberChange() {
    // With two pages left the valid indexes are 0 and 1, so the page with index 2 leaves.
    if (page_ != FavoriteModel::Instance()->page_number()) return;
    auto keep = shared_from_this();
    removeFromSuperview();
}

void PageView::showOperationView(const std::shared_ptr<platform::View>& view) {
    if (auto d = person_opera_delegate()) d->showOperationView(view);
}

void PageView::closeOperationView(const std::shared_ptr<platform::View>& view) {
    if (auto d = person_opera_delegate()) d->closeOperationView(view);
}
