#pragma once
// One tile of a category row: the entry's icon above its title and subtitle, a ribbon
// mark, a pressed look, and a tap that opens the entry's extended category page or, for a
// recommendation with a single target, that target's page at once. The icon comes from
// the web bundle (the "more" tile always shows the bundle's "more" picture), then the
// image cache, then a download. Every binding records a "show", every direct opening a
// "selected".
#include <memory>
#include <optional>
#include <string>

#include "app/localservices/IndexItems.h"
#include "app/localservices/ui/YPUIView.h"

class HighLightView;
class SectionNewCategory;
class VerticallyAlignedLabel;
namespace platform {
class Image;
}

class NewCategoryCellView : public YPUIView {
public:
    // Item types: a cell of the section's last row draws a bottom line.
    static constexpr int kTypeInner = 0;
    static constexpr int kTypeLastRow = 2;

    explicit NewCategoryCellView(const platform::Rect& frame) : YPUIView(frame) {}
    static std::shared_ptr<NewCategoryCellView> initWithFrame(const platform::Rect& frame);
    std::string className() const override { return "NewCategoryCellView"; }

    void resetWithCategoryData(std::shared_ptr<SectionNewCategory> data, int rowIndex, int columnIndex);
    // Shows the entry (none: an empty cell), records its display and redraws.
    void drawView(std::shared_ptr<NewCategoryItem> item);
    // The entry at rowIndex × 3 + columnIndex of the section, or none past its end.
    std::shared_ptr<NewCategoryItem> getNewCategoryItem() const;
    // Last-row type when (count + 2) / 3 is rowIndex + 1.
    void setType();
    void drawHighLightView(const std::optional<HighLightItem>& item);
    void doClick() override;
    void onItemClick(const std::shared_ptr<NewCategoryItem>& item);
    // Pushes the extended category page for that entry.
    static void startExtendCatgoryViewControllerWithItem(std::shared_ptr<NewCategoryItem> item);

    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;
    void drawRect(const platform::Rect& rect) override;
    // Where the icon is drawn in the cell (empty without an icon).
    platform::Rect iconRect() const;

    const std::shared_ptr<SectionNewCategory>& categoryData() const { return categoryData_; }
    int rowIndex() const { return rowIndex_; }
    int columnIndex() const { return columnIndex_; }
    int itemType() const { return itemType_; }
    // The entry of the last binding.
    const std::shared_ptr<NewCategoryItem>& item() const { return item_; }
    const std::shared_ptr<platform::Image>& icon() const { return icon_; }
    const std::string& iconLink() const { return iconLink_; }
    const std::shared_ptr<VerticallyAlignedLabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<VerticallyAlignedLabel>& subTitleLabel() const { return subTitleLabel_; }
    const std::shared_ptr<HighLightView>& highLightView() const { return highLightView_; }

    // The bundle's picture of the "more" tile.
    static constexpr const char* kMoreIconPath = "/res/image/index/item_icon/gengduo.png";

private:
    std::shared_ptr<SectionNewCategory> categoryData_;
    int rowIndex_ = 0;
    int columnIndex_ = 0;
    int itemType_ = kTypeInner;
    std::shared_ptr<NewCategoryItem> item_;
    std::shared_ptr<platform::Image> icon_;
    std::string iconLink_;
    std::shared_ptr<VerticallyAlignedLabel> titleLabel_;
    std::shared_ptr<VerticallyAlignedLabel> subTitleLabel_;
    std::shared_ptr<HighLightView> highLightView_;
};
