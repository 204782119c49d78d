#pragma once
// The favourites grid: favourites as picture tiles, six to a page, in a paged scroller
// with page dots. The grid is built once from its list; the host throws it away and builds
// a new one for additions and wider changes. Main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/contactlist/ui/FavoPersonViewProtocoldelegate.h"
#include "platform/ui/View.h"

class FavoriteDataModel;
class FavScrollView;

class FavoriteView : public platform::View, public FavoPersonViewProtocoldelegate {
public:
    using List = std::vector<std::shared_ptr<FavoriteDataModel>>;

    using platform::View::View;
    std::string className() const override { return "FavoriteView"; }

    static std::shared_ptr<FavoriteView> initWithFrameWithFavList(const platform::Rect& frame, List favorites);

    void showOperationView(const std::shared_ptr<platform::View>& view) override;
    void closeOperationView(const std::shared_ptr<platform::View>& view) override;
    void setCurrentPage(int32_t page) override;

    const List& fav_list() const { return favorites_; }
    const std::shared_ptr<FavScrollView>& scroller() const { return scroller_; }
    std::shared_ptr<FavoPersonViewProtocoldelegate> person_opera_delegate() const { return delegate_.lock(); }
    void setPerson_opera_delegate(std::weak_ptr<FavoPersonViewProtocoldelegate> d) { delegate_ = std::move(d); }

private:
    List favorites_;
    std::shared_ptr<FavScrollView> scroller_;
    std::weak_ptr<FavoPersonViewProtocoldelegate> delegate_;
};
