/*
 * Reads and changes address-book groups, and lists cached contacts by group membership. Operations
 * without a reference take the calling thread's, look the group up by id, and pass record and
 * reference to the overload that does the work, so both come from one address book. Reads answer
 * nothing, null, zero or an empty list when a step fails. Writes check their input, apply the
 * change to the reference and then go through one save helper that reverts on failure. Contacts
 * outside groups come from subtracting group members from the contact cache.
 */
#include "app/contacts/GroupDBA.h"

#include <algorithm>
#include <map>

#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/PersonDBA.h"
#include "app/contacts/ZVAddressBookWrapper.h"
#include "app/foundation/SystemVersion.h"
#include "platform/addressbook/AddressBook.h"

using platform::ab::AddressBook;
using platform::ab::SortOrdering;

namespace {

ABAddressBookRef currentBook() { return ZVAddressBookWrapper::RetrieveAddressBookRefForCurrentThread(); }

// Covers a null reference and ids of 0 or below in one place, so callers need only test the group
// they get back. With a null book the result is null too, which is why the writers below use the
// book freely once the group is known.
ABGroupRef findGroup(const ABAddressBookRef& book, int32_t groupID) {
    if (!book || groupID <= 0) return nullptr;
    return book->groupWithRecordID(groupID);
}

// Reads the group's member list afresh on each call and compares record ids, not pointers, since
// two record objects may stand for the same person. A group without a member list counts as not
// containing the person.
bool isMember(const ABAddressBookRef& book, const ABGroupRef& group, int32_t personID) {
    const auto members = book->groupMembers(group);
    if (!members) return false;
    return std::any_of(members->begin(), members->end(), [&](const auto& p) { return p->recordID() == personID; });
}

// Every cached contact keyed by person id, minus the members of the given groups.
std::map<int32_t, std::shared_ptr<ContactCacheDataModel>> cachedBeside(const std::vector<int32_t>& groupIDs) {
    // Keying by person id merges duplicate cache entries, the later one winning, and makes both id
    // and contact results come out in ascending id order. With cached ids 9, 3, 5 and a group
    // holding 5, the result is 3, 9.
    std::map<int32_t, std::shared_ptr<ContactCacheDataModel>> byID;
    if (auto cache = ContactCacheDataManager::instance())
        if (auto all = cache->getAllCacheContact())
            for (const auto& record : *all)
                if (record) byID[record->personID] = record;
    // Groups may overlap: erasing an id that is already gone does nothing. A group whose member
    // list cannot be read removes nobody, so its members stay in the result.
    for (int32_t groupID : groupIDs)
        if (auto members = GroupDBA::getMemberListByGroupID(groupID))
            for (const auto& member : *members)
                if (member) byID.erase(member->personID);
    return byID;
}

// A failed save leaves nothing pending on the thread's reference for a later save.
bool saveOrRevert(const ABAddressBookRef& book) {
    if (book->save()) return true;
    // The reference is shared by the later operations on this thread, so an unsaved change left on
    // it would be written by the next successful save.
    book->revert();
    return false;
}

}  // namespace

// Works on the record and reference kept in the model, not on the calling thread's reference, so a
// default-built model answers nothing.
std::optional<std::vector<std::shared_ptr<ContactCacheDataModel>>> GroupDataModel::getMemberListByGroup() const {
    if (!groupRecord || !addressBook) return std::nullopt;
    auto members = addressBook->groupMembers(groupRecord);
    if (!members) return std::nullopt;
    std::vector<std::shared_ptr<ContactCacheDataModel>> out;
    for (const auto& person : *members) out.push_back(PersonDBA::contactCacheDataModelByRecord(person));
    return out;
}

// An empty result stands both for no named groups and for no address book. Building each entry
// also reads that group's members for its count.
GroupDBA::Groups GroupDBA::getAllGroups() {
    Groups out;
    auto book = currentBook();
    if (!book) return out;
    for (const auto& group : book->allGroups())
        if (group->name()) out.push_back(SetGroupInfoByRecord(group, book));
    return out;
}

GroupDBA::Ids GroupDBA::getAllGroupIDs() { return getAllGroupIDs(currentBook()); }

GroupDBA::Ids GroupDBA::getAllGroupIDs(const ABAddressBookRef& addressBook) {
    Ids ids;
    if (!addressBook) return ids;
    for (const auto& group : addressBook->allGroups()) ids.push_back(group->recordID());
    return ids;
}

// Null for an id of 0 or below, an unknown id or no address book. Unlike getAllGroups, it also
// returns a group without a name, whose model then has an empty one.
std::shared_ptr<GroupDataModel> GroupDBA::getGroupByGroupID(int32_t groupID) {
    auto book = currentBook();
    auto group = findGroup(book, groupID);
    return group ? SetGroupInfoByRecord(group, book) : nullptr;
}

std::shared_ptr<GroupDataModel> GroupDBA::SetGroupInfoByRecord(const ABGroupRef& group,
                                                               const ABAddressBookRef& addressBook) {
    if (!group) return nullptr;
    auto model = std::make_shared<GroupDataModel>();
    model->groupID = group->recordID();
    model->groupName = group->name().value_or("");
    model->memberCount = getMembercountOfGroup(group, addressBook);
    model->groupRecord = group;
    // The model holds the reference along with the record, because reading the members later needs
    // both.
    model->addressBook = addressBook;
    return model;
}

int32_t GroupDBA::getGroupIDByRecord(const ABGroupRef& group) { return group ? group->recordID() : -1; }

// Counts by building the whole id list, so it costs a full member read. Zero means an empty group
// or an unreadable one; getMemberIDListByGroup tells the two apart.
int32_t GroupDBA::getMembercountOfGroup(const ABGroupRef& group, const ABAddressBookRef& addressBook) {
    auto ids = getMemberIDListByGroup(group, addressBook);
    return ids ? static_cast<int32_t>(ids->size()) : 0;
}

std::optional<GroupDBA::Ids> GroupDBA::getMemberIDListByGroup(const ABGroupRef& group,
                                                              const ABAddressBookRef& addressBook) {
    if (!group || !addressBook) return std::nullopt;
    auto members = addressBook->groupMembers(group);
    if (!members) return std::nullopt;
    Ids ids;
    for (const auto& person : *members) ids.push_back(person->recordID());
    return ids;
}

std::optional<GroupDBA::Ids> GroupDBA::getMemberIDListByGroupID(int32_t groupID) {
    return getMemberIDListByGroupID(groupID, currentBook());
}

// The same reference finds the group and reads its members; a group that is not found becomes a
// null record, which the called overload turns into nothing.
std::optional<GroupDBA::Ids> GroupDBA::getMemberIDListByGroupID(int32_t groupID, const ABAddressBookRef& addressBook) {
    return getMemberIDListByGroup(findGroup(addressBook, groupID), addressBook);
}

std::optional<GroupDBA::Contacts> GroupDBA::getMemberListByGroup(const ABGroupRef& group,
                                                                 const ABAddressBookRef& addressBook) {
    // Zero selects first-name order and 1 last-name order in the overload below. The version test
    // comes first, so the name format is consulted only from 7.0 on.
    uint32_t ordering = 0;
    if (!SystemVersion::systemVersionLessThanMajorMinor(7, 0) &&
        AddressBook::compositeNameFormat() != platform::ab::CompositeNameFormat::FirstNameFirst)
        ordering = 1;
    return getMemberListByGroup(group, addressBook, ordering);
}

std::optional<GroupDBA::Contacts> GroupDBA::getMemberListByGroup(const ABGroupRef& group,
                                                                 const ABAddressBookRef& addressBook,
                                                                 uint32_t sortOrdering) {
    if (!group || !addressBook) return std::nullopt;
    // Only 1 selects last-name order; any other value, 2 for example, falls back to first-name
    // order.
    auto members =
        addressBook->groupMembers(group, sortOrdering == 1 ? SortOrdering::ByLastName : SortOrdering::ByFirstName);
    if (!members) return std::nullopt;
    Contacts out;
    for (const auto& person : *members) out.push_back(PersonDBA::contactCacheDataModelByRecord(person));
    return out;
}

std::optional<GroupDBA::Contacts> GroupDBA::getMemberListByGroupID(int32_t groupID) {
    auto book = currentBook();
    return getMemberListByGroup(findGroup(book, groupID), book);
}

// Only the person's record id is used, so the person record need not come from the given
// reference.
bool GroupDBA::isExistsMemberOfGroup(const ABGroupRef& group, const ABRecordRef& person,
                                     const ABAddressBookRef& addressBook) {
    if (!group || !person || !addressBook) return false;
    return isMember(addressBook, group, person->recordID());
}

// The ids are collected first and subtracted in a single pass over one copy of the cache, rather
// than rebuilding the map for each group.
GroupDBA::Ids GroupDBA::getAllContractIDsNotInGroup() {
    std::vector<int32_t> groupIDs;
    for (const auto& group : getAllGroups()) groupIDs.push_back(group->groupID);
    Ids ids;
    for (const auto& [id, record] : cachedBeside(groupIDs)) ids.push_back(id);
    return ids;
}

GroupDBA::Contacts GroupDBA::getAllContractNotInGroup() {
    std::vector<int32_t> groupIDs;
    for (const auto& group : getAllGroups()) groupIDs.push_back(group->groupID);
    Contacts out;
    for (const auto& [id, record] : cachedBeside(groupIDs)) out.push_back(record);
    return out;
}

// Nothing marks an invalid id, while an empty list means that no cached contact is left. A
// positive id that matches no group subtracts nobody, so the whole cache comes back.
std::optional<GroupDBA::Ids> GroupDBA::getAllContractIDsBesideGroup(int32_t groupID) {
    if (groupID <= 0) return std::nullopt;
    Ids ids;
    for (const auto& [id, record] : cachedBeside({groupID})) ids.push_back(id);
    return ids;
}

std::optional<GroupDBA::Contacts> GroupDBA::getAllContractBesideGroup(int32_t groupID) {
    if (groupID <= 0) return std::nullopt;
    Contacts out;
    for (const auto& [id, record] : cachedBeside({groupID})) out.push_back(record);
    return out;
}

// The group is created in the local source, so without one the answer is -1 even when the address
// book is available.
int32_t GroupDBA::addNewGroupByGroupName(const std::optional<std::string>& name) {
    if (!name || name->empty()) return -1;
    auto book = currentBook();
    auto source = localSource();
    if (!book || !source) return -1;
    auto group = book->createGroupInSource(*source);
    // The steps short-circuit, and a failure in any of them reverts the reference so that the
    // half-made group does not wait there for another save.
    if (!group || !group->setName(*name) || !book->addRecord(group)) {
        book->revert();
        return -1;
    }
    // The id is read only after a successful save, so a caller never receives the id of a group
    // that was not stored.
    if (!saveOrRevert(book)) return -1;
    return group->recordID();
}

// Only 0 is refused here; a negative id is refused by findGroup, with the same answer.
bool GroupDBA::editGroupName(int32_t groupID, const std::optional<std::string>& name) {
    if (groupID == 0 || !name || name->empty()) return false;
    auto book = currentBook();
    auto group = findGroup(book, groupID);
    if (!group) return false;
    if (!group->setName(*name)) return false;
    (void)book->addRecord(group);  // the save below reports the failure
    return saveOrRevert(book);
}

bool GroupDBA::deleteGroupByGroupID(int32_t groupID) {
    auto book = currentBook();
    auto group = findGroup(book, groupID);
    if (!group || !book->removeRecord(group)) return false;
    return saveOrRevert(book);
}

bool GroupDBA::addMemberOfGroup(int32_t groupID, int32_t personID) {
    return addMemberOfGroup(groupID, personID, currentBook());
}

// Refuses a person who is already a member, so NO does not by itself mean that the address book
// failed.
bool GroupDBA::addMemberOfGroup(int32_t groupID, int32_t personID, const ABAddressBookRef& addressBook) {
    if (personID <= 0) return false;
    auto group = findGroup(addressBook, groupID);
    if (!group) return false;
    auto person = addressBook->personWithRecordID(personID);
    if (!person || isMember(addressBook, group, personID)) return false;
    if (!addressBook->addGroupMember(group, person)) return false;
    return saveOrRevert(addressBook);
}

// Unlike the single add, unknown people and existing members are skipped without failing the call.
// If every id is skipped the save still runs and its answer is returned, so YES does not mean that
// somebody was added.
bool GroupDBA::addMultiMemberOfGroup(int32_t groupID, const std::optional<Ids>& personIDs) {
    if (!personIDs || personIDs->empty()) return false;
    auto book = currentBook();
    auto group = findGroup(book, groupID);
    if (!group) return false;
    for (int32_t id : *personIDs)
        if (auto person = book->personWithRecordID(id); person && !isMember(book, group, id))
            (void)book->addGroupMember(group, person);  // the save below reports the failure
    // One save covers the whole batch: if it fails, all the additions are reverted together.
    return saveOrRevert(book);
}

// Mirrors the single add: a person who is not a member gives NO, and nothing is saved.
bool GroupDBA::removeMemberOfGroup(int32_t groupID, int32_t personID) {
    if (personID <= 0) return false;
    auto book = currentBook();
    auto group = findGroup(book, groupID);
    if (!group) return false;
    auto person = book->personWithRecordID(personID);
    if (!person || !isMember(book, group, personID)) return false;
    if (!book->removeGroupMember(group, person)) return false;
    return saveOrRevert(book);
}

// Same contract as the multi-add: ids that are unknown or not in the group are passed over, and
// one save decides the answer for the batch.
bool GroupDBA::removeMultiMemberOfGroup(int32_t groupID, const std::optional<Ids>& personIDs) {
    if (!personIDs || personIDs->empty()) return false;
    auto book = currentBook();
    auto group = findGroup(book, groupID);
    if (!group) return false;
    for (int32_t id : *personIDs)
        if (auto person = book->personWithRecordID(id); person && isMember(book, group, id))
            (void)book->removeGroupMember(group, person);  // the save below reports the failure
    return saveOrRevert(book);
}

// Compares the raw number of the source type and returns the first match in the address book's
// order, so further sources of the same type are not reachable through it.
std::optional<platform::ab::SourceRecord> GroupDBA::sourceWithType(int type) {
    auto book = currentBook();
    if (!book) return std::nullopt;
    for (const auto& source : book->allSources())
        if (static_cast<int>(source.type) == type) return source;
    return std::nullopt;
}

std::optional<platform::ab::SourceRecord> GroupDBA::localSource() { return sourceWithType(0); }
std::optional<platform::ab::SourceRecord> GroupDBA::exchangeSource() { return sourceWithType(1); }
std::optional<platform::ab::SourceRecord> GroupDBA::mobileMeSource() { return sourceWithType(2); }

// These four are constants that ignore their arguments; -1 is also what addNewGroupByGroupName
// answers for no group.
bool GroupDBA::isJailBreak() { return false; }
bool GroupDBA::createGroupByGroupName(const std::string&) { return false; }
int32_t GroupDBA::getMaxGroupId() { return -1; }
bool GroupDBA::createGroupMembers(int32_t, int32_t) { return false; }
