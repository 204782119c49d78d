#pragma once
// The sub-categories of a category entry on its extended page: a section row per
// sub-category (its icon and title in a 40-point band, then rows of three 50-point cells,
// one per category). A cell opens its category's page; every binding records a "show".
// Design lengths are fixed points; only the separator width grows with the screen.
#include <memory>
#include <optional>
#include <vector>

#include "app/localservices/IndexItems.h"
#include "app/localservices/ui/YPUIView.h"

class HighLightView;
class VerticallyAlignedLabel;
namespace platform {
class ImageView;
}

class CategoryContentCellView : public YPUIView {
public:
    // Item types: row 0 draws a top line, later rows do not.
    static constexpr int kTypeFirstRow = 2;
    static constexpr int kTypeLaterRow = 3;

    explicit CategoryContentCellView(const platform::Rect& frame) : YPUIView(frame) {}
    static std::shared_ptr<CategoryContentCellView> initWithFrame(const platform::Rect& frame);
    std::string className() const override { return "CategoryContentCellView"; }

    void resetWithCategoryData(std::shared_ptr<CategoryItem> data, int rowIndex, int columnIndex);
    // Shows the category (none: an empty cell) in that row, records its display, redraws.
    void drawView(const std::shared_ptr<CategoryItem>& data, int rowIndex);
    void drawHighLightView(const std::optional<HighLightItem>& item);
    void doClick() override;

    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;
    void drawRect(const platform::Rect& rect) override;

    const std::shared_ptr<CategoryItem>& categoryData() const { return categoryData_; }
    int rowIndex() const { return rowIndex_; }
    int columnIndex() const { return columnIndex_; }
    int itemType() const { return itemType_; }
    const std::shared_ptr<VerticallyAlignedLabel>& itemLabel() const { return itemLabel_; }
    const std::shared_ptr<HighLightView>& highLightView() const { return highLightView_; }

private:
    std::shared_ptr<CategoryItem> categoryData_;
    int rowIndex_ = -1;
    int columnIndex_ = 0;
    int itemType_ = kTypeFirstRow;
    std::shared_ptr<VerticallyAlignedLabel> itemLabel_;
    std::shared_ptr<HighLightView> highLightView_;
};

class CategoryContentRowView : public platform::View {
public:
    static constexpr double kRowHeight = 50;

    explicit CategoryContentRowView(const platform::Rect& frame) : platform::View(frame) {}
    static std::shared_ptr<CategoryContentRowView> initWithFrame(const platform::Rect& frame,
                                                                 std::shared_ptr<SubCategoryItem> data, int rowIndex);
    std::string className() const override { return "CategoryContentRowView"; }

    // Binds the cells that have a category in this row, then draws them all.
    void resetDataWithCategoryItem(std::shared_ptr<SubCategoryItem> data, int rowIndex);
    void drawView();

    const std::vector<std::shared_ptr<CategoryContentCellView>>& cellViews() const { return cellViews_; }
    const std::shared_ptr<SubCategoryItem>& item() const { return item_; }
    int rowIndex() const { return rowIndex_; }

private:
    std::shared_ptr<platform::View> createViewItemWithFrame(const platform::Rect& frame);
    size_t categoryCount() const;

    std::vector<std::shared_ptr<CategoryContentCellView>> cellViews_;
    std::shared_ptr<SubCategoryItem> item_;
    int rowIndex_ = 0;
};

class CategorySectionRowView : public platform::View {
public:
    static constexpr double kHeaderHeight = 40;

    explicit CategorySectionRowView(const platform::Rect& frame) : platform::View(frame) {}
    static std::shared_ptr<CategorySectionRowView> initWithFrame(const platform::Rect& frame,
                                                                 const std::shared_ptr<SubCategoryItem>& data);
    std::string className() const override { return "CategorySectionRowView"; }

    // The height a sub-category of that many categories takes: the band and its rows.
    static double heightForCount(size_t categories);

    const std::shared_ptr<platform::ImageView>& iconView() const { return iconView_; }
    const std::shared_ptr<VerticallyAlignedLabel>& titleLabel() const { return titleLabel_; }
    const std::vector<std::shared_ptr<CategoryContentRowView>>& contentRows() const { return contentRows_; }

private:
    std::shared_ptr<platform::ImageView> iconView_;
    std::shared_ptr<VerticallyAlignedLabel> titleLabel_;
    std::vector<std::shared_ptr<CategoryContentRowView>> contentRows_;
};
