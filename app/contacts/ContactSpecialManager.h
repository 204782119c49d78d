#pragma once
// The special entries of the contact list, in their own order. The free-call friends
// entry (type 1) is there while free calls are on (IS_VOIP_ON) and some contact uses the
// product; it shows the count of new product users while
// VOIP_FIRST_VISIT_ZUVI_PAGE_WITH_ALERT is set, else of all of them.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/Mutex.h"

class ContactSpecialInfo;

class ContactSpecialManager {
public:
    using Entries = std::vector<std::shared_ptr<ContactSpecialInfo>>;
    static constexpr int32_t kFreeCallFriendsType = 1;
    static constexpr const char* kFreeCallFriendsTitle = "Zuvi好友";
    static constexpr const char* kFreeCallFriendsSubtitle = "通讯录中的他们都在用Zuvi电话";

    static std::shared_ptr<ContactSpecialManager> instance();
    // Brings the free-call friends entry up to date, then answers the entries (a copy of
    // the list; the entries are shared).
    Entries getSpecialArray();
    // Makes, updates or removes the entry of that type; only the free-call friends entry
    // has rules, any other type changes nothing.
    void generateSpecial(int32_t type);
    // The first entry of that type, or null.
    std::shared_ptr<ContactSpecialInfo> getContactType(int32_t type);
    // The free-call friends count: every product user until the product-user page was
    // first opened from the entry, the newly found ones after.
    static int32_t getZuvierNumber();
    Entries specialArray();
    void setSpecialArray(Entries entries);

    ContactSpecialManager();

private:
    platform::Mutex mutex_;
    Entries entries_ GUARDED_BY(mutex_);
};
