#pragma once
// Where the filter tree's node kinds read their data: the contact cache, the address-book
// groups, the engine's city groups, the contact property cache, the product-user
// directory and the free-call switch. standard() reads the application's shared objects;
// tests put in their own with testing/ScopedFilterNodeSources.h.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CityGroupModel;

struct FilterNodeSources {
    using Ids = std::vector<int32_t>;
    using Texts = std::vector<std::pair<int32_t, std::string>>;  // person id, text

    std::function<bool()> engineInited;
    std::function<int32_t()> contactCount;
    std::function<bool(int32_t)> isCachedContact;
    // The groups in the user's order (id, name), the pseudo-group 0xffff included.
    std::function<std::vector<std::pair<int32_t, std::string>>()> groups;
    std::function<Ids(int32_t)> groupMembers;
    std::function<Ids()> ungroupedMembers;
    std::function<std::vector<std::shared_ptr<CityGroupModel>>()> cityGroups;
    std::function<bool()> propertyCacheReady;
    // The text entries of one property (organisation, note, creation date), in order.
    std::function<Texts(int32_t property)> propertyTexts;
    // Every cached contact (in the cache's order) with its numbers.
    std::function<std::vector<std::pair<int32_t, std::vector<std::string>>>()> contactNumbers;
    // 1 product user, 0 not, -1 unknown, for a number as stored.
    std::function<int32_t(const std::string&)> productUserAnswer;
    std::function<bool()> voipOn;

    static FilterNodeSources standard();
    static FilterNodeSources current();
};
