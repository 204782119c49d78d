/*
 * Keeps one SQLite connection per device folder and shares the people read through it among the
 * references that use that folder. A load hands out fresh person records that point at shared
 * contents, and a content turns its stored bytes into values when they are first read. A commit
 * writes one reference's edits in a single transaction, moves the file's change stamp in it, and
 * only then updates the ids and times in memory. The generation counter tells whether the people
 * in memory are still current, while the stamp shows saves made outside this store. Telling other
 * references is a separate call.
 */
#include "platform/addressbook/AddressBookStore.h"

#include <sqlite3.h>

#include <memory>
#include <utility>

#include "platform/addressbook/ABGroup.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/base/Log.h"
#include "platform/base/Mutex.h"

namespace platform::ab {

namespace {

// Person and group ids come from AUTOINCREMENT keys, so a deleted id is never handed
// out again. Sources and groups are kept for the group operations.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS person (id INTEGER PRIMARY KEY AUTOINCREMENT, creation REAL NOT NULL,"
    " modification REAL NOT NULL, properties BLOB, image BLOB);"
    "CREATE TABLE IF NOT EXISTS source (id INTEGER PRIMARY KEY AUTOINCREMENT, type INTEGER NOT NULL,"
    " name TEXT);"
    "CREATE TABLE IF NOT EXISTS person_group (id INTEGER PRIMARY KEY AUTOINCREMENT, source INTEGER,"
    " name TEXT, creation REAL, modification REAL);"
    "CREATE TABLE IF NOT EXISTS group_member (group_id INTEGER NOT NULL, person_id INTEGER NOT NULL,"
    " PRIMARY KEY (group_id, person_id));"
    "INSERT INTO source (type, name) SELECT 0, 'Local' WHERE NOT EXISTS (SELECT 1 FROM source WHERE type = 0);"
    // The change stamp: this file's own mark, and a value that every save draws afresh (a
    // count could come round again after a file is put back from a copy).
    "CREATE TABLE IF NOT EXISTS change_stamp (book TEXT NOT NULL, value INTEGER NOT NULL);"
    "INSERT INTO change_stamp (book, value) SELECT lower(hex(randomblob(8))), random()"
    " WHERE NOT EXISTS (SELECT 1 FROM change_stamp);";

// There is no WHERE because the schema inserts a stamp row only into an empty table, so the table
// holds one row. The book column stays as it was first drawn and only the value changes.
constexpr const char* kMoveStamp = "UPDATE change_stamp SET value = random()";

platform::Mutex gStoresMutex;
// Callers hold gStoresMutex. The map is allocated once and never deleted, so it stays usable while
// other statics are destroyed at exit. Its weak pointers do not keep a store open: the connection
// closes when the last owner lets go of the store.
std::map<std::string, std::weak_ptr<AddressBookStore>>& stores() {
    static auto* map = new std::map<std::string, std::weak_ptr<AddressBookStore>>();
    return *map;
}

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// Ties a prepared statement to a scope. When the SQL cannot be prepared, stmt stays null, so users
// test it before they bind or step; finalizing null does nothing.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
};

// Property lists hold dates only between 1933 and 2069; birthdays stored without a year
// lie in 1604. Dates are kept as numbers in a one-key dictionary instead.
constexpr const char* kDateKey = "$date";

// Builds a converted copy and leaves the argument alone, since contents being saved may be shared
// with other references. It recurses through arrays and dictionaries: an array holding the date -5
// becomes an array holding a dictionary whose single key $date has the number -5. decodeDates
// reverses this.
Value encodeDates(const Value& value) {
    switch (value.type()) {
    case Value::Type::Date: return Value(Value::Dictionary{{kDateKey, Value(value.dateValue())}});
    case Value::Type::Array: {
        Value::Array out;
        for (const auto& item : value.arrayValue()) out.push_back(encodeDates(item));
        return Value(std::move(out));
    }
    case Value::Type::Dictionary: {
        Value::Dictionary out;
        for (const auto& [key, item] : value.dictionaryValue()) out[key] = encodeDates(item);
        return Value(std::move(out));
    }
    default: return value;
    }
}

// In place: every stored person is parsed through here, so nothing is copied.
void decodeDates(Value& value) {
    switch (value.type()) {
    case Value::Type::Array:
        for (auto& item : value.mutableArray()) decodeDates(item);
        break;
    case Value::Type::Dictionary: {
        auto& dictionary = value.mutableDictionary();
        // Only a dictionary with exactly one entry, a number under $date, turns back into a date.
        // One with a second key is walked like any other dictionary.
        if (dictionary.size() == 1 && value[kDateKey].isNumber()) {
            // The number is copied out first because the assignment below replaces the dictionary
            // that holds it. For the same reason the branch leaves at once: the reference to the
            // dictionary is no longer valid.
            const double date = value[kDateKey].doubleValue();
            value = Value::date(date);
            break;
        }
        for (auto& [key, item] : dictionary) decodeDates(item);
        break;
    }
    default: break;
    }
}

// Fills parameters 1 to 4, which stand in the same order in the INSERT and the UPDATE of commit;
// the UPDATE binds the id as its fifth itself. A person whose values were never read gets parsed
// here. False means the values could not be turned into a property list, and commit then rolls
// everything back.
bool bindPerson(sqlite3_stmt* stmt, const PersonData& person) {
    const PersonContent& content = person.read();
    auto bytes = PropertyList::toBytes(encodeDates(Value(content.properties())), PropertyList::Format::Binary);
    if (!bytes) return false;
    sqlite3_bind_double(stmt, 1, person.creation);
    sqlite3_bind_double(stmt, 2, person.modification);
    // SQLITE_TRANSIENT makes SQLite take its own copy. That is needed here because bytes is gone
    // when this function returns, before the caller steps the statement.
    sqlite3_bind_blob(stmt, 3, bytes->data(), static_cast<int>(bytes->size()), SQLITE_TRANSIENT);
    if (content.image)
        sqlite3_bind_blob(stmt, 4, content.image->data(), static_cast<int>(content.image->size()), SQLITE_TRANSIENT);
    else
        sqlite3_bind_null(stmt, 4);
    return true;
}

// The file's stamp as it stands on the connection ("" when it cannot be read).
std::string readStamp(sqlite3* db) {
    Statement st(db, "SELECT book, value FROM change_stamp LIMIT 1");
    if (!st.stmt || sqlite3_step(st.stmt) != SQLITE_ROW) return "";
    const auto* book = sqlite3_column_text(st.stmt, 0);
    if (!book) return "";
    // Joins the two columns with a colon, so a book ab with the value -42 gives ab:-42. The string
    // is complete before the statement is finalized, which would end the life of the column text.
    return reinterpret_cast<const char*>(book) + (":" + std::to_string(sqlite3_column_int64(st.stmt, 1)));
}

// Moves the stamp inside the caller's transaction: the stamp before and after, each ""
// when it could not be read; false when it could not be moved.
bool moveStamp(sqlite3* db, std::string& before, std::string& after) {
    // Both reads belong to the caller's open write transaction, so no other connection can save
    // between them. The pair therefore describes exactly this one step, which followStamp relies
    // on.
    before = readStamp(db);
    if (sqlite3_exec(db, kMoveStamp, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    after = readStamp(db);
    return true;
}

}  // namespace

PersonContent::PersonContent(RecordID id, Value::Bytes stored, std::optional<Value::Bytes> image)
    : image(std::move(image)), stored_(std::move(stored)), storedID_(id) {}

// Asking the other content for its properties parses it first if need be. The copy starts with
// values and without stored bytes, so it never parses anything and its dictionary can be edited
// without touching the original.
PersonContent::PersonContent(const PersonContent& other)
    : image(other.image), values_(new Value::Dictionary(other.properties())) {}

PersonContent::~PersonContent() { delete values_.load(); }

// Readers that meet an unparsed person at once each parse it and the first to finish
// keeps its values: none waits for another, so a low-priority reader never holds up the
// launch. Bytes that are no property list of a dictionary read as a person without values
// (the record and its picture stay), and the log says whose.
const Value::Dictionary& PersonContent::properties() const {
    // The acquire load pairs with the exchange at the end of the function: a reader that sees the
    // pointer also sees the finished dictionary behind it.
    if (auto* values = values_.load(std::memory_order_acquire)) return *values;
    auto parsed = std::make_unique<Value::Dictionary>();
    if (!stored_.empty()) {
        auto value = PropertyList::fromBytes(stored_.data(), stored_.size());
        if (value && value->isDictionary()) decodeDates(*value);
        // The type is tested again because decodeDates can change it: stored values that are just
        // a number under $date come back as a date, and a date has no dictionary to move out.
        if (value && value->isDictionary())
            *parsed = std::move(value->mutableDictionary());
        else
            logLine(LogLevel::Warning, "address book: the stored values of person " + std::to_string(storedID_) +
                                           " cannot be read; the person reads without them");
    }
    Value::Dictionary* expected = nullptr;
    // The winner gives up its unique_ptr, and the content's destructor deletes the dictionary
    // later. For a loser, the failed exchange puts the winner's pointer into expected, and its own
    // parsed copy is freed on return.
    if (values_.compare_exchange_strong(expected, parsed.get(), std::memory_order_acq_rel)) return *parsed.release();
    return *expected;
}

Value::Dictionary& PersonContent::properties() {
    // The cast is allowed because the dictionary itself was created non-const; only the access
    // path through the const overload adds the const.
    return const_cast<Value::Dictionary&>(std::as_const(*this).properties());
}

// The lock is held from the lookup until the new store is in the map, so two threads asking for
// the same folder at once get the same store and not two connections. A failed open or schema
// leaves only an empty map entry, and the next call tries again.
std::shared_ptr<AddressBookStore> AddressBookStore::forCurrentDevice(std::string* error) {
    const std::string folder = Files::join(Files::libraryDirectory(), "AddressBook");
    const std::string path = Files::join(folder, "AddressBook.sqlite");
    platform::MutexLock lock(gStoresMutex);
    if (auto existing = stores()[path].lock()) return existing;
    Files::createDirectories(folder);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // The message is read before the close because it belongs to the handle. SQLite usually
        // supplies a handle even when opening fails, and it must be closed; closing null is
        // harmless.
        setError(error, std::string("cannot open the address book: ") + (db ? sqlite3_errmsg(db) : path));
        sqlite3_close(db);
        return nullptr;
    }
    // The timeout is in milliseconds: a statement that finds the file locked by another connection
    // retries for up to ten seconds before it fails as busy.
    sqlite3_busy_timeout(db, 10000);
    char* message = nullptr;
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
        setError(error, std::string("cannot create the address book: ") + (message ? message : ""));
        sqlite3_free(message);
        sqlite3_close(db);
        return nullptr;
    }
    std::shared_ptr<AddressBookStore> store(new AddressBookStore(db));
    stores()[path] = store;
    return store;
}

AddressBookStore::~AddressBookStore() { sqlite3_close(db_); }

bool AddressBookStore::readPeople() {
    // The old people and their generation go first, so a read that fails leaves the cache marked
    // as empty. The counter starts at 1 and only grows, so generation 0 never matches it and the
    // next load reads again.
    people_.clear();
    peopleGeneration_ = 0;
    // Read first: a save from elsewhere between the two reads leaves the people newer
    // than their stamp, never older.
    peopleStamp_ = readStamp(db_);
    Statement st(db_, "SELECT id, creation, modification, properties, image FROM person ORDER BY id");
    if (!st.stmt) return false;
    int rc;
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
        StoredPerson person;
        person.creation = sqlite3_column_double(st.stmt, 1);
        person.modification = sqlite3_column_double(st.stmt, 2);
        Value::Bytes stored;
        const auto* blob = static_cast<const uint8_t*>(sqlite3_column_blob(st.stmt, 3));
        const int size = sqlite3_column_bytes(st.stmt, 3);
        if (blob && size > 0) stored.assign(blob, blob + size);
        std::optional<Value::Bytes> image;
        if (sqlite3_column_type(st.stmt, 4) == SQLITE_BLOB) {
            const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(st.stmt, 4));
            image = Value::Bytes(bytes, bytes + sqlite3_column_bytes(st.stmt, 4));
        }
        const auto id = static_cast<RecordID>(sqlite3_column_int64(st.stmt, 0));
        person.content = std::make_shared<PersonContent>(id, std::move(stored), std::move(image));
        // Rows arrive in ascending id order, so each one belongs at the end of the map and the
        // hint saves the search.
        people_.emplace_hint(people_.end(), id, std::move(person));
    }
    // A read cut short is used as it is, and read again next time.
    if (rc == SQLITE_DONE) peopleGeneration_ = generation_.load();
    return true;
}

// Each call makes new PersonData objects, so ids, times and edits belong to the calling reference,
// while the contents behind them are shared. Marking them as shared is what makes the first edit
// copy the content; without it, the edit would show up in every other reference.
bool AddressBookStore::load(std::map<RecordID, std::shared_ptr<PersonData>>& people, uint64_t& generation) {
    platform::MutexLock lock(mutex_);
    people.clear();
    generation = generation_.load();
    if (peopleGeneration_ != generation && !readPeople()) return false;
    for (const auto& [id, stored] : people_) {
        auto person = std::make_shared<PersonData>(
            PersonData{id, stored.creation, stored.modification, stored.content, /*contentShared=*/true});
        people.emplace_hint(people.end(), id, std::move(person));
    }
    return true;
}

// Replaces the groups and sources in the state but leaves its lists of pending edits alone. It
// takes the store's mutex and not the state's own. A group whose name is NULL stays without a
// name, which differs from an empty one.
bool AddressBookStore::loadGroups(BookState& state) {
    platform::MutexLock lock(mutex_);
    state.groups.clear();
    state.sources.clear();
    Statement sources(db_, "SELECT id, type, name FROM source ORDER BY id");
    if (!sources.stmt) return false;
    while (sqlite3_step(sources.stmt) == SQLITE_ROW) {
        SourceData source;
        source.id = static_cast<RecordID>(sqlite3_column_int64(sources.stmt, 0));
        source.type = sqlite3_column_int(sources.stmt, 1);
        if (const auto* name = sqlite3_column_text(sources.stmt, 2)) source.name = reinterpret_cast<const char*>(name);
        state.sources.push_back(std::move(source));
    }
    Statement groups(db_, "SELECT id, source, name FROM person_group ORDER BY id");
    if (!groups.stmt) return false;
    while (sqlite3_step(groups.stmt) == SQLITE_ROW) {
        auto group = std::make_shared<GroupData>();
        group->id = static_cast<RecordID>(sqlite3_column_int64(groups.stmt, 0));
        group->source = static_cast<RecordID>(sqlite3_column_int64(groups.stmt, 1));
        if (const auto* name = sqlite3_column_text(groups.stmt, 2)) group->name = reinterpret_cast<const char*>(name);
        state.groups[group->id] = std::move(group);
    }
    // Row ids grow in the order of insertion, and writeGroup inserts members in list order, so
    // this ordering restores the order in which they were added.
    Statement members(db_, "SELECT group_id, person_id FROM group_member ORDER BY rowid");
    if (!members.stmt) return false;
    while (sqlite3_step(members.stmt) == SQLITE_ROW) {
        auto it = state.groups.find(static_cast<RecordID>(sqlite3_column_int64(members.stmt, 0)));
        if (it != state.groups.end())
            it->second->members.push_back(static_cast<RecordID>(sqlite3_column_int64(members.stmt, 1)));
    }
    return true;
}

RecordID AddressBookStore::addSource(int type, const std::string& name) {
    platform::MutexLock lock(mutex_);
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return kInvalidRecordID;
    bool ok;
    {
        Statement st(db_, "INSERT INTO source (type, name) VALUES (?, ?)");
        ok = st.stmt != nullptr;
        if (ok) {
            sqlite3_bind_int(st.stmt, 1, type);
            sqlite3_bind_text(st.stmt, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            ok = sqlite3_step(st.stmt) == SQLITE_DONE;
        }
    }
    const auto id = static_cast<RecordID>(sqlite3_last_insert_rowid(db_));
    std::string before, after;
    ok = ok && moveStamp(db_, before, after) && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return kInvalidRecordID;
    }
    // Compared before the counter moves, since afterwards the two could not be equal. If the
    // people were current, they are carried over to the new generation; if not, they stay behind
    // and the next load reads the file.
    const bool current = peopleGeneration_ == generation_.load();
    generation_.fetch_add(1);
    if (current) {
        peopleGeneration_ = generation_.load();  // a source changes no person
        followStamp(before, after);
    }
    return id;
}

std::string AddressBookStore::changeStamp() {
    platform::MutexLock lock(mutex_);
    return readStamp(db_);
}

std::string AddressBookStore::peopleStamp(uint64_t generation) {
    platform::MutexLock lock(mutex_);
    return generation == generation_.load() && peopleGeneration_ == generation ? peopleStamp_ : std::string();
}

namespace {

// Sets the name and rewrites the whole member list of a group row that already exists. Deleting
// first and inserting in order keeps the order for loadGroups. A repeated id is ignored, so 7, 3,
// 7 is stored as 7, 3, and an id without a person row is left out.
bool writeGroup(sqlite3* db, const GroupData& group, const std::set<RecordID>& removedPeople) {
    Statement update(db, "UPDATE person_group SET name = ?, modification = ? WHERE id = ?");
    Statement clear(db, "DELETE FROM group_member WHERE group_id = ?");
    if (!update.stmt || !clear.stmt) return false;
    if (group.name)
        sqlite3_bind_text(update.stmt, 1, group.name->c_str(), -1, SQLITE_TRANSIENT);
    else
        sqlite3_bind_null(update.stmt, 1);
    sqlite3_bind_double(update.stmt, 2, Clock::now());
    sqlite3_bind_int64(update.stmt, 3, group.id);
    sqlite3_bind_int64(clear.stmt, 1, group.id);
    if (sqlite3_step(update.stmt) != SQLITE_DONE || sqlite3_step(clear.stmt) != SQLITE_DONE) return false;
    for (RecordID person : group.members) {
        if (removedPeople.count(person)) continue;
        Statement insert(db,
                         "INSERT OR IGNORE INTO group_member (group_id, person_id) "
                         "SELECT ?1, ?2 WHERE EXISTS (SELECT 1 FROM person WHERE id = ?2)");
        if (!insert.stmt) return false;
        sqlite3_bind_int64(insert.stmt, 1, group.id);
        sqlite3_bind_int64(insert.stmt, 2, person);
        if (sqlite3_step(insert.stmt) != SQLITE_DONE) return false;
    }
    return true;
}

// A new group row; the reserved id is skipped (AUTOINCREMENT never hands it out again).
RecordID insertGroup(sqlite3* db, const GroupData& group) {
    // The second round is for the case where the first insert drew the reserved id. That row is
    // deleted, and AUTOINCREMENT then gives a higher id. Name and members are not written here;
    // commit passes the new id to writeGroup for that.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Statement st(db, "INSERT INTO person_group (source, name, creation, modification) VALUES (?, NULL, ?, ?)");
        if (!st.stmt) return kInvalidRecordID;
        sqlite3_bind_int64(st.stmt, 1, group.source);
        sqlite3_bind_double(st.stmt, 2, Clock::now());
        sqlite3_bind_double(st.stmt, 3, Clock::now());
        if (sqlite3_step(st.stmt) != SQLITE_DONE) return kInvalidRecordID;
        const auto id = static_cast<RecordID>(sqlite3_last_insert_rowid(db));
        if (id != kReservedGroupID) return id;
        Statement drop(db, "DELETE FROM person_group WHERE id = ?");
        if (!drop.stmt) return kInvalidRecordID;
        sqlite3_bind_int64(drop.stmt, 1, id);
        if (sqlite3_step(drop.stmt) != SQLITE_DONE) return kInvalidRecordID;
    }
    return kInvalidRecordID;
}

}  // namespace

// After the first failed step the remaining ones are skipped and the transaction is rolled back,
// with the caller's records untouched. People are written before groups because writeGroup looks
// up each member in the person table.
bool AddressBookStore::commit(const std::vector<std::shared_ptr<PersonData>>& added,
                              const std::vector<std::shared_ptr<PersonData>>& changed,
                              const std::set<RecordID>& removed, const GroupChanges& groups, std::string* error) {
    platform::MutexLock lock(mutex_);
    const double now = Clock::now();
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        setError(error, sqlite3_errmsg(db_));
        return false;
    }
    bool ok = true;
    // New ids wait here until COMMIT has succeeded. Set earlier, they would leave records with ids
    // of rows that a rollback took away.
    std::vector<std::pair<std::shared_ptr<PersonData>, RecordID>> assigned;
    for (const auto& person : added) {
        if (!ok) break;
        // The copy takes the new times but shares the content pointer, so neither values nor
        // picture are duplicated and the caller's record keeps its old times if the save fails.
        PersonData copy = *person;
        copy.creation = copy.modification = now;
        Statement st(db_, "INSERT INTO person (creation, modification, properties, image) VALUES (?, ?, ?, ?)");
        ok = st.stmt && bindPerson(st.stmt, copy) && sqlite3_step(st.stmt) == SQLITE_DONE;
        if (ok) assigned.emplace_back(person, static_cast<RecordID>(sqlite3_last_insert_rowid(db_)));
    }
    for (const auto& person : changed) {
        if (!ok) break;
        PersonData copy = *person;
        copy.modification = now;
        Statement st(db_, "UPDATE person SET creation = ?, modification = ?, properties = ?, image = ? WHERE id = ?");
        ok = st.stmt && bindPerson(st.stmt, copy);
        if (ok) {
            sqlite3_bind_int64(st.stmt, 5, person->id);
            ok = sqlite3_step(st.stmt) == SQLITE_DONE;
        }
    }
    for (RecordID id : removed) {
        if (!ok) break;
        Statement st(db_, "DELETE FROM person WHERE id = ?");
        Statement members(db_, "DELETE FROM group_member WHERE person_id = ?");
        ok = st.stmt && members.stmt;
        if (ok) {
            sqlite3_bind_int64(st.stmt, 1, id);
            sqlite3_bind_int64(members.stmt, 1, id);
            ok = sqlite3_step(st.stmt) == SQLITE_DONE && sqlite3_step(members.stmt) == SQLITE_DONE;
        }
    }
    std::vector<std::pair<std::shared_ptr<GroupData>, RecordID>> assignedGroups;
    for (const auto& group : groups.added) {
        if (!ok) break;
        const RecordID id = insertGroup(db_, *group);
        ok = id != kInvalidRecordID;
        if (ok) {
            GroupData copy = *group;
            copy.id = id;
            ok = writeGroup(db_, copy, removed);
            assignedGroups.emplace_back(group, id);
        }
    }
    for (const auto& group : groups.changed) {
        if (!ok) break;
        ok = writeGroup(db_, *group, removed);
    }
    for (RecordID id : groups.removed) {
        if (!ok) break;
        Statement st(db_, "DELETE FROM person_group WHERE id = ?");
        Statement members(db_, "DELETE FROM group_member WHERE group_id = ?");
        ok = st.stmt && members.stmt;
        if (ok) {
            sqlite3_bind_int64(st.stmt, 1, id);
            sqlite3_bind_int64(members.stmt, 1, id);
            ok = sqlite3_step(st.stmt) == SQLITE_DONE && sqlite3_step(members.stmt) == SQLITE_DONE;
        }
    }
    std::string stampBefore, stampAfter;
    if (ok) ok = moveStamp(db_, stampBefore, stampAfter);
    if (ok) ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        // The message is taken before the ROLLBACK, which would replace the connection's last
        // error with its own result.
        setError(error, std::string("address book not saved: ") + sqlite3_errmsg(db_));
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    for (auto& [person, id] : assigned) {
        person->id = id;
        person->creation = person->modification = now;
    }
    for (const auto& person : changed) person->modification = now;
    for (auto& [group, id] : assignedGroups) group->id = id;
    // The parsed people follow the save when they were current; the saved contents are
    // shared from now on, so the saving reference's next edit changes a copy.
    const bool current = peopleGeneration_ == generation_.load();
    // New people join this list only after their ids are set above, because the id is the key
    // under which they enter the cache.
    std::vector<std::shared_ptr<PersonData>> saved = changed;
    for (auto& [person, id] : assigned) saved.push_back(person);
    for (const auto& person : saved) {
        person->contentShared = true;
        if (current) people_[person->id] = StoredPerson{person->creation, person->modification, person->content};
    }
    if (current)
        for (RecordID id : removed) people_.erase(id);
    generation_.fetch_add(1);
    if (current) {
        peopleGeneration_ = generation_.load();
        followStamp(stampBefore, stampAfter);
    } else {
        people_.clear();
    }
    return true;
}

// If the people were read at ab:5 and this save moved the stamp from ab:5 to ab:9, they now stand
// at ab:9. If the save found ab:7, someone else saved in between and the stamp becomes empty. It
// then stays empty through later saves until readPeople runs again.
void AddressBookStore::followStamp(const std::string& before, const std::string& after) {
    // The parsed people were as of `before` only if nobody else saved since they were read.
    peopleStamp_ = !before.empty() && before == peopleStamp_ ? after : std::string();
}

void AddressBookStore::addBook(const std::shared_ptr<AddressBook>& book) {
    platform::MutexLock lock(booksMutex_);
    // Entries of released references are dropped whenever a new one joins, which keeps the list
    // from growing without end.
    std::erase_if(books_, [](const std::weak_ptr<AddressBook>& b) { return b.expired(); });
    books_.push_back(book);
}

void AddressBookStore::notifyBooks(const AddressBook* except) {
    // Strong pointers are collected under the lock and called after it is released. A reference
    // cannot disappear during its call, and code run by storeChanged may add a book without
    // blocking on booksMutex_.
    std::vector<std::shared_ptr<AddressBook>> live;
    {
        platform::MutexLock lock(booksMutex_);
        for (const auto& weak : books_)
            if (auto book = weak.lock(); book && book.get() != except) live.push_back(std::move(book));
    }
    for (const auto& book : live) book->storeChanged();
}

}  // namespace platform::ab
