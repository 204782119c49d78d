/*
 * Holds the favourites state shared between threads, with each plain accessor taking the one mutex
 * for a single field. getFavriteList loads from Favorites, then swaps in the new list and its page
 * count together. Setting a list by itself leaves the count as it was until refreshPageNumber
 * runs. Two separate getter calls may see the state before and after a reload.
 */
#include "app/contacts/FavoriteModel.h"

#include "app/contacts/FavoriteDataModel.h"
#include "app/contacts/Favorites.h"
#include "platform/ui/View.h"

namespace {

int32_t pagesFor(size_t count) {
    // Rounds up: 0 favourites give (0 + 5) / 6 = 0 pages, 6 give 11 / 6 = 1 and 7 give 12 / 6 = 2.
    return static_cast<int32_t>((count + FavoriteModel::kFavoritesPerPage - 1) / FavoriteModel::kFavoritesPerPage);
}

}  // namespace

std::shared_ptr<FavoriteModel> FavoriteModel::Instance() {
    static const std::shared_ptr<FavoriteModel> instance = std::make_shared<FavoriteModel>();
    return instance;
}

FavoriteModel::FavoriteModel() : changePageFav_(std::make_shared<platform::View>()) {}

std::shared_ptr<FavoriteModel::List> FavoriteModel::getFavriteList() {
    // The load reads the store and the cache outside the lock, so other accessors do not wait for
    // it. A failed read becomes an empty list.
    auto list = std::make_shared<List>(Favorites::getFavoriteList().value_or(List{}));
    platform::MutexLock lock(mutex_);
    currentFavList_ = list;
    pageNumber_ = pagesFor(list->size());
    return list;
}

void FavoriteModel::refreshPageNumber() {
    platform::MutexLock lock(mutex_);
    // A list that has not been loaded counts as zero pages.
    const int32_t pages = pagesFor(currentFavList_ ? currentFavList_->size() : 0);
    if (pages != pageNumber_) pageNumber_ = pages;
}

int32_t FavoriteModel::current_page() const {
    platform::MutexLock lock(mutex_);
    return currentPage_;
}
void FavoriteModel::setCurrentPage(int32_t page) { setCurrent_page(page); }
void FavoriteModel::setCurrent_page(int32_t page) {
    platform::MutexLock lock(mutex_);
    currentPage_ = page;
}
bool FavoriteModel::isTouchEnable() const {
    platform::MutexLock lock(mutex_);
    return isTouchEnable_;
}
void FavoriteModel::setIsTouchEnable(bool enable) {
    platform::MutexLock lock(mutex_);
    isTouchEnable_ = enable;
}
std::shared_ptr<FavoriteModel::List> FavoriteModel::current_fav_list() const {
    platform::MutexLock lock(mutex_);
    return currentFavList_;
}
void FavoriteModel::setCurrent_fav_list(std::shared_ptr<List> list) {
    platform::MutexLock lock(mutex_);
    currentFavList_ = std::move(list);
}
int32_t FavoriteModel::page_number() const {
    platform::MutexLock lock(mutex_);
    return pageNumber_;
}
void FavoriteModel::setPage_number(int32_t pages) {
    platform::MutexLock lock(mutex_);
    pageNumber_ = pages;
}
std::shared_ptr<platform::View> FavoriteModel::change_page_fav() const {
    platform::MutexLock lock(mutex_);
    return changePageFav_;
}
void FavoriteModel::setChange_page_fav(std::shared_ptr<platform::View> tile) {
    platform::MutexLock lock(mutex_);
    changePageFav_ = std::move(tile);
}
