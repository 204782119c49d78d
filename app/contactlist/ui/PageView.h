#pragma once
// One page of the favourites grid: up to six tiles in two columns and three rows. It takes
// in the tile handed over from the next page when a removal shifts the tiles, and leaves
// the scroller when the page count drops to its index.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/contactlist/ui/FavoPersonViewProtocoldelegate.h"
#include "platform/ui/View.h"

class FavoriteDataModel;

class PageView : public platform::View, public FavoPersonViewProtocoldelegate {
public:
    using List = std::vector<std::shared_ptr<FavoriteDataModel>>;

    using platform::View::View;
    ~PageView() override;
    std::string className() const override { return "PageView"; }

    static std::shared_ptr<PageView> initWithPageNumberFavoritesListFrame(int32_t page, List favorites,
                                                                          const platform::Rect& frame);

    void pageNumberChange();
    void ChangePage(int32_t page);

    void showOperationView(const std::shared_ptr<platform::View>& view) override;
    void closeOperationView(const std::shared_ptr<platform::View>& view) override;

    int32_t page_number() const { return page_; }
    const List& fav_list_one() const { return favorites_; }
    std::shared_ptr<FavoPersonViewProtocoldelegate> person_opera_delegate() const { return delegate_.lock(); }
    void setPerson_opera_delegate(std::weak_ptr<FavoPersonViewProtocoldelegate> d) { delegate_ = std::move(d); }

private:
    void build();

    int32_t page_ = 0;
    List favorites_;
    std::weak_ptr<FavoPersonViewProtocoldelegate> delegate_;
};
