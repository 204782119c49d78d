/*
 * Maintains the free-call friends entry within a mutex-guarded list. Building it reads the
 * product-user counts and stored switches, then adds, refreshes or removes the entry; readers
 * receive a copy of the list whose entries are shared. The shared instance builds the entry once
 * at creation, and later changes in counts or switches show only after getSpecialArray or
 * generateSpecial runs again.
 */
#include "app/contacts/ContactSpecialManager.h"

#include <algorithm>

#include "app/contacts/ContactSpecialInfo.h"
#include "app/contacts/ProductUserLists.h"
#include "app/foundation/UserDefaultsCatalogue.h"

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
    generateSpecial(kFreeCallFriendsType);
    return specialArray();
}

int32_t ContactSpecialManager::getZuvierNumber() {
    const auto counts = ProductUserLists::counts();
    // With 20 product users of whom 3 are fresh, a set flag gives 3 and a cleared one gives 20.
    return UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipFirstVisitZuviPageWithAlert) ? counts.fresh
                                                                                                : counts.all;
}

void ContactSpecialManager::generateSpecial(int32_t type) {
    if (type != kFreeCallFriendsType) return;
    // The counts and switches are read before the lock is taken, so the mutex covers only the work
    // on the list.
    const auto counts = ProductUserLists::counts();
    const bool shown = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsVoipOn) && counts.all > 0;
    const int32_t number = getZuvierNumber();
    platform::MutexLock lock(mutex_);
    // setSpecialArray stores its list unfiltered, so an element may be null and is tested before
    // its type is read.
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [](const auto& e) { return e && e->type == kFreeCallFriendsType; });
    if (!shown) {
        if (it != entries_.end()) entries_.erase(it);
        return;
    }
    if (it == entries_.end()) {
        auto entry = std::make_shared<ContactSpecialInfo>();
        entry->type = kFreeCallFriendsType;
        entry->mainTitle = kFreeCallFriendsTitle;
        entry->subTitle = kFreeCallFriendsSubtitle;
        // Inserting may reallocate the vector, so the iterator is taken from the result of insert.
        it = entries_.insert(entries_.end(), entry);
    }
    // A fresh entry object, so that a list handed out earlier keeps its count.
    auto updated = std::make_shared<ContactSpecialInfo>(**it);
    updated->number = number;
    *it = updated;
}

std::shared_ptr<ContactSpecialInfo> ContactSpecialManager::getContactType(int32_t type) {
    platform::MutexLock lock(mutex_);
    for (const auto& e : entries_)
        if (e && e->type == type) return e;
    return nullptr;
}

ContactSpecialManager::Entries ContactSpecialManager::specialArray() {
    platform::MutexLock lock(mutex_);
    return entries_;
}

void ContactSpecialManager::setSpecialArray(Entries entries) {
    platform::MutexLock lock(mutex_);
    entries_ = std::move(entries);
}
