#pragma once
// The shared model of the favourites as the contact list shows them: the list last
// loaded and, for the paged favourites view, its pages of 6, the page shown, whether the
// view takes touches and the tile being moved between pages.
//
// The A-Z index reads the list on background queues while the pages use the model on
// the main thread, so every field is behind one lock; the list itself is handed out as
// a shared object and replaced, never cleared, by a reload.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/Mutex.h"

class FavoriteDataModel;
namespace platform {
class View;
}

class FavoriteModel {
public:
    using List = std::vector<std::shared_ptr<FavoriteDataModel>>;
    static constexpr int32_t kFavoritesPerPage = 6;

    // The one shared model, made on first use.
    static std::shared_ptr<FavoriteModel> Instance();

    // Reloads the list from Favorites::getFavoriteList (empty when the store cannot be
    // read), recomputes the page count and answers the new list.
    std::shared_ptr<List> getFavriteList();
    // The page count from the current list, stored only when it differs.
    void refreshPageNumber();

    int32_t current_page() const;
    void setCurrentPage(int32_t page);
    void setCurrent_page(int32_t page);
    bool isTouchEnable() const;
    void setIsTouchEnable(bool enable);
    // Absent until the first load.
    std::shared_ptr<List> current_fav_list() const;
    void setCurrent_fav_list(std::shared_ptr<List> list);
    int32_t page_number() const;
    void setPage_number(int32_t pages);
    // The tile of the favourites grid being handed to another page (a plain view at first;
    // the grid lives above this layer).
    std::shared_ptr<platform::View> change_page_fav() const;
    void setChange_page_fav(std::shared_ptr<platform::View> tile);

    FavoriteModel();

private:
    mutable platform::Mutex mutex_;
    int32_t currentPage_ GUARDED_BY(mutex_) = 0;
    bool isTouchEnable_ GUARDED_BY(mutex_) = false;
    std::shared_ptr<List> currentFavList_ GUARDED_BY(mutex_);
    int32_t pageNumber_ GUARDED_BY(mutex_) = 0;
    std::shared_ptr<platform::View> changePageFav_ GUARDED_BY(mutex_);
};
