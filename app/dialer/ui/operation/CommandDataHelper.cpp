/*
 * Turns a row's untyped data into a typed target and reads names, numbers and person ids from it.
 * targetFromRowData runs first; the other methods try the target as a call, then a hit, then a
 * contact, and the first that fits answers.
 */
#include "app/dialer/ui/operation/CommandDataHelper.h"

#include <memory>

#include "app/calllog/CallLogDataModel.h"
#include "app/calllog/DialResultModel.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/search/SearchItemModel.h"

namespace {

// Null both when the target holds another kind and when it holds a null pointer, so callers need
// one test only.
std::shared_ptr<CallLogDataModel> callOf(const OperationTarget& data) {
    const auto* call = std::get_if<std::shared_ptr<CallLogDataModel>>(&data);
    return call ? *call : nullptr;
}

std::shared_ptr<SearchItemModel> hitOf(const OperationTarget& data) {
    const auto* hit = std::get_if<std::shared_ptr<SearchItemModel>>(&data);
    return hit ? *hit : nullptr;
}

std::shared_ptr<ContactCacheDataModel> contactOf(const OperationTarget& data) {
    const auto* contact = std::get_if<std::shared_ptr<ContactCacheDataModel>>(&data);
    return contact ? *contact : nullptr;
}

// Gives nothing for a null contact or one without a main phone, so a failed cache lookup can be
// passed straight in.
std::optional<std::string> mainNumberOf(const std::shared_ptr<ContactCacheDataModel>& contact) {
    auto phone = contact ? contact->mainPhone() : nullptr;
    return phone ? phone->number() : std::nullopt;
}

}  // namespace

OperationTarget CommandDataHelper::targetFromRowData(const std::any& rowData) {
    if (!rowData.has_value()) return std::monostate();
    if (const auto* call = std::any_cast<std::shared_ptr<CallLogDataModel>>(&rowData)) return *call;
    if (const auto* hit = std::any_cast<std::shared_ptr<SearchItemModel>>(&rowData)) return *hit;
    // any_cast matches the exact type only, so a dial-pad hit is not found by the cast above and
    // needs its own. The converted pointer shares the same object.
    if (const auto* dial = std::any_cast<std::shared_ptr<DialResultModel>>(&rowData))
        return std::shared_ptr<SearchItemModel>(*dial);
    if (const auto* contact = std::any_cast<std::shared_ptr<ContactCacheDataModel>>(&rowData)) return *contact;
    return OtherRow{};
}

std::optional<std::string> CommandDataHelper::displayNameFromData(const OperationTarget& data) {
    if (auto call = callOf(data)) {
        const bool named = call->name && !call->name->empty();
        // Without a contact the name counts only for a shop: person id -1 named Ann gives the
        // number with shop id 0, but Ann with shop id 7.
        if (call->personID < 0) return call->shopID != 0 && named ? call->name : call->number;
        return named ? call->name : call->number;
    }
    if (auto hit = hitOf(data)) return hit->name.empty() ? hit->number : hit->name;
    if (auto contact = contactOf(data)) return contact->displayName();
    return std::nullopt;
}

std::optional<std::string> CommandDataHelper::phoneNumberFromData(const OperationTarget& data) {
    if (auto call = callOf(data)) return call->number;
    if (auto hit = hitOf(data)) return hit->number;
    return std::nullopt;
}

std::optional<std::string> CommandDataHelper::defaultPhoneNumberFromData(const OperationTarget& data) {
    if (auto call = callOf(data)) return call->number;
    if (auto hit = hitOf(data)) {
        // A hit with neither number nor person returns an empty string, not nothing, so callers
        // have to test for both.
        if (hit->number.empty() && hit->personID > 0)
            return mainNumberOf(ContactCacheDataManager::instance()->contactCacheItem(hit->personID));
        return hit->number;
    }
    if (auto contact = contactOf(data)) return mainNumberOf(contact);
    return std::nullopt;
}

int32_t CommandDataHelper::personIdFromData(const OperationTarget& data) {
    if (auto call = callOf(data)) return call->personID;
    if (auto hit = hitOf(data)) return hit->personID;
    if (auto contact = contactOf(data)) return contact->personID;
    return 0;
}
