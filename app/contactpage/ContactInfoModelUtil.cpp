/*
 * Turns an address-book record or a bare number into what a contact page shows: a header model,
 * the rows of its two sections and the calls grouped under day texts. The person-id functions read
 * the record through PersonDBA on each call, and both row builders go through recordOf, which
 * turns away ids of 0 or below. The number functions take the attribution from PhoneNumber and,
 * for the header, an identity from CallerIDModel. Calls are selected through CallLogDBA and passed
 * to generateCallLogList, which relies on calls of one day lying next to each other.
 */
#include "app/contactpage/ContactInfoModelUtil.h"

#include "app/callerid/CallerIDInfoModel.h"
#include "app/callerid/CallerIDModel.h"
#include "app/calllog/CallLogDBA.h"
#include "app/contactpage/ContactHistoryInfo.h"
#include "app/contactpage/ContactInfoCellModel.h"
#include "app/contactpage/ContactInfoModel.h"
#include "app/contactpage/ContactInfoUtil.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/ContactDataModels.h"
#include "app/contacts/ContactGroupDBA.h"
#include "app/contacts/GroupDBA.h"
#include "app/contacts/PersonDBA.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/StringAdditions.h"
#include "app/numbers/FormatPhoneNumber.h"
#include "app/numbers/PhoneNumber.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Text.h"

namespace {

using ZVHandleNil::nilToEmptyTrimmed;

// A value that is not a string reads as empty, so a card entry of another kind gives an empty text
// and stringValue() is not asked of it.
std::string trimmed(const platform::Value& value) {
    return nilToEmptyTrimmed(value.isString() ? std::optional<std::string>(value.stringValue()) : std::nullopt);
}

std::shared_ptr<ContactInfoCellModel> row(int32_t type, std::string mainStr, std::optional<std::string> subStr,
                                          std::optional<std::string> url = std::nullopt) {
    auto model = std::make_shared<ContactInfoCellModel>();
    model->cellType = type;
    model->mainStr = std::move(mainStr);
    model->subStr = std::move(subStr);
    model->url = std::move(url);
    return model;
}

// The label, or the localised fallback when it is empty.
std::string labelOr(const std::optional<std::string>& label, const char* fallback) {
    // Trimming comes before the test, so a label of blanks alone also gets the fallback.
    std::string text = nilToEmptyTrimmed(label);
    return text.empty() ? platform::L(fallback) : text;
}

// "a b" of the non-empty parts, in order.
void appendSpaced(std::string& line, const std::string& part) {
    if (part.empty()) return;
    // The blank goes in only between two texts: "Sales", then "", then "Manager" gives "Sales
    // Manager", with no double or leading blank.
    line = line.empty() ? part : line + " " + part;
}

// The full record as Person::getConatctInfoByRecordID reads it, without decoding its
// photo: the pages take the photo from the contact cache (ContactInfoUtil).
std::shared_ptr<ContactCacheDataModel> fullRecord(int32_t personId) {
    auto record = PersonDBA::getPersonByPersonID(personId);
    auto contact = PersonDBA::contactCacheDataModelFullSearchInfoByRecord(record);
    if (!contact) return nullptr;
    // These three lists are filled in after the search: getPhoneNumberArrayByPersonId reads the
    // first, getSubArrayByPersonId the other two. A missing phone list becomes an empty one, so
    // the row loop needs no test of its own.
    contact->abAddressBookPhones = PersonDBA::getPhonesByRecord(record).value_or(ContactCacheDataModel::Labels{});
    contact->localSocialProfiles = PersonDBA::getLocalSocialProfilesByRecord(record);
    contact->relatedNames = PersonDBA::getRelatedNamesByRecord(record);
    return contact;
}

// The guard of both row builders, which return no rows on a null record.
// getContactInfoModelByPersonId calls fullRecord directly and so does not pass through it.
std::shared_ptr<ContactCacheDataModel> recordOf(int32_t personId) {
    return personId > 0 ? fullRecord(personId) : nullptr;
}

}  // namespace

// Ends in "q=", so the caller appends the address itself and must escape it first.
std::string ContactInfoModelUtil::mapSearchBase() { return "https://" + AppConfiguration::mapHost() + "/maps?q="; }

std::shared_ptr<ContactInfoModel> ContactInfoModelUtil::getContactInfoModelByPersonId(int32_t personId) {
    auto model = std::make_shared<ContactInfoModel>();
    model->personId = personId;
    model->infoType = ContactInfoModel::kKnownContact;
    // The pictures are set before the record is read, so a page whose record is gone still has
    // them.
    model->photoImage = ContactInfoUtil::getPhotoImageByPersonId(personId);
    model->bgImage = ContactInfoUtil::getBgImageByPersonId(personId);
    auto record = fullRecord(personId);
    if (!record) return model;
    model->firstStr = record->displayName();
    // Company, department and job title, in that order. When all three are empty the second line
    // is an empty string, which differs from the unset line of a page without a record.
    std::string second = nilToEmptyTrimmed(record->company);
    appendSpaced(second, nilToEmptyTrimmed(record->department));
    appendSpaced(second, nilToEmptyTrimmed(record->jobTitle));
    model->secondStr = second;
    return model;
}

std::shared_ptr<ContactInfoModel> ContactInfoModelUtil::getContactInfoModelByPhoneNumber(const std::string& number) {
    auto model = std::make_shared<ContactInfoModel>();
    model->phoneNumber = number;
    model->infoType = ContactInfoModel::kUnknownNumber;
    model->photoImage = ContactInfoUtil::getPhotoImageByPhoneNumber(number);
    // There is no contact to ask for, so -1 is passed as the id; without a cached contact under it
    // the background stays nil.
    model->bgImage = ContactInfoUtil::getBgImageByPersonId(-1);
    // The number and its attribution are set first as the defaults; the two early returns below
    // leave the header with them.
    model->firstStr = number;
    model->secondStr = PhoneNumber::sharedInstance()->getNumberAttributionWithType(number, 1);
    // The caller identity is looked up only when isChinaSim() holds; otherwise the header keeps
    // the plain number.
    if (!SmartDailerSettingModel::isChinaSim()) return model;
    auto identity = CallerIDModel::queryCallerIDByNumber(number);
    if (!identity || !identity->isCallerIdUseful()) return model;
    if (!identity->name.empty()) {
        // A known name takes the first line and moves the number to the second, where it replaces
        // the attribution.
        model->firstStr = identity->name;
        model->secondStr = number;
    }
    if (!identity->callerType.empty()) {
        // callerType serves as a localisation key here, so its translated text is what gets shown.
        const std::string type = platform::L(identity->callerType);
        // A missing attribution reads as empty: the type stands alone.
        if (!type.empty()) {
            // The type follows whatever the second line holds by now. With the name "City Cars",
            // the number 12345 and the type "Taxi" it reads "12345 Taxi"; without a name it is the
            // attribution followed by "Taxi".
            std::string second = model->secondStr.value_or("");
            appendSpaced(second, type);
            model->secondStr = second;
        }
    }
    return model;
}

ContactInfoModelUtil::Rows ContactInfoModelUtil::getPhoneNumberArrayByPersonId(int32_t personId) {
    Rows rows;
    auto record = recordOf(personId);
    if (!record) return rows;
    auto numbers = PhoneNumber::sharedInstance();
    for (const auto& phone : record->abAddressBookPhones) {
        // The formatted text is used for the attribution lookup, for the row and, through the
        // row's mainStr, for the call that makePhoneCallByPersonIdAndModel starts.
        const std::string formatted =
            nilToEmptyTrimmed(FormatPhoneNumber::formatPhoneNumber(trimmed(phone.labelValue)));
        const std::string attribution = nilToEmptyTrimmed(numbers->getNumberAttribution(formatted));
        const std::string label = nilToEmptyTrimmed(phone.labelKey);
        // With the label "mobile" and the attribution "Beijing" the small label reads "mobile
        // (Beijing)"; without an attribution it is the label alone.
        rows.push_back(row(ContactInfoCellModel::kPhoneNumber, formatted,
                           attribution.empty() ? label : label + " (" + attribution + ")"));
    }
    // Added whatever the number of phones, so a contact without any still gets this one row.
    rows.push_back(row(ContactInfoCellModel::kFaceTime, "FaceTime", std::nullopt));
    return rows;
}

ContactInfoModelUtil::Rows ContactInfoModelUtil::getPhoneNumberArrayByPhoneNumber(const std::string& number) {
    // One row with the number as passed in, not reformatted, and no FaceTime row after it.
    return {row(ContactInfoCellModel::kPhoneNumber, number,
                PhoneNumber::sharedInstance()->getNumberAttributionWithType(number, 1))};
}

// The blocks below run in the order of the CellType values, which is the order on the page; a new
// kind must be placed accordingly. The group and note rows are added even when empty, so an
// existing record gives at least two rows.
ContactInfoModelUtil::Rows ContactInfoModelUtil::getSubArrayByPersonId(int32_t personId) {
    Rows rows;
    auto record = recordOf(personId);
    if (!record) return rows;

    for (const auto& mail : record->emails().value_or(ContactCacheDataModel::Labels{}))
        rows.push_back(
            row(ContactInfoCellModel::kEmail, trimmed(mail.labelValue), labelOr(mail.labelKey, "contact_info_email")));

    const std::string birthday = nilToEmptyTrimmed(record->birthday);
    if (!birthday.empty()) rows.push_back(row(ContactInfoCellModel::kBirthday, birthday, platform::L("Birthday")));

    std::string groups;
    for (int32_t id : ContactGroupDBA::getMemberGroups(personId).value_or(ContactGroupDBA::Ids{})) {
        auto group = Group::getGroupByGroupID(id);
        // A membership whose group can't be found is left out of the list.
        if (!group) continue;
        const std::string name = nilToEmptyTrimmed(group->groupName);
        groups = groups.empty() ? name : groups + ", " + name;
    }
    // Without a group name the row shows a prompt instead, so mainStr is not proof that the
    // contact is in a group.
    rows.push_back(row(ContactInfoCellModel::kGroups, groups.empty() ? platform::L("Edit groups") : groups,
                       platform::L("Groups")));

    // As with the groups, an empty note shows a prompt. editNoteByPersonId therefore reads the
    // note from the record and not from this row.
    const std::string note = nilToEmptyTrimmed(record->note());
    rows.push_back(
        row(ContactInfoCellModel::kNote, note.empty() ? platform::L("Edit note") : note, platform::L("Note")));

    for (const auto& link : record->URLs) {
        const std::string value = trimmed(link.labelValue);
        rows.push_back(row(ContactInfoCellModel::kURL, value, labelOr(link.labelKey, "contact_info_url"),
                           value.find("://") != std::string::npos ? value : "http://" + value));
    }

    for (const auto& address : record->address) {
        const std::string value = trimmed(address.labelValue);
        // The escaping keeps blanks and signs such as "&" inside the query; openUrl would refuse a
        // link with a raw blank.
        rows.push_back(row(ContactInfoCellModel::kAddress, value, labelOr(address.labelKey, "contact_info_address"),
                           mapSearchBase() + platform::text::percentEncode(value)));
    }

    for (const auto& profile : record->localSocialProfiles) {
        if (!profile.isDictionary()) continue;
        const auto& dict = profile.dictionaryValue();
        // A missing key and a value that is not a string both read as nothing, so one incomplete
        // profile does not stop the loop.
        auto text = [&](const char* key) -> std::optional<std::string> {
            auto it = dict.find(key);
            return it != dict.end() && it->second.isString() ? std::optional(it->second.stringValue()) : std::nullopt;
        };
        const std::string service = text("servicetype").value_or("");
        // Stays unset for a service other than the three below, and the row then has no small
        // label. The comparison is exact, so case matters.
        std::optional<std::string> sub;
        if (service == "weibo")
            sub = platform::L("Sina Weibo");
        else if (service == "facebook")
            sub = platform::L("Facebook");
        else if (service == "twitter")
            sub = platform::L("Twitter");
        // The stored link is passed on without adding a scheme; openUrl opens it only if it
        // already begins with http or https.
        rows.push_back(row(ContactInfoCellModel::kSocialProfile, text("username").value_or(""), sub, text("url")));
    }

    for (const auto& entry : record->IMs) {
        auto im = entry.labelValue.recordAs<IMDataModel>();
        const std::string user = im ? nilToEmptyTrimmed(im->username) : std::string();
        const std::string service = im ? nilToEmptyTrimmed(im->service) : std::string();
        // The service "Chat" with the user "anna" gives "Chat (anna)"; without a user the service
        // stands alone. An entry that holds no IMDataModel still gets a row, with empty text.
        rows.push_back(row(ContactInfoCellModel::kInstantMessage, user.empty() ? service : service + " (" + user + ")",
                           platform::L("IM")));
    }

    // Unlike the e-mail, link and address rows, an empty label stays empty here.
    for (const auto& related : record->relatedNames)
        rows.push_back(
            row(ContactInfoCellModel::kRelatedName, trimmed(related.labelValue), nilToEmptyTrimmed(related.labelKey)));
    return rows;
}

CallLogList ContactInfoModelUtil::getCallDataListByPersonId(int32_t personId) {
    return CallLogDBA::callsWithPersonIDOrPhoneNumber(personId, std::nullopt);
}

CallLogList ContactInfoModelUtil::getCallDataListtByPhoneNumber(const std::string& number) {
    return CallLogDBA::callsWithPersonIDOrPhoneNumber(-1, number, true);
}

ContactInfoModelUtil::Days ContactInfoModelUtil::generateCallLogList(const CallLogList& calls) {
    Days days;
    // One object serves the whole list, so all calls are measured against the same "today" even if
    // midnight passes during the loop.
    ContactDayTexts texts;
    for (const auto& call : calls) {
        // The reference points into texts and changes with the next textOf, so the group takes its
        // own copy of the string.
        const std::string& day = texts.textOf(call->callTime);
        // Only the last group is compared. Today, today, yesterday gives two groups of 2 and 1
        // calls; today, yesterday, today would give three, so the input must be in time order.
        if (days.empty() || days.back()->dateStr != day) {
            days.push_back(std::make_shared<ContactHistoryInfo>());
            days.back()->dateStr = day;
        }
        days.back()->dateArray.push_back(call);
    }
    return days;
}

ContactInfoModelUtil::Days ContactInfoModelUtil::getCallListByPersonId(int32_t personId) {
    return generateCallLogList(getCallDataListByPersonId(personId));
}

ContactInfoModelUtil::Days ContactInfoModelUtil::getCallListByPhoneNumber(const std::string& number) {
    return generateCallLogList(getCallDataListtByPhoneNumber(number));
}
