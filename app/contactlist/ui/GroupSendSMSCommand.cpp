/*
 * Turns a picked set of contacts into the recipients of one message. A click gathers the
 * candidates and opens the picker; selectViewFinish sorts the picked contacts into ready
 * recipients and ones with a choice to make; checkFinish adds the chosen numbers and sends.
 * sendSMSList_ carries the recipients between those two callbacks, so they have to run in that
 * order on the same command.
 */
#include "app/contactlist/ui/GroupSendSMSCommand.h"

#include "app/contactinfo/ui/composer/ZVMFMessageActionController.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/GroupedContactsModel.h"
#include "app/contacts/Person.h"
#include "app/numbers/FormatPhoneNumber.h"
#include "app/uikit/AppContext.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"

namespace {

// A strong reference, set when the picker opens. It goes when this command's pick is cancelled or
// when another command takes its place.
std::shared_ptr<GroupSendSMSCommand> runningSms;

std::string textOf(const platform::Value& value) { return value.isString() ? value.stringValue() : ""; }

}  // namespace

std::string GroupSendSMSCommand::getCommandName() const { return platform::L("Send SMS"); }

std::shared_ptr<GroupSendSMSCommand> GroupSendSMSCommand::running() { return runningSms; }

// Without a node the candidates are all contacts with phones. For an ordinary group, ids that no
// longer resolve to a record and contacts without a number are left out of the picker.
void GroupSendSMSCommand::onClickedWithPageNode(const Node& node) {
    Contacts candidates;
    if (!node) {
        candidates = Person::queryAllContactsHavePhones();
    } else if (isUngroupedNode(node)) {
        candidates = GroupedContactsModel::pseudoSingletonInstance()->innerGetMembersUngrouped();
    } else {
        for (int32_t id : contactIdsOf(node))
            if (auto record = Person::getConatctInfoByRecordID(id); record && !record->phones.empty())
                candidates.push_back(record);
    }
    auto me = std::static_pointer_cast<GroupSendSMSCommand>(shared_from_this());
    runningSms = me;
    pushPicker(std::move(candidates), node ? 2 : 1, getCommandName(), 0, false, me);
    setTargetData(node);
}

void GroupSendSMSCommand::selectViewFinish(const std::vector<int32_t>& personIDs) {
    // Observers of the notification may drop other references to the command, so this one holds it
    // until the method returns. The post goes out even for an empty pick.
    auto keep = shared_from_this();
    platform::NotificationCenter::defaultCenter().post(N_PREPARE_TO_SEND_SMS);
    if (personIDs.empty()) return;
    // checkFinish appends to this list, so recipients of an earlier pick must be gone before the
    // new ones are collected.
    sendSMSList_.clear();
    MultiSelectSections sections;
    for (int32_t id : personIDs) {
        int mainIndex = 0;
        const auto phones = Person::getPhonesByRecordIDMainIndex(id, mainIndex).value_or(Person::Labels{});
        // With one contact holding one number, a second holding three and a third holding none,
        // the list gets one number, the chooser gets one section of three rows, and the third
        // contact adds nothing.
        if (phones.size() >= 2) {
            MultiSelectSectionData::Items items;
            for (size_t i = 0; i < phones.size(); ++i) {
                const std::string number = textOf(phones[i].labelValue);
                items.push_back(
                    MultiSelectItemData::initWithData(static_cast<int>(i), number, static_cast<int>(i) == mainIndex));
                // The row shows the number grouped; the message goes to it as stored.
                items.back()->shownText = FormatPhoneNumber::formatPhoneNumber(number);
            }
            const auto cached = ContactCacheDataManager::instance()->contactCacheItem(id);
            sections.push_back(MultiSelectSectionData::initWithData(
                id, cached && cached->fullName ? *cached->fullName : "", std::move(items)));
        } else if (phones.size() == 1) {
            sendSMSList_.push_back(textOf(phones[0].labelValue));
        }
    }
    // A single section is enough to postpone the whole message: the one-number recipients wait in
    // sendSMSList_ until checkFinish. With neither sections nor recipients, nothing opens.
    if (!sections.empty()) {
        auto chooser = CommonMultiSelectTableViewController::initWithStyle(
            platform::TableViewStyle::Plain, std::move(sections),
            std::static_pointer_cast<GroupSendSMSCommand>(shared_from_this()), platform::L("Choose the number"), false);
        if (auto nav = AppContext::get().navigationController()) nav->presentViewController(chooser, true);
    } else if (!sendSMSList_.empty()) {
        sendSmsTo(sendSMSList_);
    }
}

void GroupSendSMSCommand::selectViewCancel() {
    // The identity test stops a late cancel of an older command from releasing a newer one. The
    // reset may free this object, so no member may be used after it.
    if (runningSms.get() == this) runningSms.reset();
}

void GroupSendSMSCommand::checkFinish(const MultiSelectSections& sections) {
    // Takes the stored text, not the grouped shownText. If nothing is ticked, the one-number
    // contacts still get the message.
    for (const auto& section : sections)
        for (const auto& item : section->items)
            if (item->is_checked) sendSMSList_.push_back(item->text.value_or(""));
    if (!sendSMSList_.empty()) sendSmsTo(sendSMSList_);
}

void GroupSendSMSCommand::sendSmsTo(const std::vector<std::string>& numbers) {
    ZVMFMessageActionController::sendMessageToNumbersWithMessagePresentedBy(numbers, "",
                                                                            AppContext::get().navigationController());
}

void GroupSendSMSCommand::onExecute(const std::any& object) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing; anything but
    // a vector of strings therefore ends as an empty recipient list.
    const auto* list = std::any_cast<std::vector<std::string>>(&object);
    const std::vector<std::string> numbers = list ? *list : std::vector<std::string>{};
    auto nav = AppContext::get().navigationController();
    if (!nav) return;
    // The composer is presented from the completion, once the current screen has been dismissed.
    // The closure owns copies of the numbers and the controller, since it may run after this
    // method has returned.
    nav->dismissViewController(false, [numbers, nav] {
        ZVMFMessageActionController::sendMessageToNumbersWithMessagePresentedBySentCancelledFailed(numbers, "", nav, {},
                                                                                                   {}, {});
    });
}

void GroupSendSMSCommand::doClickOnPopUpSheet(int, int, const std::vector<std::string>& info) {
    if (info.size() >= 2)
        sendSmsTo({info.front()});
    else
        ZVMFMessageActionController::sendMessageToNumbersWithMessagePresentedBy(
            std::vector<std::string>{}, "", AppContext::get().navigationController());
}
