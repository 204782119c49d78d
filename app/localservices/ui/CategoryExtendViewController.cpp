/*
 * Builds the page's scroll content once, during loadView, by comparing the item's type string with
 * three known values. Two of them collect categories into tileSection_ and lay them out as tiles;
 * the third stacks sub-category sections straight from the item. Both layout helpers add their
 * views to scrollView_, so it must exist before they run, and they return the height they reach,
 * from which the content size is set. A missing item or an unknown type gives an empty scroll
 * view.
 */
#include "app/localservices/ui/CategoryExtendViewController.h"

#include <algorithm>
#include <cmath>

#include "app/localservices/ui/CategoryContentRowView.h"
#include "app/localservices/IndexSections.h"
#include "app/localservices/ui/NewCategoryRowView.h"
#include "app/localservices/UIDataManager.h"
#include "app/uikit/ScreenMetrics.h"

namespace {

// A recommended category as a tile of its own: one sub-item holding only it, so that a tap
// opens its page at once.
std::shared_ptr<NewCategoryItem> recommendedTile(const std::shared_ptr<CategoryItem>& c) {
    // Dereferences c at once, so callers must pass a non-null category. The sub-item holds c
    // itself by pointer.
    auto tile = std::make_shared<NewCategoryItem>();
    tile->title = c->title;
    tile->subTitle = c->subTitle;
    tile->qxUrl = c->qxUrl;
    tile->iconLink = c->iconLink;
    tile->iconPath = c->iconPath;
    tile->hiddenOnclick = c->hiddenOnclick;
    tile->highlightDuration = c->highlightDuration;
    tile->highlightItem = c->highlightItem;
    tile->highlightStart = c->highlightStart;
    tile->categoryId = c->identifier;
    tile->type = "itemRecommand";
    auto sub = std::make_shared<SubCategoryItem>();
    sub->type = "itemRecommand";
    sub->cellCategories = std::vector<std::shared_ptr<CategoryItem>>{c};
    tile->subItems = std::vector<std::shared_ptr<SubCategoryItem>>{sub};
    return tile;
}

}  // namespace

void CategoryExtendViewController::loadView() {
    FennickViewController::loadView();
    const double width = screenWidth();
    scrollView_ =
        std::make_shared<platform::ScrollView>(platform::Rect{0, headerBarHeight(), width, heightAdaptedToScreen(415)});
    scrollView_->setScrollEnabled(true);
    scrollView_->setPagingEnabled(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setScrollsToTop(false);
    scrollView_->setBounces(true);
    // The delegate is weak because the controller already owns the scroll view; a strong pointer
    // back would form a cycle. shared_from_this needs the controller to be held by a shared_ptr.
    scrollView_->setDelegate(std::weak_ptr<platform::ScrollViewDelegate>(
        std::dynamic_pointer_cast<CategoryExtendViewController>(shared_from_this())));
    // The least height for the tile layouts. The itemCategory layout replaces it with its own end,
    // which may be shorter than the frame.
    double contentHeight = std::floor(scrollView_->frame().size.height);
    const double rowWidth = std::floor(width);
    // A null item gives an empty type, so the branches that read item_ run only when it is set.
    const std::string type = item_ && item_->type ? *item_->type : std::string();
    if (type == "item_more") {
        tileSection_ = std::make_shared<SectionNewCategory>();
        tileSection_->categories = UIDataManager::instance().categoryExtendData();
        tileSection_->count = static_cast<int64_t>(tileSection_->categories.size());
        tileSection_->title = "更多";
        // Reaches the last row, so rows below the visible height can be scrolled to.
        contentHeight = std::max(contentHeight, layoutTiles(tileSection_, rowWidth));
        setHeaderTitle("更多");
    } else if (type == "itemCategory") {
        setHeaderTitle(item_->title.value_or(""));
        contentHeight = layoutSubCategories(scrollView_->frame().size.width);
    } else if (type == "itemRecommand") {
        setHeaderTitle(item_->title.value_or(""));
        tileSection_ = std::make_shared<SectionNewCategory>();
        // Flattens the groups in order: sub-items of two and three categories become five tiles,
        // in two rows.
        for (const auto& sub : item_->subItems.value_or(std::vector<std::shared_ptr<SubCategoryItem>>{})) {
            if (!sub || !sub->cellCategories) continue;
            for (const auto& c : *sub->cellCategories)
                if (c) tileSection_->categories.push_back(recommendedTile(c));
        }
        tileSection_->count = static_cast<int64_t>(tileSection_->categories.size());
        contentHeight = std::max(contentHeight, layoutTiles(tileSection_, rowWidth));
    }
    scrollView_->setContentSize({scrollView_->frame().size.width, contentHeight});
    view()->addSubview(scrollView_);
}

double CategoryExtendViewController::layoutTiles(const std::shared_ptr<SectionNewCategory>& section, double width) {
    const double rowHeight = kTileRowHeight * ypLayoutScale();
    // Rounds up to whole rows: 7 tiles give (7 + 2) / 3 = 3 rows, 6 give 2 and none gives 0.
    const int rows = static_cast<int>((section->categories.size() + 2) / 3);
    for (int i = 0; i < rows; ++i)
        scrollView_->addSubview(NewCategoryRowView::initWithFrame({0, i * rowHeight, width, rowHeight}, section,
                                                                  platform::IndexPath{0, i}, false));
    return rows * rowHeight;
}

double CategoryExtendViewController::layoutSubCategories(double width) {
    // y is the next section's top and end the last one's bottom, so the gap falls only between
    // sections. Heights of 90 and 140 give tops 0 and 100 and a result of 240. Skipped
    // sub-categories leave no gap.
    double y = 0, end = 0;
    for (const auto& sub : item_->subItems.value_or(std::vector<std::shared_ptr<SubCategoryItem>>{})) {
        if (!sub || !sub->cellCategories || sub->cellCategories->empty()) continue;
        const double h = std::floor(CategorySectionRowView::heightForCount(sub->cellCategories->size()));
        scrollView_->addSubview(CategorySectionRowView::initWithFrame({0, y, width, h}, sub));
        end = y + h;
        y = end + kSectionGap;
    }
    return end;
}
