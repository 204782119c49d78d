#pragma once
// The entries of the local-services index: the base entry, service entries with their
// highlight marks, sub-categories, the new-category tiles, favourites, coupons and the
// activity icons. Each is read from one JSON object (a missing or wrongly typed key
// leaves its field absent) and answers whether it is to be shown now. Copies are plain
// C++ copies: lists share their entries, which are not changed after reading.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/localservices/IndexFilter.h"
#include "app/web/QXUrl.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Color.h"

// The highlight mark of an entry: its style ("redpoint", "normal", "rectangle") and text.
class HighLightItem {
public:
    std::optional<std::string> type;
    std::optional<std::string> hotKey;
};

class BaseItem {
public:
    virtual ~BaseItem() = default;
    // "identifier", "title", "subTitle", "iconLink", "iconPath", "link", "filter".
    void readBase(const platform::Value& json);
    // No filter conditions, or the filter passes now.
    bool isValid() const { return filter.isValid(); }

    std::optional<std::string> identifier;
    std::optional<std::string> title;
    std::optional<std::string> subTitle;
    std::optional<std::string> iconLink;
    std::optional<std::string> iconPath;
    QXUrl qxUrl;
    IndexFilter filter;
};

// A highlight mark shown in a time window, or (hiddenOnclick) until the entry is tapped.
// Absent times stay absent in copies, and times are 64-bit.
class HighlightedEntry {
public:
    // "highlightStyle", "highlightText", "highlightStart", "highlightDuration", "hiddenOnclick".
    void readHighlight(const platform::Value& json);
    // A style, and now inside the window (no start: always; no duration: open-ended).
    bool isHighLightValid() const;
    // hiddenOnclick: until the tap is recorded under the click-hidden key; else the window.
    bool shouldShowHighLight() const;
    // Records the tap of a hiddenOnclick entry.
    void hideClickHiddenInfo() const;
    // The owner's identifier, "_" and the start ("(null)" for an absent part).
    std::string clickHiddenKey() const;

    HighLightItem highlightItem;
    std::optional<int64_t> highlightStart;
    std::optional<int64_t> highlightDuration;
    bool hiddenOnclick = false;

protected:
    virtual ~HighlightedEntry() = default;
    // The first part of the click-hidden key.
    virtual std::optional<std::string> clickHiddenOwner() const = 0;
    void registerClickHidden() const;
};

class CategoryItem : public BaseItem, public HighlightedEntry {
public:
    static std::shared_ptr<CategoryItem> initWithJson(const platform::Value& json);

    platform::Color iconBgColor;
    platform::Color highlightIconBgColor;

protected:
    std::optional<std::string> clickHiddenOwner() const override { return identifier; }
};

class SubCategoryItem : public BaseItem {
public:
    static std::shared_ptr<SubCategoryItem> initWithJson(const platform::Value& json);
    // At least one cell category, and one of them valid now; its own filter is not asked.
    bool isValid() const;

    std::optional<std::string> type;
    std::optional<int64_t> index;
    // The entries valid when read; none for a type other than the two names.
    std::optional<std::vector<std::shared_ptr<CategoryItem>>> cellCategories;
};

class NewCategoryItem : public BaseItem, public HighlightedEntry {
public:
    static std::shared_ptr<NewCategoryItem> initWithJson(const platform::Value& json);
    // Sub-items present and one of them valid; the tile's own filter is not asked.
    bool isValid() const;

    std::optional<std::string> type;
    std::optional<std::string> categoryId;
    std::optional<std::vector<std::shared_ptr<SubCategoryItem>>> subItems;

protected:
    std::optional<std::string> clickHiddenOwner() const override { return categoryId; }
};

class FavouriteItem : public BaseItem, public HighlightedEntry {
public:
    static std::shared_ptr<FavouriteItem> initWithJson(const platform::Value& json);

    platform::Color highlightIconBgColor;

protected:
    std::optional<std::string> clickHiddenOwner() const override { return identifier; }
};

class CouponItem {
public:
    static std::shared_ptr<CouponItem> initWithJson(const platform::Value& json);
    bool isValid() const { return filter.isValid(); }

    std::optional<std::string> identifier;
    std::optional<std::string> title;
    std::optional<std::string> content;
    std::optional<std::string> iconLink;
    std::optional<std::string> iconPath;
    std::optional<std::string> price;
    std::optional<std::string> priceSale;
    std::optional<std::string> distance;
    std::optional<std::string> join;
    QXUrl qxUrl;
    IndexFilter filter;
};

class ActivityItem {
public:
    static std::shared_ptr<ActivityItem> initWithJson(const platform::Value& json);
    bool isValid() const { return filter.isValid(); }

    std::optional<int64_t> count;
    std::optional<std::string> iconPicLink;
    std::optional<std::string> iconZipLink;
    IndexFilter filter;
};

namespace LocalServicesFiles {
// The file an entry's "iconPath" names inside the web-page work space; nothing when the
// path is empty or would leave the work space (a ".." part or a symbolic link).
std::optional<std::string> iconFile(const std::optional<std::string>& iconPath);
}  // namespace LocalServicesFiles
