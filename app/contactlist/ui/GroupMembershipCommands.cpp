/*
 * Carries out five actions on contacts and groups: create a contact, add favourites, add members,
 * remove members and delete contacts. A start from a group's page puts the command into a static
 * slot of its type, which keeps it alive while the picker or the contact form is open. The chosen
 * ids then arrive in selectViewFinish, or a new person in doAfterAction, where the stores are
 * changed and notifications posted. The cancel callback empties the slot, and a later start
 * replaces its content.
 */
#include "app/contactlist/ui/GroupMembershipCommands.h"

#include <unordered_set>

#include "app/contactlist/FilterNodeKinds.h"
#include "app/contacts/ContactCacheChangeCommand.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/Favorites.h"
#include "app/contacts/GroupDBA.h"
#include "app/contacts/GroupedContactsModel.h"
#include "app/contacts/Person.h"
#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/voip/ZuviMembersManager.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"

namespace {

// One slot for each command type, so starting a command again releases this file's hold on the
// earlier one.
std::shared_ptr<GroupAddToContactCommand> runningNewContact;
std::shared_ptr<GroupAddToFavoriteCommand> runningFavorite;
std::shared_ptr<GroupIncludeCommand> runningInclude;
std::shared_ptr<GroupRemoveCommand> runningRemove;
std::shared_ptr<GroupDeleteContactCommand> runningDelete;

void postPlain(const char* name) { platform::NotificationCenter::defaultCenter().post(name); }

std::string countText(const std::string& key, size_t n) {
    std::string text = platform::L(key);
    // Only the first "%d" is replaced: a count of 3 turns "%d contacts could not be deleted." into
    // "3 contacts could not be deleted." A translation without the mark is returned unchanged.
    const auto at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(n));
    return text;
}

GroupOperationCommandBase::Contacts allCached() {
    return ContactCacheDataManager::instance()->getAllCacheContact().value_or(GroupOperationCommandBase::Contacts{});
}

// The candidates of a picker over a node's contacts, from the cache.
GroupOperationCommandBase::Contacts cachedOf(const std::vector<int32_t>& ids) {
    GroupOperationCommandBase::Contacts out;
    // Ids without a cached record are dropped, so the picker may offer fewer contacts than the
    // node has ids.
    const auto cache = ContactCacheDataManager::instance();
    for (int32_t id : ids)
        if (auto record = cache->contactCacheItem(id)) out.push_back(record);
    return out;
}

// Tells how many persons the address book refused to delete.
void reportFailures(size_t failures) {
    if (failures == 0) return;
    DefaultUIAlertViewHandler::showAlertViewWithOnlyOkButton(countText("%d contacts could not be deleted.", failures),
                                                             std::nullopt, [] {});
}

}  // namespace

// ---- new contact

std::string GroupAddToContactCommand::getCommandName() const { return platform::L("New contact"); }

std::shared_ptr<GroupAddToContactCommand> GroupAddToContactCommand::running() { return runningNewContact; }

void GroupAddToContactCommand::executeAddContactToGroup(const Node& node) {
    auto me = std::static_pointer_cast<GroupAddToContactCommand>(shared_from_this());
    runningNewContact = me;
    auto controller = ZVABPersonActionController::controller();
    controller->setTarget(me);
    const auto group = groupOf(node);
    // "Ungrouped" is the lack of a group and not one to join, so it is not made the target.
    // doAfterAction adds the new person to the target group only.
    if (group && group->groupID() != kUngroupedGroupID) setTargetData(node);
    controller->addNewPersonPresentedBy(AppContext::get().navigationController());
}

void GroupAddToContactCommand::onExecute(const std::any&) {
    holdUntilNotified();
    ZVABPersonActionController::controller()->addNewPersonPresentedBy(AppContext::get().navigationController());
}

void GroupAddToContactCommand::doAfterAction(const ABRecordRef& person) {
    const auto group = targetGroup();
    // The group change is posted here only when no membership is written. The data change goes out
    // in both cases.
    if (group && person)
        GroupedContactsModel::addMemberById(person->recordID(), group->groupID());
    else
        postPlain(N_PERSON_GROUP_CHANGE);
    postPlain(N_PERSON_DATA_CHANGED);
}

void GroupAddToContactCommand::doAfterCancel() {
    // A late cancel from a replaced command must not drop the newer one, hence the comparison. The
    // reset may release the last reference to this object, so no member may be used after it. The
    // other cancel callbacks follow the same rule.
    if (runningNewContact.get() == this) runningNewContact.reset();
}

// ---- favourites

std::string GroupAddToFavoriteCommand::getCommandName() const { return platform::L("detail_shortcut_favor"); }

std::shared_ptr<GroupAddToFavoriteCommand> GroupAddToFavoriteCommand::running() { return runningFavorite; }

GroupOperationCommandBase::Contacts GroupAddToFavoriteCommand::getPersonWithoutFavorite() {
    Contacts out;
    // Contacts that are already favourites are left out, so the picker cannot offer them a second
    // time.
    for (const auto& record : allCached())
        if (record && !Favorites::isExistFavorite(record->personID)) out.push_back(record);
    return out;
}

void GroupAddToFavoriteCommand::onClickedWithPageNode(const Node& node) {
    auto me = std::static_pointer_cast<GroupAddToFavoriteCommand>(shared_from_this());
    runningFavorite = me;
    setTargetData(node);
    pushPicker(getPersonWithoutFavorite(), 1, getCommandName(), 0, true, me);
}

void GroupAddToFavoriteCommand::selectViewFinish(const std::vector<int32_t>& personIDs) {
    // An empty choice stores nothing, but the notification below is still posted.
    if (!personIDs.empty())
        (void)Favorites::addFavoriteByRecordIdArray(personIDs);  // the grid shows what the store holds
    postPlain(N_PERSON_GROUP_CHANGE);
}

void GroupAddToFavoriteCommand::selectViewCancel() {
    if (runningFavorite.get() == this) runningFavorite.reset();
}

// ---- add members

std::string GroupIncludeCommand::getCommandName() const { return platform::L("Add members"); }

std::shared_ptr<GroupIncludeCommand> GroupIncludeCommand::running() { return runningInclude; }

GroupOperationCommandBase::Contacts GroupIncludeCommand::getPersonWithoutGroup(int32_t groupID) {
    // With cached contacts 1, 2 and 3 and member 2, the result is 1 and 3. If no member list can
    // be read, the set is empty and every cached contact is offered. The set spares a search
    // through the whole member list for each contact.
    const auto ids = GroupDBA::getMemberIDListByGroupID(groupID).value_or(std::vector<int32_t>{});
    const std::unordered_set<int32_t> members(ids.begin(), ids.end());
    Contacts out;
    for (const auto& record : allCached())
        if (record && !members.count(record->personID)) out.push_back(record);
    return out;
}

void GroupIncludeCommand::onClickedWithPageNode(const Node& node) {
    auto me = std::static_pointer_cast<GroupIncludeCommand>(shared_from_this());
    const auto group = groupOf(node);
    const int32_t groupID = group ? group->groupID() : 0;
    runningInclude = me;
    pushPicker(getPersonWithoutGroup(groupID), 1, getCommandName(), groupID, true, me);
    // The target has to be in place before the picker reports its choice, because selectViewFinish
    // takes the group from it.
    setTargetData(node);
}

void GroupIncludeCommand::onExecute(const std::any&) {
    ZVAnalyticManager::sharedManager()->logEvent("EV_MY_GROUP_ADD_MEMBER");
    holdUntilNotified();
}

void GroupIncludeCommand::selectViewFinish(const std::vector<int32_t>& personIDs) {
    const auto group = targetGroup();
    // Without a chosen person or a target group nothing is written.
    if (!personIDs.empty() && group) GroupedContactsModel::addMembers(personIDs, group->groupID());
}

void GroupIncludeCommand::selectViewCancel() {
    if (runningInclude.get() == this) runningInclude.reset();
}

// ---- remove members

std::string GroupRemoveCommand::getCommandName() const { return platform::L("Remove members"); }

std::shared_ptr<GroupRemoveCommand> GroupRemoveCommand::running() { return runningRemove; }

void GroupRemoveCommand::onClickedWithPageNode(const Node& node) {
    auto me = std::static_pointer_cast<GroupRemoveCommand>(shared_from_this());
    Contacts candidates;
    // The records are looked up through Person and not through the contact cache; ids without a
    // record are skipped.
    for (int32_t id : contactIdsOf(node))
        if (auto record = Person::getConatctInfoByRecordID(id)) candidates.push_back(record);
    runningRemove = me;
    pushPicker(std::move(candidates), node ? 2 : 1, getCommandName(), 0, true, me);
    setTargetData(node);
}

void GroupRemoveCommand::onExecute(const std::any&) {
    ZVAnalyticManager::sharedManager()->logEvent("EV_MY_GROUP_REMOVE_MEMBER");
    holdUntilNotified();
}

void GroupRemoveCommand::selectViewFinish(const std::vector<int32_t>& personIDs) {
    if (personIDs.empty()) return;
    const auto group = targetGroup();
    const int32_t groupID = group ? group->groupID() : 0;
    for (int32_t id : personIDs) GroupedContactsModel::deleteMemberById(id, groupID);
    // Posted after the loop, so that a listener reading the members at this point finds all the
    // removals made.
    postPlain(N_PERSON_GROUP_CHANGE);
}

void GroupRemoveCommand::selectViewCancel() {
    if (runningRemove.get() == this) runningRemove.reset();
}

// ---- delete contacts

std::string GroupDeleteContactCommand::getCommandName() const { return platform::L("Delete contacts"); }

std::shared_ptr<GroupDeleteContactCommand> GroupDeleteContactCommand::running() { return runningDelete; }

void GroupDeleteContactCommand::onClickedWithPageNode(const Node& node) {
    auto me = std::static_pointer_cast<GroupDeleteContactCommand>(shared_from_this());
    Contacts candidates;
    // Without a node every contact is a candidate. Ungrouped contacts are worked out by the
    // grouped contacts model, and for any other node its own ids are looked up in the cache.
    if (!node)
        candidates = Person::queryAllContacts();
    else if (isUngroupedNode(node))
        candidates = GroupedContactsModel::pseudoSingletonInstance()->innerGetMembersUngrouped();
    else
        candidates = cachedOf(contactIdsOf(node));
    runningDelete = me;
    pushPicker(std::move(candidates), node ? 2 : 1, getCommandName(), 0, false, me);
    setTargetData(node);
}

void GroupDeleteContactCommand::selectViewFinish(const std::vector<int32_t>& personIDs) {
    // An empty choice ends here, before the user is asked to confirm anything.
    if (personIDs.empty()) return;
    const size_t n = personIDs.size();
    const std::string title =
        n == 1 ? platform::L("Confirm to delete?") : countText("Confirm to detele %d contacts?", n);
    auto me = std::static_pointer_cast<GroupDeleteContactCommand>(shared_from_this());
    DefaultUIAlertViewHandler::showAlertViewWithBlocks(
        title, std::nullopt,
        [me, personIDs] {
            // Strictly more: exactly kWaitViewThreshold persons are deleted without the indicator.
            // The flag travels on to deletePersonsHasWaitView, so the indicator is dismissed only
            // if it was shown here.
            const bool wait = personIDs.size() > kWaitViewThreshold;
            if (wait) postPlain(N_SHOW_INDICATOR);
            // Later on the main queue, so that the wait alert is drawn before the work.
            auto work = [me, personIDs, wait] { deletePersonsHasWaitView(personIDs, wait); };
            if (systemMajorVersion() < 7)
                platform::Queue::main()->after(std::chrono::milliseconds(10), work);
            else
                platform::Queue::main()->async(work);
        },
        [] {});
}

size_t GroupDeleteContactCommand::deletePersonsHasWaitView(const std::vector<int32_t>& personIDs, bool hasWaitView) {
    size_t failures = 0;
    // A refusal is counted and the loop goes on: if 2 of 5 persons are refused, the other 3 are
    // still deleted and the result is 2. The notifications go out whatever the count.
    for (int32_t id : personIDs)
        if (!Person::deletePersonByRecordIDs(id)) ++failures;
    postPlain(N_REFRESH_ZUVI_NODE_ALERT);
    postPlain(N_PERSON_GROUP_CHANGE);
    postPlain(N_PERSON_DATA_CHANGED);
    // The wait indicator goes before the failure alert is shown, so the two do not overlap.
    if (hasWaitView) postPlain(N_DISMISS_INDICATOR);
    reportFailures(failures);
    return failures;
}

void GroupDeleteContactCommand::onExecute(const std::any& object) {
    // The pointer form of any_cast gives null for another type instead of throwing. The user is
    // then still asked, but confirming deletes nothing.
    const auto* list = std::any_cast<Contacts>(&object);
    // Copied because the answer may come after this call has returned, when the caller's object
    // may be gone.
    const Contacts records = list ? *list : Contacts{};
    DefaultUIAlertViewHandler::showAlertViewWithBlocks(
        platform::L("Confirm to delete?"), std::nullopt,
        [records] {
            size_t failures = 0;
            // Null records are passed over and do not count as failures.
            for (const auto& record : records)
                if (record && !Person::deletePersonByRecordID(record->personID)) ++failures;
            reportFailures(failures);
        },
        [] {});
}

void GroupDeleteContactCommand::selectViewCancel() {
    if (runningDelete.get() == this) runningDelete.reset();
}
