/*
 * Builds a title and a text for the target and hands them to the share sheet, or the text alone to
 * the message composer. The two FromData functions pick the builder for the kind of target. A row
 * with a contact gives the name, and the phones and emails; one without gives its caller
 * identification if useful, else the bare number. The command is held only on the share sheet
 * route, until the sheet's block runs.
 */
#include "app/dialer/ui/operation/ShareContactCommand.h"

#include "app/account/ui/share/ZVShareController.h"
#include "app/callerid/CallerIDInfoModel.h"
#include "app/calllog/CallLogDataModel.h"
#include "app/calllog/DialResultModel.h"
#include "app/contactinfo/ui/composer/ZVMFMessageActionController.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/Person.h"
#include "app/foundation/StringAdditions.h"
#include "app/search/SearchItemModel.h"
#include "platform/ui/NavigationController.h"

namespace {

// Folds "missing" and "not useful" into null, so callers need test only the pointer.
std::shared_ptr<CallerIDInfoModel> identified(const std::shared_ptr<CallerIDInfoModel>& id) {
    return id && id->isCallerIdUseful() ? id : nullptr;
}

// Title and text of a number of no contact that has an identification.
std::string identifiedTitle(const CallerIDInfoModel& id) { return id.name.empty() ? id.localizedTag() : id.name; }
// The tag goes into the text only when the name has taken the title. Name "Blue Cab" with tag
// "Taxi" gives that name as title and "Taxi", a line break and the number as text; without a name,
// "Taxi" is the title and the text is the number alone.
std::string identifiedText(const CallerIDInfoModel& id, const std::string& number) {
    const std::string type = id.localizedTag();
    return !id.name.empty() && !type.empty() ? type + "\n" + number : number;
}

// Null both for another kind of target and for a hit that is itself null.
std::shared_ptr<SearchItemModel> hitOf(const OperationTarget& data) {
    const auto* hit = std::get_if<std::shared_ptr<SearchItemModel>>(&data);
    return hit ? *hit : nullptr;
}

// Only a DialResultModel is asked for an identification; the cast gives null for a null or plain
// hit, so those count as unidentified.
std::shared_ptr<CallerIDInfoModel> dialIdentity(const std::shared_ptr<SearchItemModel>& hit) {
    auto dial = std::dynamic_pointer_cast<DialResultModel>(hit);
    return dial ? identified(dial->callerID) : nullptr;
}

}  // namespace

// Reads the contact cache; an uncached contact or one without a full name gives an empty title.
std::string ShareContactCommand::shareNameByPersonID(int32_t personId) {
    auto item = ContactCacheDataManager::instance()->contactCacheItem(personId);
    return item ? item->fullName.value_or("") : "";
}

// Phones come first, then emails. A lookup that returns nothing is skipped, so a contact with
// emails alone still gives a text.
std::string ShareContactCommand::shareNumberEmailsByPersonID(int32_t personId) {
    std::string text;
    auto append = [&text](const std::optional<Person::Labels>& labels) {
        if (!labels) return;
        for (const auto& entry : *labels) {
            if (entry.labelValue.isString())
                ZVHandleEmpty::appendWithReturnIfNonEmptyString(text, entry.labelValue.stringValue());
        }
    };
    append(Person::getPhonesByRecordID(personId));
    append(Person::getEmailsByRecordID(personId));
    return text;
}

std::string ShareContactCommand::shareTitleFromCallLog(const std::shared_ptr<CallLogDataModel>& call) {
    if (!call) return std::string();
    // The name is the one held in the call record, not looked up in the contact cache.
    if (call->personID > 0) return call->name.value_or("");
    if (auto id = identified(call->callerID)) return identifiedTitle(*id);
    return std::string();
}

// Follows the same order of cases as shareTitleFromCallLog, so that title and text describe the
// same thing; keep the two in step. A number without identification is shared alone, under an
// empty title.
std::string ShareContactCommand::shareMessageFromCallLog(const std::shared_ptr<CallLogDataModel>& call) {
    if (!call) return std::string();
    if (call->personID > 0) return shareNumberEmailsByPersonID(call->personID);
    const std::string number = call->number.value_or("");
    if (auto id = identified(call->callerID)) return identifiedText(*id, number);
    return number;
}

std::string ShareContactCommand::shareTitleFromSearchResult(const std::shared_ptr<SearchItemModel>& hit) {
    if (!hit) return std::string();
    if (hit->personID > 0) return hit->name;
    if (auto id = dialIdentity(hit)) return identifiedTitle(*id);
    return std::string();
}

// Pairs with shareTitleFromSearchResult case by case. A plain hit with no contact has an empty
// title and its number as text.
std::string ShareContactCommand::shareMessageFromSearchResult(const std::shared_ptr<SearchItemModel>& hit) {
    if (!hit) return std::string();
    if (hit->personID > 0) return shareNumberEmailsByPersonID(hit->personID);
    if (auto id = dialIdentity(hit)) return identifiedText(*id, hit->number);
    return hit->number;
}

// Only the id is taken from the item; the name is looked up afresh in the cache.
std::string ShareContactCommand::shareTitleFromCacheItem(const std::shared_ptr<ContactCacheDataModel>& contact) {
    return contact ? shareNameByPersonID(contact->personID) : std::string();
}

std::string ShareContactCommand::shareMessageFromCacheItem(const std::shared_ptr<ContactCacheDataModel>& contact) {
    return contact ? shareNumberEmailsByPersonID(contact->personID) : std::string();
}

std::string ShareContactCommand::shareTitleFromData(const OperationTarget& data) {
    if (const auto* call = std::get_if<std::shared_ptr<CallLogDataModel>>(&data)) return shareTitleFromCallLog(*call);
    if (auto hit = hitOf(data)) return shareTitleFromSearchResult(hit);
    if (const auto* contact = std::get_if<std::shared_ptr<ContactCacheDataModel>>(&data))
        return shareTitleFromCacheItem(*contact);
    return std::string();
}

// Nothing means no usable kind of target, while a null call or contact gives an empty string;
// onExecute treats both as empty text.
std::optional<std::string> ShareContactCommand::shareMessageFromData(const OperationTarget& data) {
    if (const auto* call = std::get_if<std::shared_ptr<CallLogDataModel>>(&data)) return shareMessageFromCallLog(*call);
    if (auto hit = hitOf(data)) return shareMessageFromSearchResult(hit);
    if (const auto* contact = std::get_if<std::shared_ptr<ContactCacheDataModel>>(&data))
        return shareMessageFromCacheItem(*contact);
    return std::nullopt;
}

// Chooses the route, not whether the command may run. A call or dial-pad hit with personID -1 and
// no useful identification gives false; with personID 0 it gives true. Other targets, a null call
// among them, give true.
bool ShareContactCommand::canExcuteZVShareController(const OperationTarget& data) {
    if (const auto* call = std::get_if<std::shared_ptr<CallLogDataModel>>(&data); call && *call)
        return (*call)->personID >= 0 || identified((*call)->callerID);
    auto dial = std::dynamic_pointer_cast<DialResultModel>(hitOf(data));
    if (dial) return dial->personID >= 0 || identified(dial->callerID);
    return true;
}

void ShareContactCommand::onExecute() {
    logEvent("EV_COMMAND_SHARE_CONTACT");
    const std::string title = shareTitleFromData(targetData());
    const std::string text = shareMessageFromData(targetData()).value_or("");
    if (canExcuteZVShareController(targetData())) {
        // Held before the sheet is shown, because the block releases the hold; set afterwards, it
        // could undo a release that had already come.
        holdUntilNotified();
        // The block owns the command, so it lives until the sheet is done even if its owner lets
        // go.
        auto self = shared_from_this();
        ZVShareController::controller()->showShareActionSheetMessageNaviControllerActionBlock(
            title, text, navController(), [self] { self->notifyCommandExecuted(); });
        return;
    }
    // No recipient is given and no hold taken: execute() sends the closing notice as soon as this
    // returns.
    ZVMFMessageActionController::sendMessageToNumberWithMessagePresentedBy(
        std::nullopt, text, std::shared_ptr<platform::ViewController>(navController()));
}
