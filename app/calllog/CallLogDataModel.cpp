/*
 * Builds call records, duplicates them and converts them to the upload form. The shorter factory
 * goes through the longer one, so both prepare the number and the name in the same way. The two
 * copy methods list their fields by hand and keep different sets, so a field added to the record
 * reaches a copy only when it is added there too.
 */
#include "app/calllog/CallLogDataModel.h"

#include "app/calllog/CloudCallLogItem.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/numbers/FormatPhoneNumber.h"

std::shared_ptr<CallLogDataModel> CallLogDataModel::initWithPersonIdPhoneNumberCallTypeDurationLoadExtraInfo(
    int32_t personID, const std::optional<std::string>& number, int32_t callType, int32_t duration,
    bool loadExtraInfo) {
    auto record = std::make_shared<CallLogDataModel>();
    record->personID = personID;
    // A null number is formatted as the empty string, so the field is set whatever the caller
    // passed.
    record->number = FormatPhoneNumber::formatPhoneNumber(number.value_or(""));
    record->phoneLabel = std::string();
    record->name = std::string();
    record->callType = callType;
    record->duration = duration;
    if (loadExtraInfo && personID > 0) {
        auto contact = ContactCacheDataManager::instance()->contactCacheItem(personID);
        // The name tells three cases apart: empty when no lookup was made or the cached contact
        // has no full name, null when the person is not cached, otherwise the full name.
        record->name = contact ? std::optional<std::string>(contact->fullName.value_or("")) : std::nullopt;
    }
    return record;
}

std::shared_ptr<CallLogDataModel> CallLogDataModel::initWithPersonIdPhoneNumberLoadExtraInfo(
    int32_t personID, const std::optional<std::string>& number, bool loadExtraInfo) {
    return initWithPersonIdPhoneNumberCallTypeDurationLoadExtraInfo(personID, number, kOutgoing, 0, loadExtraInfo);
}

std::shared_ptr<CallLogDataModel> CallLogDataModel::copy() const {
    auto c = std::make_shared<CallLogDataModel>();
    c->personID = personID;
    c->shopID = shopID;
    c->mainShopID = mainShopID;
    c->city = city;
    c->number = number;
    c->rowID = rowID;
    c->callTime = callTime;
    c->callCount = callCount;
    c->phoneLabel = phoneLabel;
    c->name = name;
    c->callType = callType;
    c->ifVoip = ifVoip;
    return c;
}

std::shared_ptr<CallLogDataModel> CallLogDataModel::copyWithZone() const {
    auto c = std::make_shared<CallLogDataModel>();
    c->rowID = rowID;
    c->shopID = shopID;
    c->city = city;
    c->personID = personID;
    c->number = number;
    c->phoneLabel = phoneLabel;
    c->name = name;
    c->callTime = callTime;
    c->callCount = callCount;
    c->callType = callType;
    c->duration = duration;
    // Both records then point at one identity object, so a change to it shows in both.
    c->callerID = callerID;
    c->missedCount = missedCount;
    return c;
}

std::string CallLogDataModel::callTypeString(int32_t type) {
    return type == kIncoming || type == kMissed ? "incoming" : "outgoing";
}

std::shared_ptr<CloudCallLogItem> CallLogDataModel::cloudCallLogItem() const {
    auto item = std::make_shared<CloudCallLogItem>();
    item->otherPhone = number;
    item->type = callTypeString(callType);
    item->isContact = personID > 0;
    item->date = callTime;
    // A missed call has no talk time, so its stored duration goes out as ring time: 12 gives
    // duration 0 and ringTime 12, while an incoming call with 12 gives 12 and −1.
    if (callType == kMissed) {
        item->duration = 0;
        item->ringTime = duration;
    } else {
        item->duration = duration;
        item->ringTime = -1;
    }
    return item;
}
