/*
 * Lays out one row of three category cells, with an optional title header above them, and hands
 * each cell its entry. Building and reuse share one path: initWithFrame makes the cells, and
 * resetDataWithCategoryItem then gives them their positions and draws them.
 */
#include "app/localservices/ui/NewCategoryRowView.h"

#include "platform/ui/Font.h"

platform::Font ypLightFont(double size) {
    return platform::Font::fontWithName("Helvetica-Light", size).value_or(platform::Font::systemFont(size));
}

std::shared_ptr<NewCategoryRowView> NewCategoryRowView::initWithFrame(const platform::Rect& frame,
                                                                      std::shared_ptr<SectionNewCategory> data,
                                                                      platform::IndexPath indexPath, bool header) {
    auto row = std::make_shared<NewCategoryRowView>(frame);
    row->setBackgroundColor(platform::Color::whiteColor());
    // Set before the container is made, because createViewItemWithFrame reads it to decide whether
    // to make cells. The pointer is copied here since data is still needed for the title and the
    // final reset.
    row->categoryData_ = data;
    row->rowIndexPath_ = indexPath;
    if (indexPath.row == 0 && header) {
        const double headerHeight = kHeaderHeight * ypLayoutScale();
        row->headerLabel_ =
            std::make_shared<platform::Label>(platform::Rect{15, 0, frame.size.width - 15, headerHeight});
        row->headerLabel_->setText(data && data->title ? *data->title : std::string());
        row->headerLabel_->setFont(ypLightFont(15));
        row->addSubview(row->headerLabel_);
        // The cells get what the header leaves: at scale 1, a row 135 high has 35 for the header
        // and 100 for the cells.
        row->container_ =
            row->createViewItemWithFrame({0, headerHeight, frame.size.width, frame.size.height - headerHeight});
        row->setTag(kHeaderRowTag);
    } else {
        row->container_ = row->createViewItemWithFrame(row->bounds());
        row->setTag(kRowTag);
    }
    row->addSubview(row->container_);
    row->resetDataWithCategoryItem(std::move(data), indexPath);
    return row;
}

std::shared_ptr<platform::View> NewCategoryRowView::createViewItemWithFrame(const platform::Rect& frame) {
    auto container = std::make_shared<platform::View>(frame);
    if (!categoryData_ || categoryData_->categories.empty()) return container;
    // The columns start at 0, 0 because the cells are placed inside the container. All columns get
    // a cell even if the row has fewer entries.
    for (const auto& column : ypThreeColumns({0, 0, frame.size.width, frame.size.height})) {
        auto cell = NewCategoryCellView::initWithFrame(column);
        container->addSubview(cell);
        categorySubViews_.push_back(cell);
    }
    return container;
}

void NewCategoryRowView::resetDataWithCategoryItem(std::shared_ptr<SectionNewCategory> data,
                                                   platform::IndexPath indexPath) {
    categoryData_ = std::move(data);
    rowIndexPath_ = indexPath;
    // Every cell learns its section and row before drawView runs, as drawing a cell works out its
    // row type from them.
    for (size_t c = 0; c < categorySubViews_.size(); ++c)
        categorySubViews_[c]->resetWithCategoryData(categoryData_, indexPath.row, static_cast<int>(c));
    drawView();
}

void NewCategoryRowView::drawView() {
    const size_t count = categoryData_ ? categoryData_->categories.size() : 0;
    for (size_t c = 0; c < categorySubViews_.size(); ++c) {
        const size_t n = 3 * static_cast<size_t>(rowIndexPath_.row) + c;
        // With 7 entries, row 2 asks for 6, 7 and 8: the first exists and the other two cells get
        // null, which empties them.
        categorySubViews_[c]->drawView(n < count ? categoryData_->categories[n] : nullptr);
    }
}
