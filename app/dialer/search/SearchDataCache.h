#pragma once
// What the searchers keep between key presses, shared by every front end: the call
// history's person map and its numbers of no contact, the contacts' main phones and an
// index of the contacts' numbers by their digit groups.
//
// Each part carries the stamp of what it was built from and is rebuilt on the first read
// after its source moved, so a change is seen at the next key press: the call-history
// parts the main database's change counters (any write to the file, through any
// connection, moves them), the contact parts the contact cache's revision (every change
// of the cache moves it). Nothing here relies on a change being announced.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/Mutex.h"

class CallLogDataModel;
class CallerIDInfoModel;
class ContactCacheDataModel;
class DataBaseModel;
class PhoneDataModel;
struct sqlite3;
struct sqlite3_stmt;

class SearchDataCache {
public:
    // Person ids to values, by open addressing in one array of slots that hold the values
    // themselves: a lookup touches one or two slots, where a node-based map chases a
    // pointer per step and a value held apart costs another miss.
    template <typename Value>
    class PersonTable {
    public:
        const Value* find(int32_t person) const {
            if (slots_.empty()) return nullptr;
            const size_t mask = slots_.size() - 1;
            for (size_t at = home(person, mask);; at = (at + 1) & mask) {
                const Slot& slot = slots_[at];
                if (!slot.used) return nullptr;
                if (slot.person == person) return &slot.value;
            }
        }
        // Asks for the person's home slot ahead of its lookup, so that the misses of a
        // list of lookups overlap.
        void prefetch(int32_t person) const {
            if (!slots_.empty()) __builtin_prefetch(&slots_[home(person, slots_.size() - 1)]);
        }
        // The person's value, a new empty one when the person was not there; the second
        // is whether it is new. Pointers stay valid until the next insert or clear.
        std::pair<Value*, bool> insert(int32_t person) {
            if ((count_ + 1) * 2 > slots_.size()) grow();
            const size_t mask = slots_.size() - 1;
            for (size_t at = home(person, mask);; at = (at + 1) & mask) {
                Slot& slot = slots_[at];
                if (!slot.used) {
                    slot.used = true;
                    slot.person = person;
                    ++count_;
                    return {&slot.value, true};
                }
                if (slot.person == person) return {&slot.value, false};
            }
        }
        void clear() {
            slots_.clear();
            count_ = 0;
        }
        // Room for `count` persons without growing; only on an empty table.
        void reserve(size_t count) {
            size_t size = 16;
            while (size < count * 2) size *= 2;
            if (count_ == 0 && size > slots_.size()) slots_.resize(size);
        }
        size_t size() const { return count_; }
        // Empty, with room for `count` persons: the slots are kept when that room needs
        // as many, so that a table emptied for every key press allocates only when the
        // number of hits moves to another size.
        void reset(size_t count) {
            size_t size = 16;
            while (size < count * 2) size *= 2;
            if (size == slots_.size())
                std::fill(slots_.begin(), slots_.end(), Slot{});
            else
                slots_.assign(size, Slot{});
            count_ = 0;
        }

    private:
        struct Slot {
            int32_t person = 0;
            bool used = false;
            Value value{};
        };
        static size_t home(int32_t person, size_t mask) { return (static_cast<uint32_t>(person) * 0x9E3779B1u) & mask; }
        void grow() {
            std::vector<Slot> old(std::max<size_t>(16, slots_.size() * 2));
            old.swap(slots_);
            count_ = 0;
            for (Slot& slot : old)
                if (slot.used) *insert(slot.person).first = std::move(slot.value);
        }
        std::vector<Slot> slots_;
        size_t count_ = 0;
    };

    // The number of each person's call-history record (CallLog::getPersonCallLogList), ""
    // for a record without one.
    using PersonCallNumbers = PersonTable<std::string>;

    // A stored number of no contact, as stored and with ASCII letters in lower case.
    struct UnknownNumber {
        std::string stored;
        std::string lowered;
    };

    // The numbers of no contact, with the numbers whose lowered form holds each pair of
    // characters.
    struct UnknownNumbers {
        std::vector<UnknownNumber> numbers;
        // Appends the indexes of the numbers whose lowered form starts with (atStart) or
        // holds `pattern` (lowered), ascending.
        void matching(std::string_view pattern, bool atStart, std::vector<uint32_t>& out) const;
        void add(UnknownNumber number);

    private:
        std::unordered_map<uint16_t, std::vector<uint32_t>> pairs_;
    };

    // The cached contacts' phones in the cache's order (contact by contact, each contact's
    // phones in order), with the phones whose digit form holds each group of two and three
    // digit characters.
    class NumberIndex {
    public:
        struct Phone {
            uint32_t contact = 0;  // index into contacts
            std::shared_ptr<PhoneDataModel> phone;
            std::string digits;  // the phone's digit form
        };
        // What a number hit shows of its contact, held here so that a hit reads no record
        // (a cached record is replaced, never changed, so the revision covers these).
        struct Contact {
            int32_t personID = 0;
            std::string name;  // the full name, "" for none
        };
        std::vector<Contact> contacts;
        std::vector<Phone> phones;

        // The phones whose digit form holds `typed`, ascending. `typed` is a digit form
        // (only "0" to "9", "+", "*", "#").
        std::vector<uint32_t> phonesHolding(std::string_view typed) const;

        // The index of these contacts, in their order (null records skipped).
        explicit NumberIndex(const std::vector<std::shared_ptr<ContactCacheDataModel>>& records);

    private:
        static constexpr int kSymbols = 13;
        static constexpr int kGroups = kSymbols * kSymbols + kSymbols * kSymbols * kSymbols;
        // Each group's phones, ascending (pairs first, then triples): group g's are
        // postings_[start_[g]] to postings_[start_[g + 1]], laid out in one block, each
        // list sized exactly (counted before it is filled).
        std::vector<uint32_t> start_;
        std::vector<uint32_t> postings_;
        std::span<const uint32_t> group(int g) const {
            return {postings_.data() + start_[static_cast<size_t>(g)],
                    postings_.data() + start_[static_cast<size_t>(g) + 1]};
        }
    };

    // What the call-history search shows and compares of a stored number: its digit
    // form, that form normalised as the network dials it, the shown form and its keys.
    struct NumberForms {
        std::string digits;
        std::string network;
        std::string shown;
        std::string key;
        std::string callerKey;
    };
    // A stored number's forms (shared, never changed once made) and whether a contact
    // has it, as last found (see rememberContacts); that holds while the number map and
    // the engine's number index are at these revisions.
    struct KnownNumber {
        std::shared_ptr<const NumberForms> forms;
        bool contact = false;
        bool contactKnown = false;
        uint64_t mapRevision = 0;
        uint64_t indexRevision = 0;
    };

    static SearchDataCache& shared();
    ~SearchDataCache();

    // While one lives on a thread, the cache asks whether the database changed only once,
    // at its first read: the searchers of one key press read the database as it was then
    // (a later change is seen at the next key press).
    class OneLook {
    public:
        OneLook();
        ~OneLook();
        OneLook(const OneLook&) = delete;
        OneLook& operator=(const OneLook&) = delete;

    private:
        bool outer_;
    };

    // The numbers of CallLog::getPersonCallLogList as it is now.
    std::shared_ptr<const PersonCallNumbers> personCallNumbers();
    // The distinct numbers of the calls of no contact (person id 0 or below), in the
    // order the call-history search lists them: newest call first.
    std::shared_ptr<const UnknownNumbers> unknownCallNumbers();
    // For each person, the display form of the cached record's mainPhone ("" for a person
    // not cached or without phones), in order. Read (from the address book for a record
    // of several phones) once per person and contact cache revision.
    std::vector<std::string> mainPhoneNumbers(const std::vector<int32_t>& personIDs);
    // The same written into `into` (a string for each person), each left as it was when
    // the form is "".
    void mainPhoneNumbers(const std::vector<int32_t>& personIDs, const std::vector<std::string*>& into);
    // mainPhoneNumbers of every cached contact with a phone, read ahead: a key press
    // then finds each person's entry made instead of making it. `between` runs after
    // each slice of persons.
    void readAllMainPhones(const std::function<void()>& between = [] {});
    // The index of the cached contacts' numbers; null when the cache is empty.
    std::shared_ptr<const NumberIndex> numberIndex();
    // The forms of each stored number, in order. Made once per number while the number
    // settings stay (the number layer's cache generation and whether the SIM is a
    // mainland one).
    std::vector<KnownNumber> numberForms(const std::vector<const std::string*>& stored);
    // The same for the numbers at `at` of `numbers` (a list unknownCallNumbers returned)
    // into `out`, which is cleared first. While that list is the newest, each number's
    // forms are found through its place in the list rather than by its text.
    void numberForms(const UnknownNumbers& numbers, const std::vector<uint32_t>& at, std::vector<KnownNumber>& out);
    // Keeps whether a contact has each stored number, found at the number map's and the
    // engine number index's revisions given (read before finding it).
    struct FoundContact {
        const std::string* stored;
        const NumberForms* forms;  // the forms it was found with: kept only while they are the kept ones
        bool contact;
    };
    void rememberContacts(const std::vector<FoundContact>& found, uint64_t mapRevision, uint64_t indexRevision);

    // The caller cache's rows with when each stops being fresh, read once per change of
    // the database; a row is answered while fresh at `now`, as CallerDBA::getAllCacheCallerIDs
    // would list it.
    class CallerRows {
    public:
        // A copy of the number's row when fresh at `now`, else null.
        std::shared_ptr<CallerIDInfoModel> fresh(const std::string& number, int64_t now) const;
        struct Row {
            std::shared_ptr<const CallerIDInfoModel> model;
            bool always = false;  // a mark: never stale
            bool dated = false;   // whether `until` holds
            double until = 0;     // fresh while now is before it
        };
        std::unordered_map<std::string, Row> rows;
    };
    // Null without a mainland-China SIM (no row is answered then).
    std::shared_ptr<const CallerRows> callerRows();

private:
    struct DatabaseStamp {
        std::weak_ptr<DataBaseModel> database;
        int64_t dataVersion = 0;
        bool valid = false;
        bool sameAs(const DatabaseStamp& other) const;
    };
    // Read on a connection of the cache's own, which never writes: its data_version
    // moves with every commit of any other connection to the file, and asking costs no
    // wait on another thread's queue.
    DatabaseStamp databaseStamp() REQUIRES(mutex_);
    DatabaseStamp readDatabaseStamp() REQUIRES(mutex_);

    platform::Mutex mutex_;
    sqlite3* stampConnection_ GUARDED_BY(mutex_) = nullptr;
    sqlite3_stmt* stampStatement_ GUARDED_BY(mutex_) = nullptr;      // prepared once per connection
    std::weak_ptr<DataBaseModel> stampDatabase_ GUARDED_BY(mutex_);  // the model it was opened for
    DatabaseStamp callsStamp_ GUARDED_BY(mutex_);
    std::shared_ptr<const PersonCallNumbers> personCalls_ GUARDED_BY(mutex_);
    DatabaseStamp unknownStamp_ GUARDED_BY(mutex_);
    std::shared_ptr<const UnknownNumbers> unknownNumbers_ GUARDED_BY(mutex_);
    DatabaseStamp callerStamp_ GUARDED_BY(mutex_);
    std::shared_ptr<const CallerRows> callerRows_ GUARDED_BY(mutex_);
    uint64_t mainPhonesRevision_ GUARDED_BY(mutex_) = 0;
    PersonTable<std::string> mainPhones_ GUARDED_BY(mutex_);
    uint64_t indexRevision_ GUARDED_BY(mutex_) = 0;
    bool indexBuilt_ GUARDED_BY(mutex_) = false;
    std::shared_ptr<const NumberIndex> numberIndex_ GUARDED_BY(mutex_);
    uint64_t formsGeneration_ GUARDED_BY(mutex_) = 0;
    bool formsChinaSim_ GUARDED_BY(mutex_) = false;
    std::unordered_map<std::string, KnownNumber> forms_ GUARDED_BY(mutex_);
    // The entry of each number of unknownNumbers_ by its place, once looked up (null
    // before); emptied with forms_ and made anew with the list.
    std::vector<KnownNumber*> unknownSlots_ GUARDED_BY(mutex_);
    // Drops the kept forms when the number settings (read before the lock) moved or
    // there are too many.
    void checkForms(uint64_t generation, bool chinaSim) REQUIRES(mutex_);
    KnownNumber& formsEntry(const std::string& stored) REQUIRES(mutex_);
};
