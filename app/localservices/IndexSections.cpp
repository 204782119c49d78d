/*
 * Builds the section records from JSON and produces the filtered copies. A plain section is judged
 * by its own filter and copied whole by the base class; a section holding a list is valid when one
 * of its entries is, and its valid copy is assembled field by field with a fresh list. Validity
 * depends on the moment it is asked, so a record that passed when read can give an empty list in a
 * later copy. Reading a new-category section also has an effect outside the record: its surplus
 * tiles go to UIDataManager.
 */
#include "app/localservices/IndexSections.h"

#include <algorithm>
#include <cmath>

#include "app/localservices/JsonFields.h"
#include "app/localservices/UIDataManager.h"
#include "app/uikit/ScreenMetrics.h"

using platform::Value;

namespace {

// A missing "filter" still yields an IndexFilter, built from a null value, so the section's
// optional is set either way.
IndexFilter sectionFilter(const Value& json) { return IndexFilter::initWithJson(JsonFields::object(json, "filter")); }

// Each kept entry is a new object, though lists inside it still share their elements with the
// original. The isValid of the entries is not virtual, so Item must be the concrete class: through
// BaseItem, a NewCategoryItem would be judged by its own filter instead of its sub-items. Entries
// must not be null.
template <class Item>
std::vector<std::shared_ptr<Item>> validCopies(const std::vector<std::shared_ptr<Item>>& items) {
    std::vector<std::shared_ptr<Item>> out;
    for (const auto& item : items)
        if (item->isValid()) out.push_back(std::make_shared<Item>(*item));
    return out;
}

// False for an empty list, which is what hides a section without entries.
template <class Item>
bool anyValid(const std::vector<std::shared_ptr<Item>>& items) {
    return std::any_of(items.begin(), items.end(), [](const auto& item) { return item->isValid(); });
}

}  // namespace

bool SectionBase::isValid() const { return !filter || filter->isValid(); }

// The "input" field is not read from the JSON and starts empty.
std::shared_ptr<SectionSearch> SectionSearch::initWithJson(const Value& json) {
    auto s = std::make_shared<SectionSearch>();
    s->tips = JsonFields::text(json, "tips");
    s->qxUrl = QXUrl::initWithJson(JsonFields::object(json, "link"));
    s->filter = sectionFilter(json);
    return s;
}

// Splits the valid tiles between the visible list and the overflow. With a count of 7 and 10 valid
// tiles, the first 7 are shown, the 8th place holds a "more" tile made from tile 8, and tiles 8 to
// 10 go to the overflow. With exactly 7 valid tiles there is no "more" tile. A missing count works
// as 0: the first valid tile turns into the "more" tile and all valid tiles overflow.
std::shared_ptr<SectionNewCategory> SectionNewCategory::initWithJson(const Value& json) {
    auto s = std::make_shared<SectionNewCategory>();
    s->title = JsonFields::text(json, "title");
    s->count = JsonFields::integer(json, "count");
    // Compared unsigned: a negative count shows every tile.
    const uint32_t shown = static_cast<uint32_t>(static_cast<int32_t>(s->count.value_or(0)));
    std::vector<std::shared_ptr<NewCategoryItem>> overflow;
    if (const Value::Array* list = JsonFields::array(json, "categories")) {
        for (const Value& element : *list) {
            if (!element.isDictionary()) continue;
            auto tile = NewCategoryItem::initWithJson(element);
            // Skipped before counting, so an invalid tile takes none of the visible places.
            if (!tile->isValid()) continue;
            const uint32_t held = static_cast<uint32_t>(s->categories.size());
            if (held < shown) {
                s->categories.push_back(std::move(tile));
            } else if (held == shown && overflow.empty()) {
                // Changed on a copy, because the tile itself goes to the overflow list with its
                // own type and title. The copy keeps the sub-items, so the "more" tile is valid
                // only while that first overflow tile is. Adding it brings the held number to
                // shown + 1, which sends later tiles to the last branch.
                auto more = std::make_shared<NewCategoryItem>(*tile);
                more->type = "item_more";
                more->title = "更多";
                s->categories.push_back(std::move(more));
                overflow.push_back(std::move(tile));
            } else {
                overflow.push_back(std::move(tile));
            }
        }
    }
    if (!overflow.empty()) UIDataManager::instance().setCategoryExtendData(std::move(overflow));
    return s;
}

bool SectionNewCategory::isValid() const { return anyValid(categories); }

// The count is carried over but not applied again: tiles that became invalid leave the list
// shorter, and none move up from the overflow.
std::shared_ptr<SectionBase> SectionNewCategory::validCopy() const {
    auto s = std::make_shared<SectionNewCategory>();
    s->title = title;
    s->count = count;
    s->categories = validCopies(categories);
    return s;
}

// Validity is left to isValid and validCopy, so an entry whose filter passes only later can still
// appear in a later copy.
std::shared_ptr<SectionRecommend> SectionRecommend::initWithArray(const Value::Array& list) {
    auto s = std::make_shared<SectionRecommend>();
    for (const Value& element : list)
        if (element.isDictionary()) s->recommends.push_back(CategoryItem::initWithJson(element));
    return s;
}

bool SectionRecommend::isValid() const { return anyValid(recommends); }

std::shared_ptr<SectionBase> SectionRecommend::validCopy() const {
    auto s = std::make_shared<SectionRecommend>();
    s->recommends = validCopies(recommends);
    return s;
}

// Fills only the coupon; queryId, title and isFirst keep their defaults here.
std::shared_ptr<SectionCoupon> SectionCoupon::initWithJson(const Value& json) {
    auto s = std::make_shared<SectionCoupon>();
    s->coupon = CouponItem::initWithJson(json);
    return s;
}

// The coupon is copied without asking its filter, so whether to show the section must be asked
// through isValid.
std::shared_ptr<SectionBase> SectionCoupon::validCopy() const {
    auto s = std::make_shared<SectionCoupon>();
    if (coupon) s->coupon = std::make_shared<CouponItem>(*coupon);
    s->queryId = queryId;
    s->title = title;
    s->isFirst = isFirst;
    return s;
}

std::shared_ptr<SectionSeparator> SectionSeparator::initWithJson(const Value& attrs) {
    auto s = std::make_shared<SectionSeparator>();
    s->filter = sectionFilter(attrs);
    return s;
}

std::shared_ptr<SectionAnnouncement> SectionAnnouncement::initWithJson(const Value& json) {
    auto s = std::make_shared<SectionAnnouncement>();
    s->style = JsonFields::text(json, "style");
    s->text = JsonFields::text(json, "text");
    s->qxUrl = QXUrl::initWithJson(JsonFields::object(json, "link"));
    s->filter = sectionFilter(json);
    return s;
}

std::shared_ptr<SectionBanner> SectionBanner::initWithJson(const Value& json) {
    auto s = std::make_shared<SectionBanner>();
    s->image = JsonFields::text(json, "image");
    s->qxUrl = QXUrl::initWithJson(JsonFields::object(json, "link"));
    s->filter = sectionFilter(json);
    return s;
}

std::shared_ptr<SectionFooter> SectionFooter::initWithJson(const Value& json) {
    auto s = std::make_shared<SectionFooter>();
    s->normal = JsonFields::text(json, "normal");
    s->crazy = JsonFields::text(json, "crazy");
    s->filter = sectionFilter(json);
    return s;
}

std::shared_ptr<SectionFavourite> SectionFavourite::initWithJson(const Value& json) {
    auto s = std::make_shared<SectionFavourite>();
    s->title = JsonFields::text(json, "title");
    if (const Value::Array* list = JsonFields::array(json, "favourites")) {
        for (const Value& element : *list) {
            if (!element.isDictionary()) continue;
            auto item = FavouriteItem::initWithJson(element);
            // An entry dropped here does not return when its filter would pass later; the section
            // has to be read again.
            if (item->isValid()) s->favouriteItems.push_back(std::move(item));
        }
    }
    return s;
}

bool SectionFavourite::isValid() const { return anyValid(favouriteItems); }

std::shared_ptr<SectionBase> SectionFavourite::validCopy() const {
    auto s = std::make_shared<SectionFavourite>();
    s->title = title;
    s->favouriteItems = validCopies(favouriteItems);
    return s;
}

std::shared_ptr<SectionCategory> SectionCategory::initWithJson(const Value& json) {
    auto s = std::make_shared<SectionCategory>();
    s->name = JsonFields::text(json, "name");
    s->style = JsonFields::text(json, "style");
    if (const Value::Array* list = JsonFields::array(json, "items"))
        for (const Value& element : *list)
            if (element.isDictionary()) s->items.push_back(CategoryItem::initWithJson(element));
    s->filter = sectionFilter(json);
    return s;
}

bool SectionCategory::isValid() const { return anyValid(items); }

// Carries isOpened over, so an expanded block stays expanded in the copy.
std::shared_ptr<SectionBase> SectionCategory::validCopy() const {
    auto s = std::make_shared<SectionCategory>();
    s->name = name;
    s->style = style;
    s->isOpened = isOpened;
    s->items = validCopies(items);
    return s;
}

// Rounds up to whole rows: 7 entries give 9 / 3 = 3 rows, 6 give 2, and none give 0.
int SectionCategory::getRowCount() const { return static_cast<int>((items.size() + 2) / 3); }

// The scale does not fall below 1: a width of 320 keeps 42, while 414 gives 42 * 1.15 = 48.3, cut
// to 48.
int SectionCategory::getRowHeight() {
    const double scale = std::max(static_cast<double>(screenWidth()) / 360.0, 1.0);
    return static_cast<int>(std::floor(42 * scale));
}
