#pragma once
// Inside platform/addressbook: the store of one device folder (SQLite) and the shared
// state of a reference that record handles point at.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/addressbook/ABPerson.h"
#include "platform/foundation/Value.h"
#include "platform/base/Mutex.h"

struct sqlite3;

namespace platform::ab {

class AddressBook;

// What a person's record holds. Once read from the store or saved, a content is shared by
// every reference that reads that person and is never changed again: an edit changes a
// copy (PersonData::editable). A content read from the store keeps its stored bytes and
// parses them when its values are first read (on any thread): a launch reads every person
// but looks at the values of few of them.
class PersonContent {
public:
    PersonContent() : values_(new Value::Dictionary()) {}
    PersonContent(RecordID id, Value::Bytes stored, std::optional<Value::Bytes> image);
    // A copy holds the parsed values.
    PersonContent(const PersonContent& other);
    PersonContent& operator=(const PersonContent&) = delete;
    ~PersonContent();

    // decimal property id -> value
    const Value::Dictionary& properties() const;
    // Only on a content no other reference shares (PersonData::editable).
    Value::Dictionary& properties();
    std::optional<Value::Bytes> image;

private:
    // Set once: at construction, or by the first reader to finish parsing `stored_`.
    mutable std::atomic<Value::Dictionary*> values_{nullptr};
    Value::Bytes stored_;
    RecordID storedID_ = kInvalidRecordID;
};

struct PersonData {
    RecordID id = kInvalidRecordID;
    double creation = 0;
    double modification = 0;
    std::shared_ptr<PersonContent> content = std::make_shared<PersonContent>();
    bool contentShared = false;

    const PersonContent& read() const { return *content; }
    // The content to edit: a copy of a shared one on the first edit.
    PersonContent& editable() {
        if (contentShared) {
            content = std::make_shared<PersonContent>(*content);
            contentShared = false;
        }
        return *content;
    }
};

struct GroupData {
    RecordID id = kInvalidRecordID;
    RecordID source = kInvalidRecordID;
    std::optional<std::string> name;
    std::vector<RecordID> members;  // in the order they were added
};

struct SourceData {
    RecordID id = kInvalidRecordID;
    int type = 0;
    std::string name;
};

struct BookState {
    platform::Mutex mutex;
    bool outside = false;
    uint64_t generation = 0;
    std::map<RecordID, std::shared_ptr<PersonData>> people;
    std::vector<std::shared_ptr<PersonData>> added;
    std::set<RecordID> changed;
    std::set<RecordID> removed;
    std::map<RecordID, std::shared_ptr<GroupData>> groups;
    std::vector<std::shared_ptr<GroupData>> addedGroups;
    std::set<RecordID> changedGroups;
    std::set<RecordID> removedGroups;
    std::vector<SourceData> sources;
    bool dirty() const {
        return !added.empty() || !changed.empty() || !removed.empty() || !addedGroups.empty() ||
               !changedGroups.empty() || !removedGroups.empty();
    }
    // A group's edit: remembered for the next save.
    void markGroupChanged(const GroupData& group) {
        if (group.id != kInvalidRecordID) changedGroups.insert(group.id);
    }
};

// Whether reads and edits are allowed for a reference of this kind now.
bool accessAllowed(bool outside);
// Failures the device side arms for tests: each call consumes one armed failure.
[[nodiscard]] bool takeSaveFailure();
[[nodiscard]] bool takeRenameFailure();

struct GroupChanges {
    std::vector<std::shared_ptr<GroupData>> added;
    std::vector<std::shared_ptr<GroupData>> changed;
    std::set<RecordID> removed;
};

class AddressBookStore {
public:
    static std::shared_ptr<AddressBookStore> forCurrentDevice(std::string* error);
    ~AddressBookStore();

    uint64_t generation() const { return generation_.load(); }
    // The file's change stamp as it stands (see AddressBook::currentChangeStamp).
    std::string changeStamp();
    // The stamp of the parsed people when they are those of `generation`, the store's
    // current one; "" when they are not, or when a save from elsewhere may have come
    // between their read and a later save through this store.
    std::string peopleStamp(uint64_t generation);
    // Every person, as of `generation`. The file is read and parsed once: later loads, in
    // any reference, share the parsed contents until a save changes them, and a save
    // through this store updates them in place.
    bool load(std::map<RecordID, std::shared_ptr<PersonData>>& people, uint64_t& generation);
    [[nodiscard]] bool loadGroups(BookState& state);
    RecordID addSource(int type, const std::string& name);
    // Writes one reference's changes in one transaction; new people get ids.
    [[nodiscard]] bool commit(const std::vector<std::shared_ptr<PersonData>>& added,
                              const std::vector<std::shared_ptr<PersonData>>& changed,
                              const std::set<RecordID>& removed, const GroupChanges& groups, std::string* error);

    void addBook(const std::shared_ptr<AddressBook>& book);
    // Tells every live reference but `except` that the store changed.
    void notifyBooks(const AddressBook* except);

private:
    struct StoredPerson {
        double creation = 0;
        double modification = 0;
        std::shared_ptr<PersonContent> content;
    };
    explicit AddressBookStore(sqlite3* db) : db_(db) {}
    [[nodiscard]] bool readPeople() REQUIRES(mutex_);
    void followStamp(const std::string& before, const std::string& after) REQUIRES(mutex_);
    platform::Mutex mutex_;
    sqlite3* db_;
    std::atomic<uint64_t> generation_{1};
    // The parsed people of generation `peopleGeneration_` (0: none parsed).
    std::map<RecordID, StoredPerson> people_ GUARDED_BY(mutex_);
    uint64_t peopleGeneration_ GUARDED_BY(mutex_) = 0;
    // The file's stamp when `people_` was read, followed through this store's saves.
    std::string peopleStamp_ GUARDED_BY(mutex_);
    platform::Mutex booksMutex_;
    std::vector<std::weak_ptr<AddressBook>> books_ GUARDED_BY(booksMutex_);
};

}  // namespace platform::ab
