#pragma once
// The paged scroller of the favourites grid with its page dots: all pages are built at
// once; a removal that drops a page changes the dots and the content size but neither the
// scroll position nor whether scrolling is on.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/contactlist/ui/FavoPersonViewProtocoldelegate.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

class FavoriteDataModel;
class ZVPageController;

class FavScrollView : public platform::View,
                      public platform::ScrollViewDelegate,
                      public FavoPersonViewProtocoldelegate {
public:
    using List = std::vector<std::shared_ptr<FavoriteDataModel>>;

    using platform::View::View;
    ~FavScrollView() override;
    std::string className() const override { return "FavScrollView"; }

    static std::shared_ptr<FavScrollView> initWithFrameWithFavList(const platform::Rect& frame, List favorites);

    void loadScrollViewWithPage(int32_t page);
    List getFavData(int32_t page) const;
    void changePage();
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void pageNumberChange();

    void showOperationView(const std::shared_ptr<platform::View>& view) override;
    void closeOperationView(const std::shared_ptr<platform::View>& view) override;

    const List& fav_list() const { return favorites_; }
    int32_t page_number() const { return pages_; }
    int32_t current_page() const { return current_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scroll_; }
    const std::shared_ptr<ZVPageController>& pageController() const { return dots_; }
    std::shared_ptr<FavoPersonViewProtocoldelegate> person_opera_delegate() const { return delegate_.lock(); }
    void setPerson_opera_delegate(std::weak_ptr<FavoPersonViewProtocoldelegate> d) { delegate_ = std::move(d); }

private:
    void build();

    List favorites_;
    std::shared_ptr<platform::ScrollView> scroll_;
    std::shared_ptr<ZVPageController> dots_;
    int32_t pages_ = 0;
    int32_t current_ = 0;
    std::weak_ptr<FavoPersonViewProtocoldelegate> delegate_;
};
