#pragma once
// A collapsible row of a category section: the section's name on the left and three
// services beside it. Row 0 of a section of more than three services carries an arrow; a
// tap on its title opens or closes the section, inserting or deleting the further rows in
// the local-services table (which counts one row for a closed section, getRowCount for an
// open one). A tap on a service opens its page.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/localservices/IndexItems.h"
#include "app/localservices/ui/YPUIView.h"
#include "platform/ui/TableView.h"

class HighLightView;
class SectionCategory;
class VerticallyAlignedLabel;

class CategoryTitleView : public YPUIView {
public:
    explicit CategoryTitleView(const platform::Rect& frame) : YPUIView(frame) {}
    static std::shared_ptr<CategoryTitleView> initWithFrame(const platform::Rect& frame);
    std::string className() const override { return "CategoryTitleView"; }
    std::string describeContent() const override;

    void resetWithCategoryData(std::shared_ptr<SectionCategory> data, platform::IndexPath indexPath);
    void drawViews(const std::shared_ptr<SectionCategory>& data);
    // Rows 1 to getRowCount − 1 of the row's section.
    std::vector<platform::IndexPath> getIndexPaths() const;
    // Whether the title takes taps (and shows the arrow): row 0 of more than three items.
    bool isExpandable() const;
    // The arrow's three points in a rectangle: up while the section is open, down otherwise.
    std::array<platform::Point, 3> arrowPoints(const platform::Rect& rect) const;
    void doClick() override;

    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;
    void drawRect(const platform::Rect& rect) override;

    const std::shared_ptr<SectionCategory>& categoryData() const { return categoryData_; }
    platform::IndexPath rowIndexPath() const { return rowIndexPath_; }
    const std::string& title() const { return title_; }

private:
    void drawIcon(const platform::Rect& rect);

    std::shared_ptr<SectionCategory> categoryData_;
    platform::IndexPath rowIndexPath_;
    std::string title_;
};

class CategoryCellView : public YPUIView {
public:
    // Item types: closed; first and further empty slots; open first, middle and last rows,
    // each for column 0 and for columns 1 and 2.
    enum ItemType {
        kClosed = 0,
        kFirstEmpty = 1,
        kFurtherEmpty = 2,
        kOpenFirst0 = 3,
        kOpenFirst = 4,
        kOpenMiddle0 = 5,
        kOpenMiddle = 6,
        kOpenLast0 = 7,
        kOpenLast = 8
    };

    explicit CategoryCellView(const platform::Rect& frame) : YPUIView(frame) {}
    static std::shared_ptr<CategoryCellView> initWithFrame(const platform::Rect& frame);
    std::string className() const override { return "CategoryCellView"; }

    void resetWithCategoryData(std::shared_ptr<SectionCategory> data, int rowIndex, int columnIndex);
    void drawView(const std::shared_ptr<CategoryItem>& item);
    void drawHighLightView(const std::optional<HighLightItem>& item);
    void setType();
    // The cell's item, or none past the section's end.
    std::shared_ptr<CategoryItem> getCellItem() const;
    void doClick() override;

    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;
    void drawRect(const platform::Rect& rect) override;

    const std::shared_ptr<SectionCategory>& categoryData() const { return categoryData_; }
    int rowIndex() const { return rowIndex_; }
    int columnIndex() const { return columnIndex_; }
    int itemType() const { return itemType_; }
    const std::shared_ptr<VerticallyAlignedLabel>& itemLabel() const { return itemLabel_; }
    const std::shared_ptr<HighLightView>& highLightView() const { return highLightView_; }

private:
    std::shared_ptr<SectionCategory> categoryData_;
    int rowIndex_ = 0;
    int columnIndex_ = 0;
    int itemType_ = kClosed;
    std::shared_ptr<VerticallyAlignedLabel> itemLabel_;
    std::shared_ptr<HighLightView> highLightView_;
};

class CategoryRowView : public platform::View {
public:
    static constexpr int kRowTag = 5;

    explicit CategoryRowView(const platform::Rect& frame) : platform::View(frame) {}
    static std::shared_ptr<CategoryRowView> initWithFrame(const platform::Rect& frame,
                                                          std::shared_ptr<SectionCategory> data,
                                                          platform::IndexPath indexPath);
    std::string className() const override { return "CategoryRowView"; }

    // Rebinds a reused row and draws it.
    void resetDataWithCategoryItem(std::shared_ptr<SectionCategory> data, platform::IndexPath indexPath);
    void drawView();

    const std::vector<std::shared_ptr<CategoryCellView>>& categorySubViews() const { return categorySubViews_; }
    const std::shared_ptr<CategoryTitleView>& categoryTitleView() const { return categoryTitleView_; }
    platform::IndexPath rowIndexPath() const { return rowIndexPath_; }
    const std::shared_ptr<SectionCategory>& categoryData() const { return categoryData_; }

private:
    std::shared_ptr<platform::View> createViewItemWithFrame(const platform::Rect& frame);

    std::vector<std::shared_ptr<CategoryCellView>> categorySubViews_;
    std::shared_ptr<CategoryTitleView> categoryTitleView_;
    platform::IndexPath rowIndexPath_;
    std::shared_ptr<SectionCategory> categoryData_;
};
