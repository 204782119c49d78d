#include "app/localservices/IndexItems.h"

#include "app/localservices/IndexJsonUtils.h"
#include "app/localservices/JsonFields.h"
#include "app/uikit/media/ImageUtils.h"
#include "app/web/WebPagesState.h"
#include "platform/foundation/Files.h"

using platform::Value;

namespace {

QXUrl linkFrom(const Value& json) { return QXUrl::initWithJson(JsonFields::object(json, "link")); }

IndexFilter filterFrom(const Value& json) { return IndexFilter::initWithJson(JsonFields::object(json, "filter")); }

platform::Color highlightedRed() {
    return ImageUtils::highlightColor(
        ImageUtils::colorFromHexStringAndDefaultColor(std::string("#ffff0000"), platform::Color::rgba(1, 0, 0)));
}

}  // namespace

void BaseItem::readBase(const Value& json) {
    identifier = JsonFields::text(json, "identifier");
    title = JsonFields::text(json, "title");
    subTitle = JsonFields::text(json, "subTitle");
    iconLink = JsonFields::text(json, "iconLink");
    iconPath = JsonFields::text(json, "iconPath");
    qxUrl = linkFrom(json);
    filter = filterFrom(json);
}

void HighlightedEntry::readHighlight(const Value& json) {
    highlightItem.type = JsonFields::text(json, "highlightStyle");
    highlightItem.hotKey = JsonFields::text(json, "highlightText");
    highlightStart = JsonFields::integer(json, "highlightStart");
    highlightDuration = JsonFields::integer(json, "highlightDuration");
    hiddenOnclick = JsonFields::flag(json, "hiddenOnclick");
}

bool HighlightedEntry::isHighLightValid() const {
    if (!highlightItem.type || highlightItem.type->empty()) return false;
    if (!highlightStart) return true;
    return IndexFilter::windowOpen(IndexFilter::nowSeconds(), *highlightStart, highlightDuration);
}

bool HighlightedEntry::shouldShowHighLight() const {
    if (!hiddenOnclick) return isHighLightValid();
    return IndexJsonUtils::shouldHideClickHiddenInfo(clickHiddenKey());
}

void HighlightedEntry::hideClickHiddenInfo() const {
    if (hiddenOnclick) IndexJsonUtils::hideClickHiddenInfo(clickHiddenKey());
}

std::string HighlightedEntry::clickHiddenKey() const {
    return clickHiddenOwner().value_or("(null)") + "_" +
           (highlightStart ? std::to_string(*highlightStart) : std::string("(null)"));
}

void HighlightedEntry::registerClickHidden() const {
    if (hiddenOnclick) IndexJsonUtils::addClickHiddenInfo(clickHiddenKey());
}

std::shared_ptr<CategoryItem> CategoryItem::initWithJson(const Value& json) {
    auto item = std::make_shared<CategoryItem>();
    item->readBase(json);
    item->readHighlight(json);
    item->iconBgColor = ImageUtils::colorFromHexStringAndDefaultColor(JsonFields::text(json, "iconBgColor"),
                                                                      platform::Color::white(0xee / 255.0));
    item->highlightIconBgColor = ImageUtils::highlightColor(item->iconBgColor);
    item->registerClickHidden();
    return item;
}

std::shared_ptr<SubCategoryItem> SubCategoryItem::initWithJson(const Value& json) {
    auto item = std::make_shared<SubCategoryItem>();
    item->readBase(json);
    item->type = JsonFields::text(json, "type");
    item->index = JsonFields::integer(json, "index");
    const char* listKey = item->type == "itemCategory"    ? "itemCategories"
                          : item->type == "itemRecommand" ? "itemRecommands"
                                                          : nullptr;
    if (listKey) {
        item->cellCategories.emplace();
        if (const Value::Array* list = JsonFields::array(json, listKey)) {
            for (const Value& element : *list) {
                if (!element.isDictionary()) continue;
                auto entry = CategoryItem::initWithJson(element);
                if (entry->isValid()) item->cellCategories->push_back(std::move(entry));
            }
        }
    }
    return item;
}

bool SubCategoryItem::isValid() const {
    if (!cellCategories) return false;
    for (const auto& entry : *cellCategories)
        if (entry->isValid()) return true;
    return false;
}

std::shared_ptr<NewCategoryItem> NewCategoryItem::initWithJson(const Value& json) {
    auto item = std::make_shared<NewCategoryItem>();
    item->readBase(json);
    item->title = JsonFields::text(json, "name");
    item->subTitle = JsonFields::text(json, "subName");
    item->categoryId = JsonFields::text(json, "categoryId");
    item->readHighlight(json);
    const Value::Array* sections = JsonFields::array(json, "sections");
    if (sections && !sections->empty()) {
        item->subItems.emplace();
        for (const Value& element : *sections) {
            if (!element.isDictionary()) continue;
            auto sub = SubCategoryItem::initWithJson(element);
            if (!item->type && sub->type) item->type = sub->type;
            item->subItems->push_back(std::move(sub));
        }
    }
    item->registerClickHidden();
    return item;
}

bool NewCategoryItem::isValid() const {
    if (!subItems) return false;
    for (const auto& sub : *subItems)
        if (sub->isValid()) return true;
    return false;
}

std::shared_ptr<FavouriteItem> FavouriteItem::initWithJson(const Value& json) {
    auto item = std::make_shared<FavouriteItem>();
    item->readBase(json);
    item->readHighlight(json);
    item->highlightIconBgColor = highlightedRed();
    item->registerClickHidden();
    return item;
}

std::shared_ptr<CouponItem> CouponItem::initWithJson(const Value& json) {
    auto item = std::make_shared<CouponItem>();
    item->identifier = JsonFields::text(json, "identifier");
    item->title = JsonFields::text(json, "title");
    item->content = JsonFields::text(json, "subTitle");
    item->iconLink = JsonFields::text(json, "iconLink");
    item->iconPath = JsonFields::text(json, "iconPath");
    item->price = JsonFields::text(json, "price");
    item->priceSale = JsonFields::text(json, "priceSale");
    item->distance = JsonFields::text(json, "dis");
    item->join = JsonFields::text(json, "join");
    item->qxUrl = linkFrom(json);
    item->filter = filterFrom(json);
    return item;
}

std::shared_ptr<ActivityItem> ActivityItem::initWithJson(const Value& json) {
    auto item = std::make_shared<ActivityItem>();
    item->count = JsonFields::integer(json, "count");
    item->iconPicLink = JsonFields::text(json, "iconPicLink");
    item->iconZipLink = JsonFields::text(json, "iconZipLink");
    item->filter = filterFrom(json);
    return item;
}

std::optional<std::string> LocalServicesFiles::iconFile(const std::optional<std::string>& iconPath) {
    if (!iconPath) return std::nullopt;
    // The index writes these paths with or without a leading "/": always below the work space.
    size_t from = iconPath->find_first_not_of('/');
    if (from == std::string::npos) return std::nullopt;
    return platform::Files::pathInside(WebPagesState::webWorkSpacePath(), iconPath->substr(from));
}
