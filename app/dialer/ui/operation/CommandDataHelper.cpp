#include "app/dialer/ui/operation/CommandDataHelper.h"

#include <memory>

#include "app/calllog/CallLogDataModel.h"
#include "app/calllog/DialResultModel.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/search/SearchItemModel.h"

namespace {

std::shared_ptr<CallLogDataModel> callOf(const std::any& data) {
    const auto* call = std::any_cast<std::shared_ptr<CallLogDataModel>>(&data);
    return call ? *call : nullptr;
}

std::shared_ptr<SearchItemModel> hitOf(const std::any& data) {
    if (const auto* hit = std::any_cast<std::shared_ptr<SearchItemModel>>(&data)) return *hit;
    if (const auto* dial = std::any_cast<std::shared_ptr<DialResultModel>>(&data)) return *dial;
    return nullptr;
}

std::shared_ptr<ContactCacheDataModel> contactOf(const std::any& data) {
    const auto* contact = std::any_cast<std::shared_ptr<ContactCacheDataModel>>(&data);
    return contact ? *contact : nullptr;
}

std::optional<std::string> mainNumberOf(const std::shared_ptr<ContactCacheDataModel>& contact) {
    auto phone = contact ? contact->mainPhone() : nullptr;
    return phone ? phone->number() : std::nullopt;
}

}  // namespace

std::optional<std::string> CommandDataHelper::displayNameFromData(const std::any& data) {
    if (auto call = callOf(data)) {
        const bool named = call->name && !call->name->empty();
        if (call->personID < 0) return call->shopID != 0 && named ? call->name : call->number;
        return named ? call->name : call->number;
    }
    if (auto hit = hitOf(data)) return hit->name.empty() ? hit->number : hit->name;
    if (auto contact = contactOf(data)) return contact->displayName();
    return std::nullopt;
}

std::optional<std::string> CommandDataHelper::phoneNumberFromData(const std::any& data) {
    if (auto call = callOf(data)) return call->number;
    if (auto hit = hitOf(data)) return hit->number;
    return std::nullopt;
}

std::optional<std::string> CommandDataHelper::defaultPhoneNumberFromData(const std::any& data) {
    if (auto call = callOf(data)) return call->number;
    if (auto hit = hitOf(data)) {
        if (hit->number.empty() && hit->personID > 0)
            return mainNumberOf(ContactCacheDataManager::instance()->contactCacheItem(hit->personID));
        return hit->number;
    }
    if (auto contact = contactOf(data)) return mainNumberOf(contact);
    return std::nullopt;
}

int32_t CommandDataHelper::personIdFromData(const std::any& data) {
    if (auto call = callOf(data)) return call->personID;
    if (auto hit = hitOf(data)) return hit->personID;
    if (auto contact = contactOf(data)) return contact->personID;
    return 0;
}
