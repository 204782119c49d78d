#pragma once
// The contact cache's two tables in data.sqlite: `contact` (one row per person) and
// `numbers` (one row per number of a person). The start-up reads, the bulk fill after a
// start that found them empty, and the statements the change commands run.
//
// Every value is bound as a statement parameter. Writes go in one transaction whose
// BEGIN and COMMIT are checked; a failed write rolls the whole transaction back and is
// logged, so the tables never hold half a batch.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ContactCacheDataModel;
class PhoneDataModel;
struct sqlite3;
struct sqlite3_stmt;

class ContactCacheProvider {
public:
    using Contacts = std::vector<std::shared_ptr<ContactCacheDataModel>>;
    using Phones = std::vector<std::shared_ptr<PhoneDataModel>>;

    // Every cached contact with its phones (numbered from the phone-id counter); empty
    // when the table is empty or cannot be read.
    static Contacts allCacheConacts();
    // Person id → that person's phones, in the order they were written.
    static std::map<int32_t, Phones> allConactsPhoneNumbers();
    // Writes the contacts into the tables in one transaction (absent names and numbers
    // as ""). False, with nothing written, when the transaction failed.
    [[nodiscard]] static bool insertContactCacheData(const Contacts& contacts);

    // The address book's change stamp at which the tables were last known to hold what
    // the launch's merge would make of the book. It lives in its own table next to the
    // two, with the row counts it was recorded with; every write transaction through
    // `transaction` drops it, so a stamp never outlives a change it did not see.
    enum class BookStamp { Matches, Missing, Moved, Damaged };
    // Records `stamp` with the tables' current row counts; false when it was not written.
    static bool recordBookStamp(const std::string& stamp);
    // Compares the stored stamp with `stamp` (the book's current one): Missing when none is
    // stored, Damaged when it cannot be read or the tables' row counts differ from those
    // recorded with it (rows lost since), Moved when the book was saved since.
    static BookStamp checkBookStamp(const std::string& stamp);

    // One `numbers` row whose normalised form changed.
    struct NumberRewrite {
        int32_t personID = 0;
        std::string number;
        std::string oldNormalized;
        std::string newNormalized;
        bool operator==(const NumberRewrite&) const = default;
    };
    // Gives every `numbers` row the form `normalize` makes of that row's own number, row
    // by row, in one transaction (an empty one when nothing changed): two rows that
    // shared a form may part ways. The rows rewritten; none when the transaction failed.
    static std::optional<std::vector<NumberRewrite>> rewriteNormalizedNumbers(
        const std::function<std::string(const std::string&)>& normalize);

    // The prepared statements of one write transaction on a connection. Each operation
    // answers false when a statement failed; the caller then rolls back.
    class Writer {
    public:
        explicit Writer(sqlite3* database);
        ~Writer();
        Writer(const Writer&) = delete;
        Writer& operator=(const Writer&) = delete;

        // The `contact` row and every number with a length above 0. With nullForAbsent
        // an absent name or number is stored as NULL, else as "". A person id already in
        // `contact` keeps its row; a number already stored for the person is skipped.
        bool insert(const ContactCacheDataModel& contact, bool nullForAbsent);
        // The person's `contact` row and all its `numbers` rows.
        [[nodiscard]] bool remove(int32_t personID);
        // The normalised form of one number of one person.
        [[nodiscard]] bool updateNormalized(int32_t personID, const std::string& number, const std::string& normalized);

    private:
        sqlite3* db_;
        sqlite3_stmt* insertContact_ = nullptr;
        sqlite3_stmt* insertNumber_ = nullptr;
        sqlite3_stmt* deleteContact_ = nullptr;
        sqlite3_stmt* deleteNumbers_ = nullptr;
        sqlite3_stmt* updateNumber_ = nullptr;
    };

    // Runs `body` between `begin` and "COMMIT;" on the connection, with the stored book
    // stamp dropped. A failed BEGIN skips the body; a body that answers false or a failed
    // COMMIT rolls back. Failures are logged under `what`. True when the transaction
    // committed.
    static bool transaction(sqlite3* database, const char* begin, const char* what,
                            const std::function<bool(Writer&)>& body);
};
