#pragma once
// The special entries of the contact list, in their own order. The free-call friends
// entry (type 1) is there while free calls are on (IS_VOIP_ON) and some contact uses the
// product; it shows the count of new product users while
// VOIP_FIRST_VISIT_ZUVI_PAGE_WITH_ALERT is set, else of all of them.
#include <memory>
#include <vector>

#include "platform/base/Mutex.h"

class ContactSpecialInfo;

class ContactSpecialManager {
public:
    using Entries = std::vector<std::shared_ptr<ContactSpecialInfo>>;
    static constexpr int32_t kFreeCallFriendsType = 1;

    static std::shared_ptr<ContactSpecialManager> instance();
    // Brings the free-call friends entry up to date, then answers the entries (a copy of
    // the list; the entries are shared).
    Entries getSpecialArray();

    ContactSpecialManager();

private:
    platform::Mutex mutex_;
    Entries entries_ GUARDED_BY(mutex_);
};
