/*
 * Opens no page: requests by person and by number go into one list, so their order is kept, and a
 * missing number becomes empty text.
 */
#include "app/contactinfo/standins/ContactInfoManager.h"

ContactInfoManager& ContactInfoManager::instance() {
    static ContactInfoManager* shared = new ContactInfoManager();
    return *shared;
}

void ContactInfoManager::showContactInfoByPersonId(int32_t personID) { shown_.push_back({personID, ""}); }

void ContactInfoManager::showContactInfoByPhoneNumber(const std::optional<std::string>& number) {
    shown_.push_back({0, number.value_or("")});
}
