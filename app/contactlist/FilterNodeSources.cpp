/*
 * Binds each question the filter tree asks about contacts to the application's shared objects and
 * keeps one process-wide set of those bindings. standard() builds the set from lambdas that look
 * up their manager when called, so building it reads no contact data. current() hands out a copy
 * of the installed set, making the standard one on first use, and exchangeForTesting swaps in
 * another; both work under one mutex.
 */
#include "app/contactlist/FilterNodeSources.h"
#include "app/contactlist/testing/ScopedFilterNodeSources.h"

#include <optional>

#include "app/contacts/AttributeModel.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/ContactPropertyCacheManager.h"
#include "app/contacts/GroupDBA.h"
#include "app/contacts/GroupModel.h"
#include "app/contacts/GroupedContactsModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/numbers/PhoneNumber.h"
#include "app/search/CityGroupModel.h"
#include "app/search/TallisEngine.h"
#include "app/voip/ZuviMembersManager.h"
#include "platform/base/Mutex.h"

namespace {

platform::Mutex gSourcesMutex;
// Empty until current() first runs, and again after an exchange that passes no sources; the next
// current() then installs the standard set.
std::optional<FilterNodeSources> gSources GUARDED_BY(gSourcesMutex);

}  // namespace

FilterNodeSources FilterNodeSources::standard() {
    FilterNodeSources s;
    s.engineInited = [] { return ContactCacheDataManager::isEngineInited(); };
    s.contactCount = [] {
        auto all = ContactCacheDataManager::instance()->getAllCacheContact();
        // A missing contact list counts as zero contacts.
        return all ? static_cast<int32_t>(all->size()) : 0;
    };
    s.isCachedContact = [](int32_t id) { return ContactCacheDataManager::instance()->contactCacheItem(id) != nullptr; };
    s.groups = [] {
        std::vector<std::pair<int32_t, std::string>> out;
        for (const auto& g : GroupModel::pseudoSingletonInstance()->groups())
            if (g) out.emplace_back(g->group_id, g->group_name);
        return out;
    };
    s.groupMembers = [](int32_t id) { return Group::getMemberIDListByGroupID(id).value_or(Ids{}); };
    s.ungroupedMembers = [] { return GroupedContactsModel::pseudoSingletonInstance()->getMembersIDUngrouped(); };
    s.cityGroups = [] {
        auto engine = TallisEngine::instance();
        return engine ? engine->getCityGroup() : std::vector<std::shared_ptr<CityGroupModel>>{};
    };
    s.propertyCacheReady = [] { return ContactPropertyCacheManager::shareManager()->isPersonDetailInit(); };
    s.propertyTexts = [](int32_t property) {
        Texts out;
        auto values = ContactPropertyCacheManager::shareManager()->valuesByPropertyID(property);
        // A missing list and a list without any text both give an empty result.
        if (values)
            for (const auto& e : *values)
                if (e && e->text()) out.emplace_back(e->personID, *e->text());
        return out;
    };
    s.contactNumbers = [] {
        std::vector<std::pair<int32_t, std::vector<std::string>>> out;
        auto all = ContactCacheDataManager::instance()->getAllCacheContact();
        if (!all) return out;
        for (const auto& c : *all) {
            if (!c) continue;
            std::vector<std::string> numbers;
            for (const auto& p : c->phones)
                if (p && p->number()) numbers.push_back(*p->number());
            // A contact without numbers still gets its entry, with an empty list.
            out.emplace_back(c->personID, std::move(numbers));
        }
        return out;
    };
    s.productUserAnswer = [](const std::string& number) {
        // The directory is asked with the normalised form, not with the stored text.
        return ZuviMembersManager::isNumberRegistered(PhoneNumber::getCNnormalNumberOf(number));
    };
    s.voipOn = [] { return UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsVoipOn); };
    return s;
}

FilterNodeSources FilterNodeSources::current() {
    platform::MutexLock lock(gSourcesMutex);
    if (!gSources) gSources = standard();
    // The copy is made under the lock, but callers run its functions after the lock is released; a
    // later exchange does not change a copy already handed out.
    return *gSources;
}

// Declared for tests in testing/ScopedFilterNodeSources.h.
std::optional<FilterNodeSources> filter_node_sources::exchangeForTesting(std::optional<FilterNodeSources> sources) {
    platform::MutexLock lock(gSourcesMutex);
    std::swap(gSources, sources);
    // After the swap the parameter holds the previous set, possibly none.
    return sources;
}
