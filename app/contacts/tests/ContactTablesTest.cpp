/*
 * Checks how contacts are written to and read back from the SQLite tables "contact" and "numbers".
 * Rows are seeded and inspected with plain SQL, so the provider's writing and reading are each
 * held against the tables and not only against each other. Writes go through the bulk fill or
 * through a transaction whose body receives a writer and answers whether to keep the batch. Some
 * batches run on the private database handle and are then read through the foreground one, which
 * sees them once they are committed.
 */
#include <sqlite3.h>

#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/ContactCacheProvider.h"
#include "app/contacts/PhoneDataModel.h"
#include "ContactFixture.h"

namespace {

// Adds raw SQL helpers and a record builder to the contact fixture. The SQL helpers use the
// foreground handle, so a trigger made with exec also applies to later provider calls on these
// tables.
class ContactCacheProviderTest : public ContactTest {
protected:
    void SetUp() override {
        ContactTest::SetUp();
        DataBaseModel::instance();
    }
    static void exec(const std::string& sql) {
        // A failed ASSERT inside the lambda leaves only the lambda: the test is marked as failed,
        // but its body runs on.
        DataBaseModel::executeInDatabase(
            [&](sqlite3* db) { ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr)); },
            DataBaseModel::kForegroundDatabase);
    }
    // Rows of a query, columns joined with "|", NULL shown as "∅".
    static std::vector<std::string> rows(const std::string& sql) {
        std::vector<std::string> out;
        DataBaseModel::executeInDatabase(
            [&](sqlite3* db) {
                sqlite3_stmt* s = nullptr;
                // When the statement cannot be prepared, the lambda returns early and the caller
                // gets an empty list along with the recorded failure.
                ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr));
                while (sqlite3_step(s) == SQLITE_ROW) {
                    std::string row;
                    for (int c = 0; c < sqlite3_column_count(s); ++c) {
                        // SQLite owns this text only until the next step or finalize, so it is
                        // copied at once. A null pointer means SQL NULL, which keeps it apart from
                        // "": the row (6, NULL, 0) reads "6|∅|0".
                        auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                        row += (c ? "|" : "") + std::string(t ? t : "∅");
                    }
                    out.push_back(row);
                }
                sqlite3_finalize(s);
            },
            DataBaseModel::kForegroundDatabase);
        return out;
    }
    // The name is optional so that a test can tell "no name" from an empty one; the phones get
    // only their number, and the normalized form is left to the model.
    static std::shared_ptr<ContactCacheDataModel> contact(int32_t id, std::optional<std::string> name,
                                                          const std::vector<std::string>& numbers, int32_t time = 0) {
        auto c = std::make_shared<ContactCacheDataModel>();
        c->personID = id;
        c->fullName = std::move(name);
        c->lastUpdateTime = time;
        for (const auto& n : numbers) c->phones.push_back(std::make_shared<PhoneDataModel>(n));
        return c;
    }
    static std::vector<std::string> numbersOf(const ContactCacheDataModel& c) {
        std::vector<std::string> out;
        for (const auto& p : c.phones) out.push_back(p->number().value_or("∅") + "=" + p->normalizedNumber());
        return out;
    }
};

TEST_F(ContactCacheProviderTest, EmptyTablesGiveNoContacts) {
    EXPECT_TRUE(ContactCacheProvider::allCacheConacts().empty());
    EXPECT_TRUE(ContactCacheProvider::allConactsPhoneNumbers().empty());
}

TEST_F(ContactCacheProviderTest, BulkFillAndReadBack) {
    // Of the four numbers given for person 1, the repeated one and the empty one are dropped,
    // which leaves two rows.
    ASSERT_TRUE(ContactCacheProvider::insertContactCacheData({
        // Written out of numeric order: a person's phones come back in the order written.
        contact(1, "Zeng", {"13912345678", "010 6234 5678", "13912345678", ""}, 1700000000),
        contact(2, std::nullopt, {}),
    }));
    EXPECT_EQ(rows("SELECT * FROM contact ORDER BY personID"),
              (std::vector<std::string>{"1|Zeng|1700000000", "2||0"}));  // the bulk fill writes "" for no name
    // Normalizing "010 6234 5678" removes the spaces and the leading 0 and puts +86 in front,
    // giving +861062345678. The rowid order is the order of writing.
    EXPECT_EQ(rows("SELECT * FROM numbers ORDER BY rowid"),
              (std::vector<std::string>{"1|13912345678|+8613912345678", "1|010 6234 5678|+861062345678"}));

    auto read = ContactCacheProvider::allCacheConacts();
    ASSERT_EQ(2u, read.size());
    // The order of the contacts is not part of the contract, so each is picked out by its id.
    auto& zeng = read[0]->personID == 1 ? read[0] : read[1];
    auto& other = read[0]->personID == 1 ? read[1] : read[0];
    EXPECT_EQ(std::optional<std::string>("Zeng"), zeng->fullName);
    EXPECT_EQ(1700000000, zeng->lastUpdateTime);
    EXPECT_EQ(numbersOf(*zeng),
              (std::vector<std::string>{"13912345678=+8613912345678", "010 6234 5678=+861062345678"}));
    // The table has no column for phone ids, so they are drawn while reading and must differ
    // within one contact.
    EXPECT_NE(zeng->phones[0]->phoneID(), zeng->phones[1]->phoneID());
    EXPECT_GT(zeng->phones[0]->phoneID(), 1);
    EXPECT_TRUE(other->phones.empty());
}

TEST_F(ContactCacheProviderTest, PhonesKeepTheirRowOrderAndOrphanNumbersAreNotLoaded) {
    // "222" is written before "111", so sorting by number would show up as a swapped pair. The
    // NULL normalized form must not keep its phone from loading.
    exec(
        "INSERT INTO contact VALUES (5, NULL, 7);"
        "INSERT INTO numbers VALUES (5, '222', '+86222');"
        "INSERT INTO numbers VALUES (5, '111', NULL);"
        "INSERT INTO numbers VALUES (9, '333', '+86333');");  // no contact row
    auto read = ContactCacheProvider::allCacheConacts();
    ASSERT_EQ(1u, read.size());
    EXPECT_EQ(5, read[0]->personID);
    EXPECT_FALSE(read[0]->fullName.has_value());  // NULL name: none
    ASSERT_EQ(2u, read[0]->phones.size());
    EXPECT_EQ("222", read[0]->phones[0]->number());
    EXPECT_EQ("111", read[0]->phones[1]->number());
}

TEST_F(ContactCacheProviderTest, WriterStoresAbsentValuesAsNullAndRemovesAPerson) {
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            EXPECT_TRUE(ContactCacheProvider::transaction(db, "BEGIN TRANSACTION;", "test", [&](auto& w) {
                // The steps are joined with &&, so the first one that fails ends the batch with
                // false. Inserting person 4 again must still answer true, and removing person 3
                // takes its number along, although both were written in this same transaction.
                return w.insert(*contact(3, std::nullopt, {"13800138000"}), true) &&
                       w.insert(*contact(4, "Four", {"13800138004"}), true) &&
                       w.insert(*contact(4, "Again", {"13800138004", "13800138005"}), true) && w.remove(3);
            }));
        },
        DataBaseModel::kPrivateDatabase);
    // A person already stored keeps the first row; its new number is still added.
    EXPECT_EQ(rows("SELECT * FROM contact"), (std::vector<std::string>{"4|Four|0"}));
    EXPECT_EQ(rows("SELECT number FROM numbers ORDER BY rowid"),
              (std::vector<std::string>{"13800138004", "13800138005"}));

    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            EXPECT_TRUE(ContactCacheProvider::transaction(db, "BEGIN TRANSACTION;", "test", [&](auto& w) {
                // Here a missing name is stored as NULL, whereas the bulk fill above turns it into
                // "".
                return w.insert(*contact(6, std::nullopt, {}), true);
            }));
        },
        DataBaseModel::kPrivateDatabase);
    EXPECT_EQ(rows("SELECT * FROM contact WHERE personID = 6"), (std::vector<std::string>{"6|∅|0"}));
}

TEST_F(ContactCacheProviderTest, AFailedStatementRollsTheWholeBatchBack) {
    // The trigger lets a batch fail in the middle: person 2 is written before the number "bad" of
    // person 3 is refused, so only a rollback can make person 2 disappear again.
    exec(
        "INSERT INTO contact VALUES (1, 'Kept', 0);"
        "CREATE TRIGGER refuse BEFORE INSERT ON numbers WHEN NEW.number = 'bad' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    EXPECT_FALSE(ContactCacheProvider::insertContactCacheData(
        {contact(2, "Two", {"13800138002"}), contact(3, "Three", {"bad"}), contact(4, "Four", {})}));
    EXPECT_EQ(rows("SELECT personID FROM contact"), (std::vector<std::string>{"1"}));
    EXPECT_TRUE(rows("SELECT * FROM numbers").empty());

    // The connection is usable again afterwards.
    EXPECT_TRUE(ContactCacheProvider::insertContactCacheData({contact(2, "Two", {"13800138002"})}));
    EXPECT_EQ(rows("SELECT personID FROM contact ORDER BY personID"), (std::vector<std::string>{"1", "2"}));
}

TEST_F(ContactCacheProviderTest, ABatchThatCannotBeginWritesNothing) {
    DataBaseModel::executeInDatabase(
        [&](sqlite3* db) {
            ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr));
            // A transaction is already open on this connection: BEGIN fails.
            int bodies = 0;
            EXPECT_FALSE(ContactCacheProvider::transaction(db, "BEGIN TRANSACTION;", "test", [&](auto&) {
                ++bodies;
                return true;
            }));
            // The body must not run: its writes would otherwise end up in the transaction that was
            // already open.
            EXPECT_EQ(0, bodies);
            // Closes the transaction opened by hand, so the shared connection is not left inside
            // it.
            sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
        },
        DataBaseModel::kForegroundDatabase);
}

}  // namespace
