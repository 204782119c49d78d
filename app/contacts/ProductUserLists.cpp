/*
 * Keeps the product users and the new persons in two process-wide lists under one mutex, so that a
 * reader of both sees them at the same moment. Setting replaces the user list, adding extends the
 * new-person list, and removal takes an id out of both.
 */
#include "app/contacts/ProductUserLists.h"

#include <algorithm>

#include "platform/base/Mutex.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

struct Lists {
    platform::Mutex mutex;
    std::vector<int32_t> users GUARDED_BY(mutex);
    std::vector<int32_t> newPersons GUARDED_BY(mutex);
};

Lists& lists() {
    // Created on first use and never destroyed, so it stays usable by threads still running at
    // exit.
    static auto* l = new Lists;
    return *l;
}

}  // namespace

ProductUserLists::Counts ProductUserLists::counts() {
    auto& l = lists();
    platform::MutexLock lock(l.mutex);
    return Counts{static_cast<int32_t>(l.users.size()), static_cast<int32_t>(l.newPersons.size())};
}

void ProductUserLists::read(std::vector<int32_t>& users, std::vector<int32_t>& newPersons) {
    auto& l = lists();
    platform::MutexLock lock(l.mutex);
    users = l.users;
    newPersons = l.newPersons;
}

void ProductUserLists::setUsers(std::vector<int32_t> users) {
    auto& l = lists();
    platform::MutexLock lock(l.mutex);
    l.users = std::move(users);
}

void ProductUserLists::addNewPersons(const std::vector<int32_t>& persons) {
    auto& l = lists();
    platform::MutexLock lock(l.mutex);
    // An id repeated within the argument is also added once, because each search sees the earlier
    // additions.
    for (int32_t id : persons)
        if (std::find(l.newPersons.begin(), l.newPersons.end(), id) == l.newPersons.end()) l.newPersons.push_back(id);
}

void ProductUserLists::clearNewPersons() {
    auto& l = lists();
    platform::MutexLock lock(l.mutex);
    l.newPersons.clear();
}

void ProductUserLists::remove(int32_t personID, bool refresh) {
    {
        auto& l = lists();
        platform::MutexLock lock(l.mutex);
        std::erase(l.users, personID);
        std::erase(l.newPersons, personID);
    }
    // Posted after the lock is released, so an observer can read the lists from its callback.
    if (refresh) platform::NotificationCenter::defaultCenter().post(N_REFRESH_ZUVI_NODE_ALERT);
}
