// The home-page list's questions, answered from the shown index: sections, rows, heights,
// reuse identifiers, new cells and the refill of reused ones, by section type.
#include <cmath>

#include "app/localservices/AnnouncementRowView.h"
#include "app/localservices/BannerRowView.h"
#include "app/localservices/CouponRowView.h"
#include "app/localservices/FavouriteRowView.h"
#include "app/localservices/HomeRowViews.h"
#include "app/localservices/IndexData.h"
#include "app/localservices/NewCategoryRowView.h"
#include "app/localservices/RecommendRowView.h"
#include "app/localservices/SearchRowView.h"
#include "app/localservices/UIDataManager.h"
#include "app/uikit/ScreenMetrics.h"
#include "platform/ui/TableViewCell.h"

namespace {

// Returns a shared pointer of its own, so the group stays alive after the caller's temporary hold
// on the index ends.
std::shared_ptr<SectionGroup> groupAt(const IndexData* index, int section) {
    if (!index || section < 0 || static_cast<size_t>(section) >= index->groupArray.size()) return nullptr;
    return index->groupArray[section];
}

// The group's current section; a position outside the list reads as the first.
std::shared_ptr<SectionBase> currentSection(const SectionGroup& group) {
    // Must come before the fallback to position 0, which needs at least one section. With 3
    // sections, a current of 2 is used as it is, while 3 or -1 reads position 0.
    if (group.sectionArray.empty()) return nullptr;
    const auto n = static_cast<int32_t>(group.sectionArray.size());
    return group.sectionArray[group.current >= 0 && group.current < n ? group.current : 0];
}

// Null when the group is empty or its current section is of another class, so a type string that
// disagrees with its section gives no typed data.
template <class T>
std::shared_ptr<T> current(const SectionGroup& group) {
    return std::dynamic_pointer_cast<T>(currentSection(group));
}

// Types shown as one row look only at whether the group has a section; the tiled types count the
// items of the current section. An unknown type gets no rows.
int rowsOf(const SectionGroup& group) {
    const std::string& type = group.sectionType;
    if (type == "search" || type == "banner" || type == "announcement" || type == "favourite" || type == "coupon" ||
        type == "separator")
        return group.sectionArray.empty() ? 0 : 1;
    if (type == "recommend") {
        auto r = current<SectionRecommend>(group);
        // Adding 3 before dividing by 4 keeps a last, partly filled row: 5 recommendations give 2
        // rows, 4 give 1.
        return r ? static_cast<int>((r->recommends.size() + 3) / 4) : 0;
    }
    if (type == "category") {
        auto c = current<SectionNewCategory>(group);
        // Adding 2 before dividing by 3 does the same for categories: 4 give 2 rows, 3 give 1.
        return c ? static_cast<int>((c->categories.size() + 2) / 3) : 0;
    }
    if (type == "footer") return current<SectionFooter>(group) ? 1 : 0;
    return 0;
}

// Some heights are multiplied by the layout scale and others are fixed, so a new type has to
// choose one. The unscaled ones here are search, banner, announcement, separator and footer; a
// coupon's height comes from its own content.
double heightOf(const SectionGroup& group, int row) {
    const std::string& type = group.sectionType;
    const double s = ypLayoutScale();
    if (type == "search") return SearchRowView::kRowHeight;
    // A banner whose image is not ready keeps its row but takes no space. createViewWithIndexPath
    // asks the same question before it builds the view.
    if (type == "banner") return BannerRowView::checkImageReady(group) ? BannerRowView::kRowHeight : 0;
    if (type == "announcement") return 35;
    if (type == "recommend") return RecommendRowView::kRowHeight * s;
    // The first category row also carries the header, and both parts scale: at a scale of 1.2 the
    // rows are 120 high, and row 0 adds 1.2 times kHeaderHeight.
    if (type == "category") return row == 0 ? 100 * s + NewCategoryRowView::kHeaderHeight * s : 100 * s;
    if (type == "favourite") return 130 * s;
    if (type == "coupon") {
        auto c = current<SectionCoupon>(group);
        return c ? CouponRowView::getRowHeight(*c) : 0;
    }
    if (type == "separator") return SeparatorRowView::kRowHeight;
    if (type == "footer") return FooterRowView::kRowHeight;
    return 0;
}

}  // namespace

int UIDataManager::sectionCount() const {
    auto index = indexData();
    return index ? static_cast<int>(index->groupArray.size()) : 0;
}

int UIDataManager::rowCountWithSectionIndex(int section) const {
    auto group = groupAt(indexData().get(), section);
    return group ? rowsOf(*group) : 0;
}

double UIDataManager::heightForRowWithIndexPath(const platform::IndexPath& indexPath) const {
    auto group = groupAt(indexData().get(), indexPath.section);
    // An invalid group collapses to height 0 here, because rowCountWithSectionIndex does not test
    // validity and may still report rows for it.
    if (!group || !group->isValid()) return 0;
    return heightOf(*group, indexPath.row);
}

std::string UIDataManager::getIdentifierWithIndexPath(const platform::IndexPath& indexPath) const {
    auto group = groupAt(indexData().get(), indexPath.section);
    return group ? group->sectionType : std::string();
}

// Builds the row view that suits the group's type and puts it into a new cell. A missing group, an
// unknown type or an unready banner leaves the cell without a row view, so the caller still
// receives a cell. The height comes from heightForRowWithIndexPath, so the view's frame and the
// list's row agree.
std::shared_ptr<platform::TableViewCell> UIDataManager::createViewWithIndexPath(const platform::IndexPath& indexPath,
                                                                                const std::string& identifier) {
    const double h = heightForRowWithIndexPath(indexPath);
    // Drops a fraction of the screen width, so 414.5 becomes 414 and the row gets a whole-number
    // width.
    const double w = std::trunc(screenWidth());
    auto cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Default, identifier);
    auto group = groupAt(indexData().get(), indexPath.section);
    if (!group) return cell;
    const platform::Rect frame{0, 0, w, h};
    const std::string& type = group->sectionType;
    std::shared_ptr<platform::View> row;
    if (type == "search") {
        row = SearchRowView::initWithFrame(frame, current<SectionSearch>(*group));
    } else if (type == "banner") {
        if (BannerRowView::checkImageReady(*group)) row = BannerRowView::initWithFrame(frame, group);
    } else if (type == "announcement") {
        row = AnnouncementRowView::initWithFrame(frame, group);
    } else if (type == "recommend") {
        row = RecommendRowView::initWithFrame(frame, current<SectionRecommend>(*group), indexPath);
    } else if (type == "category") {
        row = NewCategoryRowView::initWithFrame(frame, current<SectionNewCategory>(*group), indexPath, true);
    } else if (type == "favourite") {
        row = FavouriteRowView::initWithFrame(frame, current<SectionFavourite>(*group), indexPath);
    } else if (type == "coupon") {
        row = CouponRowView::initWithFrame(frame, current<SectionCoupon>(*group), indexPath);
    } else if (type == "separator" || type == "footer") {
        // The two branches yield pointers to different classes; the cast to View gives the
        // conditional expression one common type.
        row = type == "separator" ? std::static_pointer_cast<platform::View>(
                                        SeparatorRowView::initWithFrame(frame, currentSection(*group), indexPath))
                                  : FooterRowView::initWithFrame(frame, current<SectionFooter>(*group));
        // Separators and footers are not meant to react to touch, so the cell neither highlights
        // nor passes taps on.
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->setUserInteractionEnabled(false);
    }
    if (row) cell->contentView()->addSubview(row);
    return cell;
}

// Refills a reused cell in place. False means that the expected row view was not found and nothing
// was refilled; true means the cell was refilled or needs no data, as with a missing group or a
// type without a branch here, such as the separator.
bool UIDataManager::resetDataWithCell(platform::TableViewCell& cell, const platform::IndexPath& indexPath) {
    auto group = groupAt(indexData().get(), indexPath.section);
    if (!group) return true;
    const std::string& type = group->sectionType;
    auto find = [&cell](int tag) {
        // The content view is searched first, because createViewWithIndexPath adds the row there;
        // the cell as a whole is the fallback.
        auto found = cell.contentView()->viewWithTag(tag);
        return found ? found : cell.viewWithTag(tag);
    };
    if (type == "search") {
        // The cast gives null both for a missing view and for a view of another class under the
        // same tag, so each branch needs one test.
        auto row = std::dynamic_pointer_cast<SearchRowView>(find(SearchRowView::kRowTag));
        if (row) row->resetDataWithSearchItem(current<SectionSearch>(*group));
        return row != nullptr;
    }
    if (type == "banner") {
        // A cell created while the banner image was not ready has no banner view, so it gives
        // false here even though its identifier matches.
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
        if (row) row->resetDataWithRecommendItem(current<SectionRecommend>(*group), indexPath);
        return row != nullptr;
    }
    if (type == "category") {
        // The tag is worked out from the index path, unlike the fixed tags of the other types. A
        // category cell whose view carries another position's tag is therefore not refilled.
        auto row = std::dynamic_pointer_cast<NewCategoryRowView>(find(NewCategoryRowView::getCategoryTag(indexPath)));
        if (row) row->resetDataWithCategoryItem(current<SectionNewCategory>(*group), indexPath);
        return row != nullptr;
    }
    if (type == "favourite") {
        auto row = std::dynamic_pointer_cast<FavouriteRowView>(find(FavouriteRowView::kRowTag));
        if (row) row->resetDataWithFavouriteItem(current<SectionFavourite>(*group), indexPath);
        return row != nullptr;
    }
    if (type == "coupon") {
        auto row = std::dynamic_pointer_cast<CouponRowView>(find(CouponRowView::kTag));
        if (row) row->resetDataWithCouponItem(current<SectionCoupon>(*group), indexPath);
        return row != nullptr;
    }
    if (type == "footer") {
        auto row = std::dynamic_pointer_cast<FooterRowView>(find(FooterRowView::kTag));
        // The footer takes nothing from the group; it is just drawn again.
        if (row) row->drawView();
        return row != nullptr;
    }
    return true;
}
