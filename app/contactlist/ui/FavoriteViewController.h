#pragma once
// The favourites page: the favourites grid, or the empty hint while there are no
// favourites. The grid is rebuilt when favourites are added or contacts change; the
// pop-up's backdrop and the picker request go to the page's own delegate.
#include <cstdint>
#include <memory>
#include <string>

#include "app/contactlist/ui/FavoPersonViewProtocoldelegate.h"
#include "app/uikit/pages/FennickViewController.h"

class FavoriteView;
class FavoriteNopersonHintView;

class FavoriteViewController : public FennickViewController, public FavoPersonViewProtocoldelegate {
public:
    FavoriteViewController() : FennickViewController(PageView::Own) {}
    ~FavoriteViewController() override;
    std::string className() const override { return "FavoriteViewController"; }

    void loadView() override;

    // Throws the grid away and builds it anew from the reloaded list.
    void rebuildFavoriteView();
    void favoritePageChanged();
    void addToFavorites();

    void showOperationView(const std::shared_ptr<platform::View>& view) override;
    void closeOperationView(const std::shared_ptr<platform::View>& view) override;
    void setCurrentPage(int32_t page) override;

    const std::shared_ptr<FavoriteView>& favoriteView() const { return grid_; }
    const std::shared_ptr<FavoriteNopersonHintView>& hintView() const { return hint_; }
    std::shared_ptr<FavoPersonViewProtocoldelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<FavoPersonViewProtocoldelegate> d) { delegate_ = std::move(d); }

private:
    void buildGrid();
    void showHint(bool show);
    void observe(const char* name, void (FavoriteViewController::*handler)());

    std::shared_ptr<FavoriteView> grid_;
    std::shared_ptr<FavoriteNopersonHintView> hint_;
    std::weak_ptr<FavoPersonViewProtocoldelegate> delegate_;
};
