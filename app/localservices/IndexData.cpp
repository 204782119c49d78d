#include "app/localservices/IndexData.h"

#include <algorithm>
#include <set>

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/localservices/JsonFields.h"
#include "app/localservices/UIDataManager.h"

using platform::Value;

namespace {

constexpr const UserDefaultsKeyList& kActivityKey = UserDefaultsCatalogue::kIndexRequestActivity;
constexpr const UserDefaultsKeyList& kBlackListKey = UserDefaultsCatalogue::kIndexCategoryBlackList;
// Stores the list as the document holds it; anything but a list removes the key.
void storeList(const Value& section, const char* field, const UserDefaultsKeyList& key) {
    if (const Value::Array* list = JsonFields::array(section, field))
        UserDefaultsCatalogue::write(key, *list);
    else
        UserDefaultsCatalogue::remove(key);
}

std::set<std::string> blackList() {
    std::set<std::string> names;
    if (auto stored = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIndexCategoryBlackList))
        for (const Value& name : *stored)
            if (name.isString()) names.insert(name.stringValue());
    return names;
}

// The category group without the black-listed tiles; none when no tile is left.
std::shared_ptr<SectionGroup> withoutBlackListed(const SectionGroup& group, const std::set<std::string>& names) {
    auto out = std::make_shared<SectionGroup>(group.sectionType, group.index);
    out->current = group.current;
    for (const auto& section : group.sectionArray) {
        if (!section->isValid()) continue;
        auto copy = std::dynamic_pointer_cast<SectionNewCategory>(section->validCopy());
        if (!copy) continue;
        auto& tiles = copy->categories;
        tiles.erase(
            std::remove_if(tiles.begin(), tiles.end(),
                           [&](const auto& tile) { return tile->identifier && names.count(*tile->identifier); }),
            tiles.end());
        if (!tiles.empty()) out->sectionArray.push_back(std::move(copy));
    }
    return out->sectionArray.empty() ? nullptr : out;
}

void readCoupons(const Value& section, std::vector<std::shared_ptr<SectionGroup>>& groups) {
    const Value::Array* coupons = JsonFields::array(section, "coupons");
    if (!coupons || coupons->empty()) return;
    const auto title = JsonFields::text(section, "title");
    const auto queryId = JsonFields::text(section, "query_id");
    UIDataManager::instance().setQueryId(queryId);
    for (const Value& element : *coupons) {
        if (!element.isDictionary()) continue;
        auto group = std::make_shared<SectionGroup>("coupon", 100);
        auto coupon = SectionCoupon::initWithJson(element);
        coupon->title = title;
        coupon->queryId = queryId;
        group->sectionArray.push_back(std::move(coupon));
        groups.push_back(std::move(group));
    }
}

}  // namespace

std::shared_ptr<SectionBase> SectionGroup::currentSection() const {
    if (sectionArray.empty()) return nullptr;
    const auto n = static_cast<int32_t>(sectionArray.size());
    return sectionArray[current >= 0 && current < n ? current : 0];
}

bool SectionGroup::isValid() const {
    return std::any_of(sectionArray.begin(), sectionArray.end(), [](const auto& s) { return s->isValid(); });
}

std::shared_ptr<SectionGroup> SectionGroup::validCopy() const {
    auto out = std::make_shared<SectionGroup>(sectionType, index);
    out->current = current;
    for (const auto& section : sectionArray)
        if (section->isValid()) out->sectionArray.push_back(section->validCopy());
    return out;
}

IndexData IndexData::initWithJson(const Value& document) {
    IndexData data;
    const Value::Array* sections = JsonFields::array(document, "sections");
    if (!sections) return data;
    for (const Value& section : *sections) {
        if (!section.isDictionary()) continue;
        if (!IndexFilter::initWithJson(JsonFields::object(section, "filter")).isValid()) continue;
        const std::string type = JsonFields::text(section, "type").value_or("");
        auto group = std::make_shared<SectionGroup>(
            type, static_cast<int32_t>(JsonFields::integer(section, "index").value_or(0)));
        auto& records = group->sectionArray;
        auto eachObject = [&](const char* field, auto make) {
            if (const Value::Array* list = JsonFields::array(section, field))
                for (const Value& element : *list)
                    if (element.isDictionary()) records.push_back(make(element));
        };
        if (type == "search") {
            records.push_back(SectionSearch::initWithJson(section));
        } else if (type == "banner") {
            eachObject("banners", SectionBanner::initWithJson);
        } else if (type == "announcement") {
            eachObject("announcements", SectionAnnouncement::initWithJson);
        } else if (type == "activity") {
            storeList(section, "activityIcons", kActivityKey);
        } else if (type == "recommend") {
            if (const Value::Array* lists = JsonFields::array(section, "recommends"))
                for (const Value& list : *lists)
                    if (list.isArray()) records.push_back(SectionRecommend::initWithArray(list.arrayValue()));
        } else if (type == "category") {
            records.push_back(SectionNewCategory::initWithJson(section));
        } else if (type == "category_black_list") {
            storeList(section, "category_black_list", kBlackListKey);
        } else if (type == "separator") {
            records.push_back(SectionSeparator::initWithJson(JsonFields::object(section, "attrs")));
        } else if (type == "favourite") {
            records.push_back(SectionFavourite::initWithJson(section));
        } else if (type == "coupon") {
            readCoupons(section, data.groupArray);
            continue;
        }
        data.groupArray.push_back(std::move(group));
    }
    return data;
}

void IndexData::mergeWithOther(const IndexData* other) {
    if (!other) return;
    for (const auto& group : other->groupArray) {
        if (!group->isValid()) continue;
        if (group->sectionType == "category") {
            const auto names = blackList();
            if (!names.empty()) {
                if (auto kept = withoutBlackListed(*group, names)) groupArray.push_back(std::move(kept));
                continue;
            }
        }
        groupArray.push_back(group->validCopy());
    }
}

void IndexData::sortWithIndex() {
    std::stable_sort(groupArray.begin(), groupArray.end(),
                     [](const auto& a, const auto& b) { return a->index < b->index; });
}
