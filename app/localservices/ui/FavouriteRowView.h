#pragma once
// The favourite section of the home page: one row with the section's title over three
// cells, each with an icon, a title, a subtitle, an optional corner ribbon and a pressed
// look; a tap opens the service's page. The row shows the items 0, 1 and 2; cells without
// an item stay white with their separator lines.
#include <memory>
#include <string>
#include <vector>

#include "app/localservices/IndexSections.h"
#include "app/localservices/ui/YPUIView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class HighLightView;
class VerticallyAlignedLabel;
namespace platform {
class Image;
}

class FavouriteCellView : public YPUIView {
public:
    explicit FavouriteCellView(const platform::Rect& frame) : YPUIView(frame) {}
    static std::shared_ptr<FavouriteCellView> initWithFrame(const platform::Rect& frame);
    std::string className() const override { return "FavouriteCellView"; }

    void resetWithFavouriteData(std::shared_ptr<SectionFavourite> data, int32_t rowIndex, int32_t columnIndex);
    // Shows the item (its icon from the bundle, the cache or a download), or empties the cell.
    void drawView(const std::shared_ptr<FavouriteItem>& item);
    void drawHighLightView(const std::optional<HighLightItem>& item);
    // Entry 3 × row + column of the section, or none.
    std::shared_ptr<FavouriteItem> getFavouriteItem() const;
    void doClick() override;
    void drawRect(const platform::Rect& rect) override;

    const std::shared_ptr<SectionFavourite>& favouriteData() const { return favouriteData_; }
    int32_t rowIndex() const { return rowIndex_; }
    int32_t columnIndex() const { return columnIndex_; }
    const std::shared_ptr<VerticallyAlignedLabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<VerticallyAlignedLabel>& subTitleLabel() const { return subTitleLabel_; }
    const std::shared_ptr<platform::Image>& icon() const { return icon_; }
    void setIcon(std::shared_ptr<platform::Image> icon) { icon_ = std::move(icon); }
    const std::shared_ptr<HighLightView>& highLightView() const { return highLightView_; }
    // The icon link the cell shows.
    const std::string& url() const { return url_; }

    // The cell height the label and icon layout assumes: the row's less its header.
    static double cellHeight();

private:
    std::shared_ptr<SectionFavourite> favouriteData_;
    int32_t rowIndex_ = 0;
    int32_t columnIndex_ = 0;
    std::shared_ptr<VerticallyAlignedLabel> titleLabel_;
    std::shared_ptr<VerticallyAlignedLabel> subTitleLabel_;
    std::shared_ptr<platform::Image> icon_;
    std::string url_;
    std::shared_ptr<HighLightView> highLightView_;
};

class FavouriteRowView : public platform::View {
public:
    static constexpr int kRowTag = 7;
    static constexpr double kHeaderHeight = 35;  // times the layout scale

    explicit FavouriteRowView(const platform::Rect& frame) : platform::View(frame) {}
    static std::shared_ptr<FavouriteRowView> initWithFrame(const platform::Rect& frame,
                                                           std::shared_ptr<SectionFavourite> data,
                                                           platform::IndexPath indexPath);
    std::string className() const override { return "FavouriteRowView"; }

    void resetDataWithFavouriteItem(std::shared_ptr<SectionFavourite> data, platform::IndexPath indexPath);
    void drawView();

    const std::shared_ptr<SectionFavourite>& favouriteData() const { return favouriteData_; }
    void setFavouriteData(std::shared_ptr<SectionFavourite> data) { favouriteData_ = std::move(data); }
    platform::IndexPath rowIndexPath() const { return rowIndexPath_; }
    void setRowIndexPath(platform::IndexPath path) { rowIndexPath_ = path; }
    const std::vector<std::shared_ptr<FavouriteCellView>>& favouriteSubViews() const { return favouriteSubViews_; }
    const std::shared_ptr<platform::Label>& headerLabel() const { return headerLabel_; }
    const std::shared_ptr<platform::View>& container() const { return container_; }

private:
    std::shared_ptr<platform::View> createViewItemWithFrame(const platform::Rect& frame);

    std::shared_ptr<SectionFavourite> favouriteData_;
    platform::IndexPath rowIndexPath_;
    std::vector<std::shared_ptr<FavouriteCellView>> favouriteSubViews_;
    std::shared_ptr<platform::Label> headerLabel_;
    std::shared_ptr<platform::View> container_;
};
