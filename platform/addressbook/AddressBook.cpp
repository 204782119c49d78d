/*
 * Gives callers an editable, in-memory view of the device's contacts store, with groups and
 * sources, and holds the process-wide access switch that the reads and edits here check. Each book
 * loads people and groups into a BookState that it shares with the person and group handles it
 * gives out, under that state's mutex. Edits gather in pending added, changed and removed sets
 * until save commits them to the store or revert drops them. While nothing is pending, reads first
 * reload if the store's generation has moved on. A change reported by the store is passed to the
 * registered callbacks on their own run loops.
 */
#include "platform/addressbook/AddressBook.h"

#include <algorithm>
#include <atomic>

#include "platform/addressbook/AddressBookStore.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Thread.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Text.h"
#include "platform/base/Mutex.h"

namespace platform::ab {

namespace {

// Shared by the whole process: a change of status takes effect at once for the existing books that
// are not outside books, because the status is read again on each call.
std::atomic<int> gStatus{static_cast<int>(AuthorizationStatus::NotDetermined)};
std::atomic<bool> gRequestAnswer{true};
std::atomic<uint32_t> gNameFormat{0};
// Numbers of coming saves and renames that are to fail. Zero or less means none.
std::atomic<int> gSaveFailures{0};
std::atomic<int> gRenameFailures{0};

// Uses up one planned failure, if there is one. A failed exchange reloads left, so threads racing
// for the last failure cannot both take it or push the counter below zero. With a count of 2, two
// calls answer true and the third answers false.
bool takeFailure(std::atomic<int>& counter) {
    int left = counter.load();
    while (left > 0)
        if (counter.compare_exchange_weak(left, left - 1)) return true;
    return false;
}

struct LabelText {
    const char* token;
    const char* english;
    const char* chinese;
};

// Searched by token, so the order of rows is free. A token without a row is shown to the user as
// it stands.
constexpr LabelText kLabels[] = {
    {kLabelHome, "home", "住宅"},
    {kLabelWork, "work", "工作"},
    {kLabelOther, "other", "其他"},
    {kPhoneMobileLabel, "mobile", "手机"},
    {kPhoneMainLabel, "main", "主要"},
    {kPhoneIPhoneLabel, "iPhone", "iPhone"},
    {kPhoneHomeFaxLabel, "home fax", "住宅传真"},
    {kPhoneWorkFaxLabel, "work fax", "工作传真"},
    {kPhonePagerLabel, "pager", "传呼"},
    {kPersonAnniversaryLabel, "anniversary", "纪念日"},
    {kPersonHomePageLabel, "homepage", "首页"},
    {kPersonFatherLabel, "father", "父亲"},
    {kPersonMotherLabel, "mother", "母亲"},
    {kPersonSpouseLabel, "spouse", "配偶"},
    {kPersonFriendLabel, "friend", "朋友"},
};

struct PropertyName {
    PropertyID property;
    const char* english;
    const char* chinese;
};

// Has a row for each of the 24 property identifiers. A new property needs one here too, or its
// display name comes out empty.
constexpr PropertyName kPropertyNames[] = {
    {kPersonFirstNameProperty, "First", "名字"},
    {kPersonLastNameProperty, "Last", "姓氏"},
    {kPersonMiddleNameProperty, "Middle", "中间名"},
    {kPersonPrefixProperty, "Prefix", "前缀"},
    {kPersonSuffixProperty, "Suffix", "后缀"},
    {kPersonNicknameProperty, "Nickname", "昵称"},
    {kPersonFirstNamePhoneticProperty, "Phonetic First Name", "名字拼音或音标"},
    {kPersonLastNamePhoneticProperty, "Phonetic Last Name", "姓氏拼音或音标"},
    {kPersonMiddleNamePhoneticProperty, "Phonetic Middle Name", "中间名拼音或音标"},
    {kPersonOrganizationProperty, "Company", "公司"},
    {kPersonDepartmentProperty, "Department", "部门"},
    {kPersonJobTitleProperty, "Job Title", "职位"},
    {kPersonEmailProperty, "Email", "电子邮件"},
    {kPersonBirthdayProperty, "Birthday", "生日"},
    {kPersonNoteProperty, "Notes", "备注"},
    {kPersonCreationDateProperty, "Created", "创建日期"},
    {kPersonModificationDateProperty, "Modified", "修改日期"},
    {kPersonAddressProperty, "Address", "地址"},
    {kPersonDateProperty, "Date", "日期"},
    {kPersonPhoneProperty, "Phone", "电话"},
    {kPersonInstantMessageProperty, "Instant Message", "即时信息"},
    {kPersonURLProperty, "URL", "URL"},
    {kPersonRelatedNamesProperty, "Related Names", "关联人"},
    {kPersonSocialProfileProperty, "Social Profile", "个人资料"},
};

// Only the first preferred language counts: "zh-Hans" or "zh-Hant" in front gives Chinese, while
// "en" followed by "zh-Hans" gives English, as does an empty list.
bool deviceSpeaksChinese() {
    const auto languages = Device::preferredLanguages();
    return !languages.empty() && text::startsWith(languages.front(), "zh");
}

// The separator sorts below printable characters, so a shorter first part comes before a longer
// one that starts with it: "Jo" Smith precedes "JoAnn" Lee, whereas plain joining would compare
// "JoSmith" with "JoAnnLee" and reverse them. A missing name counts as empty and sorts first. The
// comparison is by bytes, so it depends on case and follows no language's collation.
std::string sortKey(const std::shared_ptr<Person>& person, PropertyID first, PropertyID second) {
    return person->text(first).value_or("") + '\x1f' + person->text(second).value_or("");
}

}  // namespace

bool takeSaveFailure() { return takeFailure(gSaveFailures); }
bool takeRenameFailure() { return takeFailure(gRenameFailures); }

// An outside book passes whatever the status is; the others pass only when it is exactly
// Authorized.
bool accessAllowed(bool outside) {
    return outside || gStatus.load() == static_cast<int>(AuthorizationStatus::Authorized);
}

// Held by shared pointer both in callbacks_ and in tasks already handed to a run loop, so it
// outlives its removal from the list. The active flag is atomic because those tasks read it
// without callbacksMutex_.
struct AddressBook::Registration {
    CallbackToken token;
    std::weak_ptr<RunLoop> loop;
    ChangeCallback callback;
    std::atomic<bool> active{true};
};

// Does not look at the access status: a book can be made before access is granted, and its methods
// check on each call. Null means that the store could not be had. The book is made known to the
// store so that it can be told of changes.
std::shared_ptr<AddressBook> AddressBook::create(std::string* error) {
    auto store = AddressBookStore::forCurrentDevice(error);
    if (!store) return nullptr;
    auto book = std::make_shared<AddressBook>(store, false);
    store->addBook(book);
    return book;
}

AuthorizationStatus AddressBook::authorizationStatus() { return static_cast<AuthorizationStatus>(gStatus.load()); }

// The completion runs on the detached thread, not on the caller's, and may be empty.
void AddressBook::requestAccess(std::function<void(bool granted)> completion) {
    Thread::detach(
        [completion = std::move(completion)] {
            int expected = static_cast<int>(AuthorizationStatus::NotDetermined);
            const auto answer = gRequestAnswer.load() ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
            // The exchange succeeds only from NotDetermined, so an earlier decision stands. If the
            // status is already Denied and the prepared answer is to grant, the status stays
            // Denied and the completion gets false. For that reason the completion is given the
            // status as it now is, not the answer.
            gStatus.compare_exchange_strong(expected, static_cast<int>(answer));
            if (completion) completion(authorizationStatus() == AuthorizationStatus::Authorized);
        },
        "addressbook.access");
}

CompositeNameFormat AddressBook::compositeNameFormat() { return static_cast<CompositeNameFormat>(gNameFormat.load()); }

std::string AddressBook::localizedLabel(const std::string& label) {
    const bool chinese = deviceSpeaksChinese();
    for (const auto& row : kLabels)
        if (label == row.token) return chinese ? row.chinese : row.english;
    // Text that is no standard token is the user's own label and goes back unchanged.
    return label;
}

std::string AddressBook::localizedPropertyName(PropertyID property) {
    const bool chinese = deviceSpeaksChinese();
    for (const auto& row : kPropertyNames)
        if (row.property == property) return chinese ? row.chinese : row.english;
    return "";
}

AddressBook::AddressBook(std::shared_ptr<AddressBookStore> store, bool outside)
    : store_(std::move(store)), outside_(outside), state_(std::make_shared<BookState>()) {
    state_->outside = outside;
    platform::MutexLock lock(state_->mutex);
    loadLocked();
}

// The caller must hold state_->mutex, as the constructor, refreshIfClean and revert do.
void AddressBook::loadLocked() {
    store_->load(state_->people, state_->generation);
    (void)store_->loadGroups(*state_);  // a store that cannot be read starts with no groups
}

// Tasks still waiting on a run loop keep their registration alive, so clearing the flag is what
// tells them not to call back.
AddressBook::~AddressBook() {
    platform::MutexLock lock(callbacksMutex_);
    for (auto& registration : callbacks_) registration->active = false;
}

bool AddressBook::allowed() const { return accessAllowed(outside_); }

// Brings in changes made elsewhere, but only while this book has no pending edits, since a reload
// would replace the records they were made on. With generation 7 loaded and the store at 8, a
// clean book reloads and a dirty one stays at 7. It locks the state mutex itself, so callers run
// it before taking that lock.
void AddressBook::refreshIfClean() {
    platform::MutexLock lock(state_->mutex);
    if (state_->dirty() || state_->generation == store_->generation()) return;
    loadLocked();
}

// Walks the saved people only. A person passed to addRecord appears here after a successful save,
// while one passed to removeRecord disappears at once. Without access the list is empty, which
// looks the same as an empty address book.
std::vector<std::shared_ptr<Person>> AddressBook::allPeople() {
    std::vector<std::shared_ptr<Person>> out;
    if (!allowed()) return out;
    refreshIfClean();
    platform::MutexLock lock(state_->mutex);
    for (const auto& [id, data] : state_->people)
        if (!state_->removed.count(id)) out.push_back(std::make_shared<Person>(state_, data));
    return out;
}

std::vector<std::shared_ptr<Person>> AddressBook::allPeople(SortOrdering ordering) {
    auto people = allPeople();
    const bool byFirst = ordering == SortOrdering::ByFirstName;
    const PropertyID first = byFirst ? kPersonFirstNameProperty : kPersonLastNameProperty;
    const PropertyID second = byFirst ? kPersonLastNameProperty : kPersonFirstNameProperty;
    std::vector<std::pair<std::string, std::shared_ptr<Person>>> keyed;
    // Each key is built once here rather than at every comparison. The stable sort then leaves
    // people with equal names in the order allPeople gave them.
    for (auto& person : people) keyed.emplace_back(sortKey(person, first, second), person);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    people.clear();
    for (auto& [k, person] : keyed) people.push_back(std::move(person));
    return people;
}

// Common gate of the group methods: refuses a null group, a group handle from another book and a
// call without access. It takes no lock, so it can run before the state mutex is taken.
bool AddressBook::ownsGroup(const std::shared_ptr<GroupRecord>& group) const {
    return group && group->book() == state_ && allowed();
}

std::vector<std::shared_ptr<GroupRecord>> AddressBook::allGroups() {
    std::vector<std::shared_ptr<GroupRecord>> out;
    if (!allowed()) return out;
    refreshIfClean();
    platform::MutexLock lock(state_->mutex);
    for (const auto& [id, data] : state_->groups)
        if (!state_->removedGroups.count(id)) out.push_back(std::make_shared<GroupRecord>(state_, data));
    return out;
}

std::shared_ptr<GroupRecord> AddressBook::groupWithRecordID(RecordID id) {
    if (!allowed()) return nullptr;
    refreshIfClean();
    platform::MutexLock lock(state_->mutex);
    if (state_->removedGroups.count(id)) return nullptr;
    auto it = state_->groups.find(id);
    if (it == state_->groups.end()) return nullptr;
    return std::make_shared<GroupRecord>(state_, it->second);
}

// The new group is not yet pending: it must go through addRecord before save will store it. A
// source that this book has not loaded gives null.
std::shared_ptr<GroupRecord> AddressBook::createGroupInSource(const SourceRecord& source) {
    if (!allowed()) return nullptr;
    platform::MutexLock lock(state_->mutex);
    const bool known = std::any_of(state_->sources.begin(), state_->sources.end(),
                                   [&](const SourceData& s) { return s.id == source.id; });
    if (!known) return nullptr;
    auto data = std::make_shared<GroupData>();
    data->source = source.id;
    return std::make_shared<GroupRecord>(state_, data);
}

// For a group that already has an id this only reports whether it is still in the book. A new one
// is queued once, however often it is added, because the search compares the shared data and not
// the handle.
bool AddressBook::addRecord(const std::shared_ptr<GroupRecord>& group) {
    if (!ownsGroup(group)) return false;
    platform::MutexLock lock(state_->mutex);
    if (group->data()->id != kInvalidRecordID) {
        // Adding a known group again keeps its pending edits.
        return state_->groups.count(group->data()->id) && !state_->removedGroups.count(group->data()->id);
    }
    if (std::find(state_->addedGroups.begin(), state_->addedGroups.end(), group->data()) == state_->addedGroups.end())
        state_->addedGroups.push_back(group->data());
    return true;
}

bool AddressBook::removeRecord(const std::shared_ptr<GroupRecord>& group) {
    if (!ownsGroup(group)) return false;
    platform::MutexLock lock(state_->mutex);
    const RecordID id = group->data()->id;
    // A group without an id was never saved, so dropping it from the pending additions is enough
    // and the store needs no removal.
    if (id == kInvalidRecordID) {
        std::erase(state_->addedGroups, group->data());
        return true;
    }
    if (!state_->groups.count(id) || state_->removedGroups.count(id)) return false;
    state_->removedGroups.insert(id);
    // Takes the id off the changed list, so that save does not hand the same group over as both
    // changed and removed.
    state_->changedGroups.erase(id);
    return true;
}

// Nothing means that the group was refused; an empty list means a group with no members to show.
// Ids that are pending removal or unknown to the loaded people are skipped, so the result can be
// shorter than the stored member list. Its order is that of the member list.
std::optional<std::vector<std::shared_ptr<Person>>> AddressBook::groupMembers(
    const std::shared_ptr<GroupRecord>& group) {
    if (!ownsGroup(group)) return std::nullopt;
    refreshIfClean();
    platform::MutexLock lock(state_->mutex);
    std::vector<std::shared_ptr<Person>> out;
    for (RecordID id : group->data()->members) {
        if (state_->removed.count(id)) continue;
        if (auto it = state_->people.find(id); it != state_->people.end())
            out.push_back(std::make_shared<Person>(state_, it->second));
    }
    return out;
}

std::optional<std::vector<std::shared_ptr<Person>>> AddressBook::groupMembers(const std::shared_ptr<GroupRecord>& group,
                                                                              SortOrdering ordering) {
    auto members = groupMembers(group);
    if (!members) return members;
    const bool byFirst = ordering == SortOrdering::ByFirstName;
    const PropertyID first = byFirst ? kPersonFirstNameProperty : kPersonLastNameProperty;
    const PropertyID second = byFirst ? kPersonLastNameProperty : kPersonFirstNameProperty;
    std::stable_sort(members->begin(), members->end(), [&](const auto& a, const auto& b) {
        return sortKey(a, first, second) < sortKey(b, first, second);
    });
    return members;
}

// Members are held as record ids, so the person must have been saved first: a newly added person
// has no id to store. Adding someone who is already a member answers false and does not mark the
// group as changed.
bool AddressBook::addGroupMember(const std::shared_ptr<GroupRecord>& group, const std::shared_ptr<Person>& person) {
    if (!ownsGroup(group) || !person || person->book() != state_) return false;
    platform::MutexLock lock(state_->mutex);
    const RecordID id = person->data()->id;
    if (id == kInvalidRecordID || !state_->people.count(id) || state_->removed.count(id)) return false;
    auto& members = group->data()->members;
    if (std::find(members.begin(), members.end(), id) != members.end()) return false;
    members.push_back(id);
    state_->markGroupChanged(*group->data());
    return true;
}

bool AddressBook::removeGroupMember(const std::shared_ptr<GroupRecord>& group, const std::shared_ptr<Person>& person) {
    if (!ownsGroup(group) || !person || person->book() != state_) return false;
    platform::MutexLock lock(state_->mutex);
    auto& members = group->data()->members;
    auto it = std::find(members.begin(), members.end(), person->data()->id);
    if (it == members.end()) return false;
    members.erase(it);
    state_->markGroupChanged(*group->data());
    return true;
}

std::vector<SourceRecord> AddressBook::allSources() {
    std::vector<SourceRecord> out;
    if (!allowed()) return out;
    refreshIfClean();
    platform::MutexLock lock(state_->mutex);
    for (const auto& source : state_->sources)
        out.push_back(SourceRecord{source.id, static_cast<SourceType>(source.type), source.name});
    return out;
}

// Counts what allPeople returns, so unsaved additions are left out, pending removals are already
// taken off, and no access gives 0.
size_t AddressBook::personCount() { return allPeople().size(); }

// The stamp belongs to the generation this book has loaded. With edits pending the contents match
// no stored generation, so the answer is empty, as it is without access.
std::string AddressBook::changeStamp() {
    if (!allowed()) return "";
    refreshIfClean();
    platform::MutexLock lock(state_->mutex);
    return state_->dirty() ? std::string() : store_->peopleStamp(state_->generation);
}

// Asks the store directly and needs no book, so the access check is the one for an ordinary book.
// It is empty without access or without a store.
std::string AddressBook::currentChangeStamp() {
    if (!accessAllowed(false)) return "";
    auto store = AddressBookStore::forCurrentDevice(nullptr);
    return store ? store->changeStamp() : std::string();
}

std::shared_ptr<Person> AddressBook::personWithRecordID(RecordID id) {
    if (!allowed()) return nullptr;
    refreshIfClean();
    platform::MutexLock lock(state_->mutex);
    if (state_->removed.count(id)) return nullptr;
    auto it = state_->people.find(id);
    if (it == state_->people.end()) return nullptr;
    return std::make_shared<Person>(state_, it->second);
}

// Accepts only a person that belongs to no book and has no id, so one person cannot be queued in
// two books. Attaching it makes its handle share this book's state from here on.
bool AddressBook::addRecord(const std::shared_ptr<Person>& person) {
    if (!person || !allowed() || person->book()) return false;
    platform::MutexLock lock(state_->mutex);
    if (person->data()->id != kInvalidRecordID) return false;
    state_->added.push_back(person->data());
    person->attach(state_);
    return true;
}

bool AddressBook::removeRecord(const std::shared_ptr<Person>& person) {
    if (!person || !allowed() || person->book() != state_) return false;
    platform::MutexLock lock(state_->mutex);
    const RecordID id = person->data()->id;
    // Never saved, so there is only the pending addition to drop.
    if (id == kInvalidRecordID) {
        std::erase(state_->added, person->data());
        return true;
    }
    if (!state_->people.count(id)) return false;
    state_->removed.insert(id);
    state_->changed.erase(id);
    return true;
}

bool AddressBook::hasUnsavedChanges() {
    platform::MutexLock lock(state_->mutex);
    return state_->dirty();
}

// Writes the pending edits in one commit. On failure the pending sets are left as they were, so
// the caller can try again or call revert. With nothing pending it succeeds without touching the
// store or notifying anyone.
bool AddressBook::save(std::string* error) {
    if (!allowed()) {
        if (error) *error = "address-book access is not granted";
        return false;
    }
    {
        platform::MutexLock lock(state_->mutex);
        if (!state_->dirty()) return true;
        std::vector<std::shared_ptr<PersonData>> changed;
        for (RecordID id : state_->changed)
            if (auto it = state_->people.find(id); it != state_->people.end()) changed.push_back(it->second);
        GroupChanges groups;
        groups.added = state_->addedGroups;
        groups.removed = state_->removedGroups;
        for (RecordID id : state_->changedGroups)
            if (auto it = state_->groups.find(id); it != state_->groups.end()) groups.changed.push_back(it->second);
        // Comes after the check for pending edits, so a save with nothing to do does not use up a
        // planned failure.
        if (takeSaveFailure()) {
            if (error) *error = "the address book refused the save";
            return false;
        }
        if (!store_->commit(state_->added, changed, state_->removed, groups, error)) return false;
        // Relies on the commit having given each new person an id, since that id is the key here.
        // The same holds for the new groups below.
        for (const auto& person : state_->added) state_->people[person->id] = person;
        for (RecordID id : state_->removed) {
            state_->people.erase(id);
            // Members are plain ids, so a removed person has to be taken out of every loaded group
            // as well, or the id would stay in the member lists.
            for (auto& [gid, group] : state_->groups) std::erase(group->members, id);
        }
        for (const auto& group : state_->addedGroups) state_->groups[group->id] = group;
        for (RecordID id : state_->removedGroups) state_->groups.erase(id);
        state_->added.clear();
        state_->changed.clear();
        state_->removed.clear();
        state_->addedGroups.clear();
        state_->changedGroups.clear();
        state_->removedGroups.clear();
        // Records the store's generation after the commit, so that the next read does not take
        // this book's own save for a foreign change and reload.
        state_->generation = store_->generation();
    }
    // Runs after the block has released the state mutex, so the store does not call out while this
    // book is locked.
    store_->notifyBooks(this);
    return true;
}

// The pending sets must be emptied along with the reload: an id left in removed would go on hiding
// a person that has just been loaded again. It needs no access.
void AddressBook::revert() {
    platform::MutexLock lock(state_->mutex);
    state_->added.clear();
    state_->changed.clear();
    state_->removed.clear();
    state_->addedGroups.clear();
    state_->changedGroups.clear();
    state_->removedGroups.clear();
    loadLocked();
}

// The callback is bound to the run loop of the registering thread, and only weakly: once that loop
// is gone, changes are skipped for it. The token is what unregisterExternalChangeCallback needs.
AddressBook::CallbackToken AddressBook::registerExternalChangeCallback(ChangeCallback callback) {
    auto registration = std::make_shared<Registration>();
    registration->loop = RunLoop::current();
    registration->callback = std::move(callback);
    platform::MutexLock lock(callbacksMutex_);
    registration->token = nextToken_++;
    callbacks_.push_back(registration);
    return registration->token;
}

void AddressBook::unregisterExternalChangeCallback(CallbackToken token) {
    platform::MutexLock lock(callbacksMutex_);
    for (auto& registration : callbacks_)
        if (registration->token == token) registration->active = false;
    std::erase_if(callbacks_, [token](const auto& r) { return r->token == token; });
}

// Copies the list under the lock and works on the copy, so callbacksMutex_ is not held while run
// loops are called.
void AddressBook::storeChanged() {
    std::vector<std::shared_ptr<Registration>> registrations;
    {
        platform::MutexLock lock(callbacksMutex_);
        registrations = callbacks_;
    }
    std::weak_ptr<AddressBook> weakSelf = weak_from_this();
    for (const auto& registration : registrations) {
        auto loop = registration->loop.lock();
        if (!loop) continue;
        loop->perform([weakSelf, registration] {
            auto self = weakSelf.lock();
            // Checked when the task runs, as the book may have gone or the callback been
            // unregistered since it was handed over.
            if (!self || !registration->active) return;
            // Reloads before the callback, so that a clean book already shows the new contents
            // there. A book with pending edits keeps its own.
            self->refreshIfClean();
            registration->callback();
        });
    }
}

void AddressBookDevice::setAuthorizationStatus(AuthorizationStatus status) { gStatus = static_cast<int>(status); }
void AddressBookDevice::setRequestAnswer(bool grant) { gRequestAnswer = grant; }
void AddressBookDevice::setCompositeNameFormat(CompositeNameFormat format) {
    gNameFormat = static_cast<uint32_t>(format);
}

std::shared_ptr<AddressBook> AddressBookDevice::outsideBook() {
    auto store = AddressBookStore::forCurrentDevice(nullptr);
    if (!store) return nullptr;
    auto book = std::make_shared<AddressBook>(store, true);
    store->addBook(book);
    return book;
}

// Goes straight to the store without a save, and then notifies with null because no book made the
// change. An invalid id means that nothing was added and nobody is told.
RecordID AddressBookDevice::addSource(SourceType type, const std::string& name) {
    auto store = AddressBookStore::forCurrentDevice(nullptr);
    if (!store) return kInvalidRecordID;
    const RecordID id = store->addSource(static_cast<int>(type), name);
    if (id != kInvalidRecordID) store->notifyBooks(nullptr);
    return id;
}

// Sets the count rather than adding to it: 3 followed by 1 leaves one failure.
void AddressBookDevice::failNextSaves(int count) { gSaveFailures = count; }
void AddressBookDevice::failNextRenames(int count) { gRenameFailures = count; }

// Resets only the process-wide switches. With the status back at NotDetermined, the next
// requestAccess decides anew.
void AddressBookDevice::reset() {
    gSaveFailures = 0;
    gRenameFailures = 0;
    gStatus = static_cast<int>(AuthorizationStatus::NotDetermined);
    gRequestAnswer = true;
    gNameFormat = 0;
}

GroupRecord::GroupRecord(std::shared_ptr<BookState> book, std::shared_ptr<GroupData> data)
    : book_(std::move(book)), data_(std::move(data)) {}

// Needs no access, unlike the name. The lock is there because a save can change the shared data.
RecordID GroupRecord::recordID() const {
    platform::MutexLock lock(book_->mutex);
    return data_->id;
}

RecordID GroupRecord::sourceID() const {
    platform::MutexLock lock(book_->mutex);
    return data_->source;
}

std::optional<std::string> GroupRecord::name() const {
    if (!accessAllowed(book_->outside)) return std::nullopt;
    platform::MutexLock lock(book_->mutex);
    return data_->name;
}

bool GroupRecord::setName(const std::string& name) {
    // Access is tested first, so a rename refused for lack of it does not use up a planned
    // failure.
    if (!accessAllowed(book_->outside) || takeRenameFailure()) return false;
    platform::MutexLock lock(book_->mutex);
    data_->name = name;
    book_->markGroupChanged(*data_);
    return true;
}

}  // namespace platform::ab
