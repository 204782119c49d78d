#pragma once
// One row of the home page's category section: three category cells side by side, and on
// the section's first row (when allowed) a header with the section's title. Row r shows the
// items 3r, 3r + 1 and 3r + 2; columns without an item stay empty.
#include <memory>
#include <optional>
#include <vector>

#include "app/localservices/IndexSections.h"
#include "app/localservices/ui/NewCategoryCellView.h"
#include "app/localservices/ui/YPUIView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class NewCategoryRowView : public platform::View {
public:
    static constexpr int kHeaderRowTag = 6;
    static constexpr int kRowTag = 5;
    static constexpr double kHeaderHeight = 35;  // times the layout scale

    explicit NewCategoryRowView(const platform::Rect& frame) : platform::View(frame) {}
    static std::shared_ptr<NewCategoryRowView> initWithFrame(const platform::Rect& frame,
                                                             std::shared_ptr<SectionNewCategory> data,
                                                             platform::IndexPath indexPath, bool header);
    std::string className() const override { return "NewCategoryRowView"; }

    // The tag a row at that position carries when made by the home page.
    static int getCategoryTag(const platform::IndexPath& indexPath) {
        return indexPath.row != 0 ? kRowTag : kHeaderRowTag;
    }
    void resetDataWithCategoryItem(std::shared_ptr<SectionNewCategory> data, platform::IndexPath indexPath);
    void drawView();

    const std::shared_ptr<SectionNewCategory>& categoryData() const { return categoryData_; }
    void setCategoryData(std::shared_ptr<SectionNewCategory> data) { categoryData_ = std::move(data); }
    platform::IndexPath rowIndexPath() const { return rowIndexPath_; }
    void setRowIndexPath(platform::IndexPath path) { rowIndexPath_ = path; }
    const std::vector<std::shared_ptr<NewCategoryCellView>>& categorySubViews() const { return categorySubViews_; }
    // The header label, or none.
    const std::shared_ptr<platform::Label>& headerLabel() const { return headerLabel_; }
    const std::shared_ptr<platform::View>& container() const { return container_; }

private:
    std::shared_ptr<platform::View> createViewItemWithFrame(const platform::Rect& frame);

    std::shared_ptr<SectionNewCategory> categoryData_;
    platform::IndexPath rowIndexPath_;
    std::vector<std::shared_ptr<NewCategoryCellView>> categorySubViews_;
    std::shared_ptr<platform::Label> headerLabel_;
    std::shared_ptr<platform::View> container_;
};

// "Helvetica-Light" at that size, or the system font where it is missing.
platform::Font ypLightFont(double size);
