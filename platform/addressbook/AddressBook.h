#pragma once
// A reference to the simulated phone's address book. Each reference has its own view:
// edits made through it stay its own until save() writes them to the store (or
// revert() drops them). A reference without unsaved changes follows the store.
//
// References are made, used and released on one thread, as the phone OS requires.
// registerExternalChangeCallback runs the callback on the registering thread's run loop
// whenever another reference saves or the device side edits the address book.
//
// Authorisation is live: while the status is not Authorized, every read answers nothing
// (no people, no values) and every edit and save fails. The device side sets the status
// and the answer to requestAccess (AddressBookDevice).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/addressbook/ABGroup.h"
#include "platform/addressbook/ABPerson.h"
#include "platform/base/Mutex.h"

namespace platform::ab {

enum class AuthorizationStatus : int { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };
enum class SortOrdering : uint32_t { ByFirstName = 0, ByLastName = 1 };
enum class CompositeNameFormat : uint32_t { FirstNameFirst = 0, LastNameFirst = 1 };

class AddressBookStore;

class AddressBook : public std::enable_shared_from_this<AddressBook> {
public:
    // A new reference on the address book of the current device folder; null when the
    // store cannot be opened.
    static std::shared_ptr<AddressBook> create(std::string* error = nullptr);

    static AuthorizationStatus authorizationStatus();
    // Asks for access. The completion runs on another thread with the answer; a status
    // that is already settled is answered as it is.
    static void requestAccess(std::function<void(bool granted)> completion);

    static CompositeNameFormat compositeNameFormat();
    // The display text of a label in the device language; the user's own labels stay
    // as they are.
    static std::string localizedLabel(const std::string& label);
    // The display name of a property in the device language; "" for an unknown id.
    static std::string localizedPropertyName(PropertyID property);

    ~AddressBook();

    // People in record-id order, or in the given sort order.
    std::vector<std::shared_ptr<Person>> allPeople();
    std::vector<std::shared_ptr<Person>> allPeople(SortOrdering ordering);
    size_t personCount();
    // Null for an unknown id (or without access).
    std::shared_ptr<Person> personWithRecordID(RecordID id);

    [[nodiscard]] bool addRecord(const std::shared_ptr<Person>& person);
    [[nodiscard]] bool removeRecord(const std::shared_ptr<Person>& person);

    // Groups in record-id order; null for an unknown id (or without access).
    std::vector<std::shared_ptr<GroupRecord>> allGroups();
    std::shared_ptr<GroupRecord> groupWithRecordID(RecordID id);
    // A new, unnamed group of the source; it joins the book through addRecord.
    std::shared_ptr<GroupRecord> createGroupInSource(const SourceRecord& source);
    [[nodiscard]] bool addRecord(const std::shared_ptr<GroupRecord>& group);
    [[nodiscard]] bool removeRecord(const std::shared_ptr<GroupRecord>& group);
    // Members in the order they were added, or sorted; nothing without access.
    std::optional<std::vector<std::shared_ptr<Person>>> groupMembers(const std::shared_ptr<GroupRecord>& group);
    std::optional<std::vector<std::shared_ptr<Person>>> groupMembers(const std::shared_ptr<GroupRecord>& group,
                                                                     SortOrdering ordering);
    // False without access, for a person not saved in this book, or (adding) one already
    // a member, (removing) one who is not.
    [[nodiscard]] bool addGroupMember(const std::shared_ptr<GroupRecord>& group, const std::shared_ptr<Person>& person);
    [[nodiscard]] bool removeGroupMember(const std::shared_ptr<GroupRecord>& group,
                                         const std::shared_ptr<Person>& person);
    // Sources in record-id order; the local source always exists.
    std::vector<SourceRecord> allSources();
    bool hasUnsavedChanges();
    // Writes this reference's changes; new people get their record ids. False (and
    // nothing written) without access or when the store fails.
    [[nodiscard]] bool save(std::string* error = nullptr);
    // Drops unsaved changes and reads the store again.
    void revert();

    // A mark of the stored address book, kept in the store: every save moves it, through
    // any reference or the device side, in this process or another, so an equal mark at a
    // later launch means nothing was saved in between. This is the mark of the people this
    // reference reads now: "" without access, with unsaved changes, when the store cannot
    // answer, or when a save from elsewhere may have come after they were read.
    std::string changeStamp();
    // The mark of the stored file as it stands, read without building a reference's view
    // of the people (cheap at launch); "" without access or when the store cannot be
    // opened.
    static std::string currentChangeStamp();

    using ChangeCallback = std::function<void()>;
    using CallbackToken = uint64_t;
    CallbackToken registerExternalChangeCallback(ChangeCallback callback);
    void unregisterExternalChangeCallback(CallbackToken token);

    // --- inside platform/addressbook ---
    AddressBook(std::shared_ptr<AddressBookStore> store, bool outside);
    bool isOutside() const { return outside_; }
    // Another reference saved: follow the store and run the callbacks on their loops.
    void storeChanged();

private:
    void refreshIfClean();
    void loadLocked();
    bool ownsGroup(const std::shared_ptr<GroupRecord>& group) const;
    bool allowed() const;

    const std::shared_ptr<AddressBookStore> store_;
    const bool outside_;
    std::shared_ptr<BookState> state_;
    struct Registration;
    platform::Mutex callbacksMutex_;
    std::vector<std::shared_ptr<Registration>> callbacks_ GUARDED_BY(callbacksMutex_);
    uint64_t nextToken_ GUARDED_BY(callbacksMutex_) = 1;
};

// The device side: what the phone's owner and other applications do.
class AddressBookDevice {
public:
    static void setAuthorizationStatus(AuthorizationStatus status);
    // What the user answers when the application asks for access (default: grant).
    static void setRequestAnswer(bool grant);
    static void setCompositeNameFormat(CompositeNameFormat format);
    // A reference of another application: it edits whatever the authorisation of this
    // one, and its saves are outside edits (callbacks of every reference run).
    static std::shared_ptr<AddressBook> outsideBook();
    // A new account source (Exchange, MobileMe) or a further one; its record id.
    static RecordID addSource(SourceType type, const std::string& name);
    // The next `count` saves, or group renames, fail (tests).
    static void failNextSaves(int count = 1);
    static void failNextRenames(int count = 1);
    // Status NotDetermined, request granted, first name first, no armed failures (tests).
    static void reset();
};

}  // namespace platform::ab
