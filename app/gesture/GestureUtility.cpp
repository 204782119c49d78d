/*
 * Gesture names carry their own meaning, and this code builds and reads them: an action word, a
 * person id and a number joined by underscores, or an action word followed by "First". The parsers
 * take the prefix off, then split at the next underscore. The label functions put the parts back
 * together with the contact's full name from the cache, while validation checks the id and number
 * against that same cache. Nothing is kept between calls, so a label follows the contact's present
 * name.
 */
#include "app/gesture/GestureUtility.h"

#include <cctype>
#include <cstdlib>

#include "app/calllog/CallLog.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/numbers/FormatPhoneNumber.h"
#include "platform/base/Utf.h"
#include "platform/foundation/Localization.h"
#include "tallis/number/FormatPhoneNumber.h"

namespace {

// Actions are 0 for a call and 1 for a text message; any other has no prefix.
std::string prefixOf(int action) { return action == 0 ? "Call_" : action == 1 ? "Sms_" : ""; }

// What follows the action's prefix; the whole name for an unknown action.
std::string afterPrefix(const std::string& name, int action) {
    // Only a prefix that matches the given action is removed: "Call_12_5550100" gives "12_5550100"
    // for action 0 but stays whole for action 1.
    const std::string prefix = prefixOf(action);
    if (!prefix.empty() && name.rfind(prefix, 0) == 0) return name.substr(prefix.size());
    return name;
}

// The number as the name holds it, not reduced.
std::string rawNumber(const std::string& name) {
    // Cut at the first underscore after the prefix, so a number that itself holds one stays whole:
    // "Call_12_555_01" gives "555_01".
    const std::string rest = afterPrefix(name, GestureUtility::getActionType(name));
    const auto underscore = rest.find('_');
    return underscore == std::string::npos ? "" : rest.substr(underscore + 1);
}

// Empty when the cache has no record for the id, or the record has no full name.
std::string fullNameOf(const std::string& name) {
    const int32_t id = GestureUtility::getPersonIDWithAction(name, GestureUtility::getActionType(name));
    auto record = ContactCacheDataManager::instance()->contactCacheItem(id);
    return record ? record->fullName.value_or("") : "";
}

// Every action but 0 reads as SMS, so callers first make sure through isPersonName that the action
// is 0 or 1.
std::string actionWord(int action) { return platform::L(action == 0 ? "Call" : "SMS"); }

// The phrase of a first-row name; "" for any other.
std::string firstRowPhrase(const std::string& name) {
    if (name == "Call_First") return platform::L("Make a call to first number of list");
    if (name == "Sms_First") return platform::L("Send a SMS to first number of list");
    return "";
}

// True for a known prefix without the "First" ending: "Sms_12_5550100" passes, "Sms_First" and
// "input" do not.
bool isPersonName(const std::string& name) {
    return GestureUtility::getActionType(name) != 2 && GestureUtility::getGestureItemType(name) == 2;
}

}  // namespace

// The parsers here depend on this layout: id 12 and number 5550100 with action 0 give
// "Call_12_5550100". The number is stored as passed, which lets labels show it unreduced.
std::string GestureUtility::serializerNameWithPersonIDWithAction(const std::string& number, int32_t personID,
                                                                 int action) {
    const std::string word = action == 0 ? "Call" : action == 1 ? "Sms" : "";
    return word + "_" + std::to_string(personID) + "_" + number;
}

int GestureUtility::getActionType(const std::string& name) {
    if (name.rfind("Call_", 0) == 0) return 0;
    if (name.rfind("Sms_", 0) == 0) return 1;
    return 2;
}

// Decided by the ending alone, whatever comes before it; 0 is a first-row gesture and 2 is
// anything else.
int GestureUtility::getGestureItemType(const std::string& name) {
    static const std::string kFirst = "First";
    if (name.size() >= kFirst.size() && name.compare(name.size() - kFirst.size(), kFirst.size(), kFirst) == 0) return 0;
    return 2;
}

// Unlike the labels, this reduces the number through digitNumber, the form used for the cache
// check. "Call_First" has no second underscore and gives "".
std::string GestureUtility::getNumberWithAction(const std::string& name, int action) {
    const std::string rest = afterPrefix(name, action);
    const auto underscore = rest.find('_');
    if (underscore == std::string::npos) return "";
    return tallis::FormatPhoneNumber::digitNumber(rest.substr(underscore + 1));
}

int32_t GestureUtility::getPersonIDWithAction(const std::string& name, int action) {
    const std::string rest = afterPrefix(name, action);
    // With no underscore the whole rest is taken: "Call_First" leaves "First", which has no
    // leading digits and reads as 0.
    const std::string id = rest.substr(0, rest.find('_'));
    // Read as a text's integer value: leading digits (with a sign), 0 when there are none.
    const long value = std::strtol(id.c_str(), nullptr, 10);
    return static_cast<int32_t>(value);
}

// First-row gestures name no contact and always pass. Others need the contact cache loaded, since
// a false answer makes validateGesture remove the gesture.
bool GestureUtility::isValideGesture(const std::string& name) {
    if (getGestureItemType(name) == 0) return true;
    const int action = getActionType(name);
    return ContactCacheDataManager::instance()->isCacheItemNumber(getPersonIDWithAction(name, action),
                                                                  getNumberWithAction(name, action));
}

// Labels:
//   name            getDisplayName            getName     getPhoneNumber
//   Call_First      "Make a call to first …"  ""          ""
//   Sms_First       "Send a SMS to first …"   ""          ""
//   Call_/Sms_ …    "Call|SMS <name> <number>" full name  display form of the number
//   anything else   the name                  the name    the name
std::string GestureUtility::getDisplayName(const std::string& name) {
    if (name == "Call_First" || name == "Sms_First") return firstRowPhrase(name);
    if (!isPersonName(name)) return name;
    return actionWord(getActionType(name)) + " " + fullNameOf(name) + " " + rawNumber(name);
}

std::string GestureUtility::getName(const std::string& name) {
    if (name == "Call_First" || name == "Sms_First") return "";
    if (!isPersonName(name)) return name;
    return fullNameOf(name);
}

std::string GestureUtility::getPhoneNumber(const std::string& name) {
    if (name == "Call_First" || name == "Sms_First") return "";
    if (!isPersonName(name)) return name;
    return FormatPhoneNumber::formatPhoneNumber(rawNumber(name));
}

std::string GestureUtility::getShortName(const std::string& name) {
    if (name == "Call_First" || name == "Sms_First") return firstRowPhrase(name);
    if (!isPersonName(name)) return name;
    // Uses the number as stored and leaves the contact out, so no cache lookup is needed:
    // "SMS:5550100" where the word is not translated.
    return actionWord(getActionType(name)) + ":" + rawNumber(name);
}

std::string GestureUtility::getNameContent(const std::string& name) {
    std::u16string label = platform::text::toUtf16(getDisplayName(name));
    // Lowers at most three UTF-16 units, enough for the whole of "SMS": "SMS Ann 5550100" becomes
    // "sms Ann 5550100". Units outside ASCII are left alone, which also keeps the argument of
    // tolower in its valid range.
    for (size_t i = 0; i < label.size() && i < 3; ++i)
        if (label[i] < 0x80) label[i] = static_cast<char16_t>(std::tolower(static_cast<int>(label[i])));
    return platform::text::fromUtf16(label);
}

std::string GestureUtility::getSerializeName(const std::string& name) {
    if (name == "Call_First" || name == "Sms_First") return "";
    if (!isPersonName(name)) return name;
    // Differs from the display name in having no action word and in showing the number in its
    // display form.
    return fullNameOf(name) + " " + FormatPhoneNumber::formatPhoneNumber(rawNumber(name));
}

std::vector<std::shared_ptr<CallLogDataModel>> GestureUtility::getOftenContactsList() {
    // Keeps calls whose person id is above 0, then groups them by person. Groups come with the
    // highest call count first, and equal counts are ordered by call time, latest first.
    CallLog::Conditions conditions{
        {DataBaseModel::getKWhereKeyPersonID(), DataBaseModel::getKWhereOperationLarger(), std::string("0")}};
    CallLog::GroupKeys group{DataBaseModel::getKGroupByKeyPersonId()};
    CallLog::Order order{
        {DataBaseModel::getKOrderByKeyCallCount(), platform::Value(DataBaseModel::getKOrderByKeyValueDesc())},
        {DataBaseModel::getKOrderByKeyCallTime(), platform::Value(DataBaseModel::getKOrderByKeyValueDesc())}};
    return CallLog::calllogsByConditionGroupByCauseOrderByCause(conditions, group, order);
}
