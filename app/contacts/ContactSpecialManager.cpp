#include "app/contacts/ContactSpecialManager.h"

#include <algorithm>

#include "app/contacts/ContactSpecialInfo.h"
#include "app/contacts/ProductUserDirectoryLink.h"
#include "app/foundation/UserDefaultsManager.h"

std::shared_ptr<ContactSpecialManager> ContactSpecialManager::instance() {
    static const std::shared_ptr<ContactSpecialManager> manager = [] {
        auto made = std::make_shared<ContactSpecialManager>();
        made->getSpecialArray();
        return made;
    }();
    return manager;
}

ContactSpecialManager::ContactSpecialManager() = default;

ContactSpecialManager::Entries ContactSpecialManager::getSpecialArray() {
    const auto counts = ProductUserDirectoryLink::counts();
    const bool shown = UserDefaultsManager::boolValueForKey("IS_VOIP_ON") && counts.all > 0;
    const bool onlyNew = UserDefaultsManager::boolValueForKey("VOIP_FIRST_VISIT_ZUVI_PAGE_WITH_ALERT");
    platform::MutexLock lock(mutex_);
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [](const auto& e) { return e && e->type == kFreeCallFriendsType; });
    if (!shown) {
        if (it != entries_.end()) entries_.erase(it);
        return entries_;
    }
    if (it == entries_.end()) {
        auto entry = std::make_shared<ContactSpecialInfo>();
        entry->type = kFreeCallFriendsType;
        it = entries_.insert(entries_.end(), entry);
    }
    // A fresh entry object, so that a list handed out earlier keeps its count.
    auto updated = std::make_shared<ContactSpecialInfo>(**it);
    updated->number = onlyNew ? counts.fresh : counts.all;
    *it = updated;
    return entries_;
}
