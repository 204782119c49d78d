#pragma once
// One tile of the favourites grid: the favourite's photo (or the default picture) with its
// name in a band across the top. A tap opens the favourite pop-up in a backdrop that the
// host shows; one touch sequence opens at most one pop-up (the favourites model's touch
// guard). When a favourite is removed, the tiles after it each move back one place, the
// first tile of a page moving to the last place of the page before. Main thread; person
// changes may arrive on any thread.
#include <cstdint>
#include <memory>
#include <string>

#include "app/contactlist/ui/FavoPersonViewProtocoldelegate.h"
#include "platform/ui/View.h"

class FavoriteDataModel;
namespace platform {
struct Notification;
}

inline constexpr const char* N_FAVORITE_DATA_DELETE_MODEL = "N_FAVORITE_DATA_DELETE_MODEL";
inline constexpr const char* N_FAVORITE_DELETE_PAGE_CHANGE = "N_FAVORITE_DELETE_PAGE_CHANGE";
inline constexpr const char* N_FAVORITE_PAGE_CHANGED = "N_FAVORITE_PAGE_CHANGED";
inline constexpr const char* KEY_FAVORITE_DATA_ONE = "KEY_FAVORITE_DATA_ONE";

class FavoPersonView : public platform::View, public FavoPersonViewProtocoldelegate {
public:
    static constexpr double kTileWidth = 145;
    static constexpr double kMargin = 10;
    static constexpr int32_t kPerPage = 6;

    using platform::View::View;
    ~FavoPersonView() override;
    std::string className() const override { return "FavoPersonView"; }
    std::string describeContent() const override;

    static std::shared_ptr<FavoPersonView> initWithFavoPersonWithFrameIndexWithPage(
        const std::shared_ptr<FavoriteDataModel>& favorite, const platform::Rect& frame, int32_t index, int32_t page);

    // The slot's origin in its page for a tile of that height.
    static platform::Point originForSlot(int32_t slot, double tileWidth, double tileHeight);
    // The picture of a favourite without a photo, by screen height.
    static std::string defaultPictureName();

    void drawRect(const platform::Rect& rect) override;
    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;

    void refreshMySelf(const platform::Notification& notification);
    void refreshMyView(int32_t personId);
    void deleteMySelf(const platform::Notification& notification);
    void move(const platform::Notification& notification);

    void closeOperationView(const std::shared_ptr<platform::View>& view) override;
    void showOperationView(const std::shared_ptr<platform::View>&) override {}

    const std::shared_ptr<FavoriteDataModel>& person_fav() const { return favorite_; }
    int32_t index() const { return index_; }
    int32_t item_current_page() const { return page_; }
    void setItem_current_page(int32_t page) { page_ = page; }
    std::shared_ptr<FavoPersonViewProtocoldelegate> person_opera_delegate() const { return delegate_.lock(); }
    void setPerson_opera_delegate(std::weak_ptr<FavoPersonViewProtocoldelegate> d) { delegate_ = std::move(d); }
    // The picture the last drawing used: the photo, or the default picture's name.
    const std::string& drawnPicture() const { return drawnPicture_; }

private:
    void observe();

    std::shared_ptr<FavoriteDataModel> favorite_;
    int32_t index_ = 0;
    int32_t page_ = 0;
    std::weak_ptr<FavoPersonViewProtocoldelegate> delegate_;
    std::string drawnPicture_;
};
