/*
 * Answers the home-page list's questions about a row by the sectionType string of its group: how
 * high it is, what a new cell holds and how a reused cell is refilled. A new cell gets a row view
 * built to the height computed here, and a refill finds that view again by its tag. The three
 * chains of type names belong together, so a new type needs a height, a view and, if its content
 * can change, a refill. Nothing is kept between calls; the group is taken from the manager each
 * time.
 */
#include "app/localservices/ui/UIDataManagerTable.h"

#include <cmath>

#include "app/localservices/ui/AnnouncementRowView.h"
#include "app/localservices/ui/BannerRowView.h"
#include "app/localservices/ui/CouponRowView.h"
#include "app/localservices/ui/FavouriteRowView.h"
#include "app/localservices/ui/HomeRowViews.h"
#include "app/localservices/IndexData.h"
#include "app/localservices/ui/NewCategoryRowView.h"
#include "app/localservices/ui/RecommendRowView.h"
#include "app/localservices/ui/SearchRowView.h"
#include "app/localservices/UIDataManager.h"
#include "app/uikit/ScreenMetrics.h"
#include "platform/ui/TableViewCell.h"

namespace {

// Some heights are fixed points and others grow with the layout scale: on a screen 432 wide the
// scale is 1.2, so a favourite row is 156 high while an announcement stays 35. An unknown type
// gets 0 and takes no room.
double heightOf(const SectionGroup& group, int row) {
    const std::string& type = group.sectionType;
    const double s = ypLayoutScale();
    if (type == "search") return SearchRowView::kRowHeight;
    // Without its picture the banner row closes up to 0, which fits createViewWithIndexPath, where
    // such a banner gets no view.
    if (type == "banner") return BannerRowView::checkImageReady(group) ? BannerRowView::kRowHeight : 0;
    if (type == "announcement") return 35;
    if (type == "recommend") return RecommendRowView::kRowHeight * s;
    // Only the first row of the group carries the header, so only it gets the extra height. At
    // scale 1.2 the other rows are 120 high.
    if (type == "category") return row == 0 ? 100 * s + NewCategoryRowView::kHeaderHeight * s : 100 * s;
    if (type == "favourite") return 130 * s;
    if (type == "coupon") {
        auto c = group.currentAs<SectionCoupon>();
        return c ? CouponRowView::getRowHeight(*c) : 0;
    }
    if (type == "separator") return SeparatorRowView::kRowHeight;
    if (type == "footer") return FooterRowView::kRowHeight;
    return 0;
}

}  // namespace

double UIDataManagerTable::heightForRowWithIndexPath(const UIDataManager& manager,
                                                     const platform::IndexPath& indexPath) {
    auto group = manager.groupAt(indexPath.section);
    if (!group || !group->isValid()) return 0;
    return heightOf(*group, indexPath.row);
}

std::shared_ptr<platform::TableViewCell> UIDataManagerTable::createViewWithIndexPath(
    const UIDataManager& manager, const platform::IndexPath& indexPath, const std::string& identifier) {
    // The same figure the list gets for this row, so the view fills the cell exactly.
    const double h = heightForRowWithIndexPath(manager, indexPath);
    // Cut down to whole points, so 411.4 becomes 411.
    const double w = std::trunc(screenWidth());
    auto cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Default, identifier);
    auto group = manager.groupAt(indexPath.section);
    // The list still gets a cell for a missing group, only without a row view.
    if (!group) return cell;
    const platform::Rect frame{0, 0, w, h};
    const std::string& type = group->sectionType;
    std::shared_ptr<platform::View> row;
    if (type == "search") {
        row = SearchRowView::initWithFrame(frame, group->currentAs<SectionSearch>());
    } else if (type == "banner") {
        // When the picture isn't ready the cell stays empty. Once it is, resetDataWithCell finds
        // no banner view in that cell and returns false.
        if (BannerRowView::checkImageReady(*group)) row = BannerRowView::initWithFrame(frame, group);
    } else if (type == "announcement") {
        row = AnnouncementRowView::initWithFrame(frame, group);
    } else if (type == "recommend") {
        row = RecommendRowView::initWithFrame(frame, group->currentAs<SectionRecommend>(), indexPath);
    } else if (type == "category") {
        row = NewCategoryRowView::initWithFrame(frame, group->currentAs<SectionNewCategory>(), indexPath, true);
    } else if (type == "favourite") {
        row = FavouriteRowView::initWithFrame(frame, group->currentAs<SectionFavourite>(), indexPath);
    } else if (type == "coupon") {
        row = CouponRowView::initWithFrame(frame, group->currentAs<SectionCoupon>(), indexPath);
    } else if (type == "separator" || type == "footer") {
        // The two factories return pointers to different view classes, so one branch is cast to
        // the common base; without that the conditional has no common type.
        row = type == "separator" ? std::static_pointer_cast<platform::View>(
                                        SeparatorRowView::initWithFrame(frame, group->currentSection(), indexPath))
                                  : FooterRowView::initWithFrame(frame, group->currentAs<SectionFooter>());
        // Separators and footers are not for tapping, so the cell shows no selection and takes no
        // touches.
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->setUserInteractionEnabled(false);
    }
    if (row) cell->contentView()->addSubview(row);
    return cell;
}

bool UIDataManagerTable::resetDataWithCell(const UIDataManager& manager, platform::TableViewCell& cell,
                                           const platform::IndexPath& indexPath) {
    auto group = manager.groupAt(indexPath.section);
    if (!group) return true;
    const std::string& type = group->sectionType;
    // Looks in the content view first, where createViewWithIndexPath puts the row, and then in the
    // whole cell. The callers below also cast to the expected class, so a different view that
    // happens to carry the same tag counts as missing.
    auto find = [&cell](int tag) {
        auto found = cell.contentView()->viewWithTag(tag);
        return found ? found : cell.viewWithTag(tag);
    };
    if (type == "search") {
        auto row = std::dynamic_pointer_cast<SearchRowView>(find(SearchRowView::kRowTag));
        if (row) row->resetDataWithSearchItem(group->currentAs<SectionSearch>());
        return row != nullptr;
    }
    if (type == "banner") {
        auto row = std::dynamic_pointer_cast<BannerRowView>(find(BannerRowView::kTag));
        if (row) row->resetWithBannerData(group);
        return row != nullptr;
    }
    if (type == "announcement") {
        auto row = std::dynamic_pointer_cast<AnnouncementRowView>(find(AnnouncementRowView::kTag));
        if (row) row->resetWithAnnouncementData(group);
        return row != nullptr;
    }
    if (type == "recommend") {
        auto row = std::dynamic_pointer_cast<RecommendRowView>(find(RecommendRowView::kTag));
        if (row) row->resetDataWithRecommendItem(group->currentAs<SectionRecommend>(), indexPath);
        return row != nullptr;
    }
    if (type == "category") {
        // The tag depends on the index path, so a cell made for one category row may not match
        // another; the answer is then false.
        auto row = std::dynamic_pointer_cast<NewCategoryRowView>(find(NewCategoryRowView::getCategoryTag(indexPath)));
        if (row) row->resetDataWithCategoryItem(group->currentAs<SectionNewCategory>(), indexPath);
        return row != nullptr;
    }
    if (type == "favourite") {
        auto row = std::dynamic_pointer_cast<FavouriteRowView>(find(FavouriteRowView::kRowTag));
        if (row) row->resetDataWithFavouriteItem(group->currentAs<SectionFavourite>(), indexPath);
        return row != nullptr;
    }
    if (type == "coupon") {
        auto row = std::dynamic_pointer_cast<CouponRowView>(find(CouponRowView::kTag));
        if (row) row->resetDataWithCouponItem(group->currentAs<SectionCoupon>(), indexPath);
        return row != nullptr;
    }
    if (type == "footer") {
        auto row = std::dynamic_pointer_cast<FooterRowView>(find(FooterRowView::kTag));
        // The footer gets no new data here and is only drawn again.
        if (row) row->drawView();
        return row != nullptr;
    }
    // Separators and unknown types have nothing to refill, so the cell is accepted as it is.
    return true;
}
