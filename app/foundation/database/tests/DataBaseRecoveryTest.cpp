// data.sqlite under faults: a full disk, a read-only file, damaged files and a file of a
// newer release. In none of them may a row be lost or left where the application no
// longer reads it.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <random>

#include "app/foundation/database/DataBaseModel.h"
#include "DataBaseFixture.h"
#include "FaultyVfs.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"

using platform::Files;
using platform::UserDefaults;
using platform::Value;

namespace {

constexpr int kCalls = 400;

bool readBytes(const std::string& file, std::string* out) {
    auto bytes = Files::readFile(file);
    if (!bytes) return false;
    out->assign(bytes->begin(), bytes->end());
    return true;
}

class DataBaseRecoveryTest : public DataBaseFixture {
protected:
    void TearDown() override {
        DataBaseModel::resetSharedInstance();
        vfs_.setWriteBudget(-1);
        vfs_.setReadOnly(false);
        DataBaseFixture::TearDown();
    }

    std::string path() { return DataBaseModel::databasePath(); }
    Value storedKey() { return UserDefaults::standard()->objectForKey(DataBaseModel::kVersionKey.name); }

    static std::string callRows(int first, int n) {
        std::string sql;
        for (int i = first; i < first + n; ++i)
            sql += "INSERT INTO calllog (rowId, personID, phoneNumber, callType, duration, callTime) VALUES (" +
                   std::to_string(i) + ", 7, '1380013" + std::to_string(1000 + i) + "', 1, 30, " +
                   std::to_string(1700000000 + i) + ");";
        return sql;
    }

    // A file as a release at `version` (8, 10 or later) left it, with call history and favourites;
    // version 8 carries its version only in the user default, as earlier releases did.
    void makeFile(int version) {
        sqlite3* db = openFile(path());
        for (int i = 0; i <= version; ++i) ASSERT_TRUE(exec(db, DataBaseModel::sqlScripts()[i])) << i;
        ASSERT_TRUE(exec(db, "INSERT INTO favorite VALUES (1, 7, 'a'); INSERT INTO favorite VALUES (2, 8, 'b');"));
        ASSERT_TRUE(exec(db, "BEGIN;" + callRows(1, kCalls) + "COMMIT;"));
        if (version >= 10) ASSERT_TRUE(exec(db, "PRAGMA user_version = " + std::to_string(version)));
        sqlite3_close(db);
        UserDefaults::standard()->setObjectForKey(Value(version), DataBaseModel::kVersionKey.name);
    }

    // A start on a fresh file: no shared instance, no files set aside, no database.
    void startAfresh() {
        DataBaseModel::resetSharedInstance();
        for (const auto& file : asideFiles()) Files::remove(Files::join(Files::join(home_, "Documents"), file));
        Files::remove(path());
        Files::remove(path() + ".tables");
    }

    // Zeroes the page at `root` (1-based) and, unless `schemaReadable`, the schema page's
    // cells, in the closed file.
    void zeroPage(int root, bool schemaReadable) {
        std::string bytes;
        ASSERT_TRUE(readBytes(path(), &bytes));
        const size_t pageSize = 4096;
        std::fill(bytes.begin() + long((root - 1) * pageSize), bytes.begin() + long(root * pageSize), '\0');
        if (!schemaReadable) std::fill(bytes.begin() + 100, bytes.begin() + long(pageSize), '\0');
        ASSERT_TRUE(Files::writeFileAtomically(path(), bytes));
    }

    // A current file holding `rows` and one row of public_number_icons, whose only page is
    // then zeroed (with the schema page's cells unless `schemaReadable`); `before` sees the
    // file first.
    void makeFileWithIconsPageZeroed(const std::string& rows, bool schemaReadable,
                                     const std::function<void(sqlite3*)>& before = {}) {
        startAfresh();
        makeFile(DataBaseModel::kCurrentVersion);
        sqlite3* db = openFile(path());
        EXPECT_TRUE(exec(db, rows + "INSERT INTO public_number_icons VALUES ('http://a.test/i.png', 'i.png');"));
        if (before) before(db);
        const int root = count(db, "SELECT rootpage FROM sqlite_master WHERE name = 'public_number_icons'");
        sqlite3_close(db);
        zeroPage(root, schemaReadable);
    }

    // The file's rows as text, read with a connection of the test's own.
    struct Contents {
        int calls = -1, favorites = -1, userVersion = -1;
    };
    Contents contentsOf(const std::string& file) {
        Contents c;
        sqlite3* db = openFile(file);
        c.calls = count(db, "SELECT count(*) FROM calllog");
        c.favorites = count(db, "SELECT count(*) FROM favorite");
        c.userVersion = count(db, "PRAGMA user_version");
        sqlite3_close(db);
        return c;
    }
    Contents contentsOfShared() {
        Contents c;
        DataBaseModel::executeInDatabase(
            [&](sqlite3* db) {
                c.calls = count(db, "SELECT count(*) FROM calllog");
                c.favorites = count(db, "SELECT count(*) FROM favorite");
                c.userVersion = count(db, "PRAGMA user_version");
            },
            DataBaseModel::kForegroundDatabase);
        return c;
    }
    bool sharedAcceptsAWrite() {
        bool ok = false;
        DataBaseModel::executeInDatabase(
            [&](sqlite3* db) { ok = exec(db, "INSERT INTO calllog (phoneNumber) VALUES ('10086')"); },
            DataBaseModel::kForegroundDatabase);
        return ok;
    }
    std::vector<std::string> asideFiles() {
        std::vector<std::string> out;
        for (const auto& name : Files::listDirectory(Files::join(home_, "Documents")))
            if (name.find(".failed-upgrade") != std::string::npos) out.push_back(name);
        return out;
    }

    FaultyVfs vfs_;
};

// The disk fills up at every point of the upgrade from version 8 in turn: the file stays
// where it is with every row, at the last version whose script committed, and the next
// start with space again finishes the upgrade.
TEST_F(DataBaseRecoveryTest, FullDiskDuringUpgradeKeepsTheFileAndRetriesAtTheNextStart) {
    bool reachedTheEnd = false;
    for (int budget = 0; budget < 100 && !reachedTheEnd; ++budget) {
        SCOPED_TRACE("writes allowed: " + std::to_string(budget));
        DataBaseModel::resetSharedInstance();
        Files::remove(path());
        makeFile(8);

        vfs_.setWriteBudget(budget);
        auto report = DataBaseModel::instance()->openingReport();
        if (report.succeeded) {
            reachedTheEnd = true;
        } else {
            EXPECT_TRUE(report.retryLater);
            EXPECT_NE(report.error.find("full"), std::string::npos) << report.error;
            EXPECT_FALSE(report.rebuilt);
            EXPECT_FALSE(report.damaged);
            EXPECT_EQ(storedKey(), Value(8)) << "the stored version is not moved on";
        }
        EXPECT_TRUE(report.setAsidePath.empty());
        DataBaseModel::resetSharedInstance();
        vfs_.setWriteBudget(-1);

        Contents kept = contentsOf(path());
        EXPECT_EQ(kCalls, kept.calls);
        EXPECT_EQ(2, kept.favorites);
        EXPECT_TRUE(kept.userVersion == 0 || kept.userVersion >= 9) << kept.userVersion;

        report = DataBaseModel::instance()->openingReport();
        EXPECT_TRUE(report.succeeded);
        EXPECT_FALSE(report.rebuilt);
        EXPECT_EQ(DataBaseModel::kCurrentVersion, report.version);
        Contents upgraded = contentsOfShared();
        EXPECT_EQ(kCalls, upgraded.calls);
        EXPECT_EQ(2, upgraded.favorites);
        EXPECT_EQ(DataBaseModel::kCurrentVersion, upgraded.userVersion);
        EXPECT_EQ(storedKey(), Value(DataBaseModel::kCurrentVersion));
        EXPECT_TRUE(asideFiles().empty());
    }
    EXPECT_TRUE(reachedTheEnd);
}

TEST_F(DataBaseRecoveryTest, ReadOnlyFileIsKeptAndUpgradedOnceWritable) {
    makeFile(8);
    vfs_.setReadOnly(true);
    auto report = DataBaseModel::instance()->openingReport();
    EXPECT_FALSE(report.succeeded);
    EXPECT_TRUE(report.retryLater);
    EXPECT_FALSE(report.writable);
    EXPECT_FALSE(report.rebuilt);
    EXPECT_EQ(8, report.version);
    // The application still reads what is there.
    Contents readable = contentsOfShared();
    EXPECT_EQ(kCalls, readable.calls);
    EXPECT_FALSE(sharedAcceptsAWrite());
    EXPECT_EQ(storedKey(), Value(8));
    EXPECT_TRUE(asideFiles().empty());

    DataBaseModel::resetSharedInstance();
    vfs_.setReadOnly(false);
    report = DataBaseModel::instance()->openingReport();
    EXPECT_TRUE(report.succeeded);
    EXPECT_TRUE(report.writable);
    EXPECT_EQ(8, report.startVersion);
    Contents upgraded = contentsOfShared();
    EXPECT_EQ(kCalls, upgraded.calls);
    EXPECT_EQ(2, upgraded.favorites);
    EXPECT_EQ(DataBaseModel::kCurrentVersion, upgraded.userVersion);
}

TEST_F(DataBaseRecoveryTest, ReadOnlyCurrentFileOpensAndSaysItCannotBeWritten) {
    makeFile(DataBaseModel::kCurrentVersion);
    vfs_.setReadOnly(true);
    auto report = DataBaseModel::instance()->openingReport();
    EXPECT_TRUE(report.succeeded);
    EXPECT_FALSE(report.writable);
    EXPECT_FALSE(report.retryLater);
    EXPECT_EQ(kCalls, contentsOfShared().calls);
    EXPECT_FALSE(sharedAcceptsAWrite());
}

// Damage as the stored version says the file is current (the state after any first run):
// the file is set aside as it is, a new one is made that takes writes, and every row that
// can still be read is carried over.
TEST_F(DataBaseRecoveryTest, DamagedFileIsSetAsideAndRebuilt) {
    enum Damage { kTruncated, kZeroed, kRandom, kPageDamaged };
    const std::pair<Damage, const char*> cases[] = {
        {kTruncated, "truncated"}, {kZeroed, "zeroed"}, {kRandom, "random"}, {kPageDamaged, "page damaged"}};
    for (const auto& [damage, name] : cases) {
        SCOPED_TRACE(name);
        startAfresh();
        makeFile(10);

        std::string bytes;
        ASSERT_TRUE(readBytes(path(), &bytes));
        const size_t pageSize = 4096;
        ASSERT_GT(bytes.size(), 8 * pageSize);
        std::mt19937 random(42);
        switch (damage) {
        case kTruncated: bytes.resize(bytes.size() / 2); break;
        case kZeroed: std::fill(bytes.begin(), bytes.end(), '\0'); break;
        case kRandom:
            for (char& c : bytes) c = static_cast<char>(random());
            break;
        case kPageDamaged:  // the last page, a page of call history
            for (size_t i = bytes.size() - pageSize; i < bytes.size(); ++i) bytes[i] = static_cast<char>(random());
            break;
        }
        ASSERT_TRUE(Files::writeFileAtomically(path(), bytes));

        auto report = DataBaseModel::instance()->openingReport();
        EXPECT_TRUE(report.damaged);
        EXPECT_TRUE(report.rebuilt);
        EXPECT_TRUE(report.succeeded);
        EXPECT_TRUE(report.writable);
        EXPECT_FALSE(report.error.empty());
        ASSERT_EQ(report.setAsidePath, path() + ".failed-upgrade");
        std::string aside;
        ASSERT_TRUE(readBytes(report.setAsidePath, &aside));
        EXPECT_EQ(aside, bytes) << "the damaged file is kept as it was";
        EXPECT_TRUE(sharedAcceptsAWrite());

        Contents rebuilt = contentsOfShared();
        EXPECT_EQ(DataBaseModel::kCurrentVersion, rebuilt.userVersion);
        EXPECT_EQ(report.salvagedRows, rebuilt.calls - 1 + rebuilt.favorites);
        if (damage == kPageDamaged) {
            // Only the rows of the damaged page are gone.
            EXPECT_EQ(2, rebuilt.favorites);
            EXPECT_GT(rebuilt.calls, kCalls / 2);
            EXPECT_LT(rebuilt.calls, kCalls + 1);
        }

        // The next start finds a sound file.
        DataBaseModel::resetSharedInstance();
        report = DataBaseModel::instance()->openingReport();
        EXPECT_TRUE(report.succeeded);
        EXPECT_FALSE(report.damaged);
        EXPECT_FALSE(report.rebuilt);
    }
}

// Rows on intact pages come back whatever happened to the path from the table's root
// to them: a file cut to half, a damaged root page of the call history. They keep their
// row ids, and deleted rows stay deleted.
TEST_F(DataBaseRecoveryTest, RowsOnIntactPagesSurviveACutFileAndADamagedRoot) {
    enum Damage { kCut, kRoot };
    for (const auto damage : {kCut, kRoot}) {
        SCOPED_TRACE(damage == kCut ? "cut" : "root");
        startAfresh();
        makeFile(10);
        sqlite3* db = openFile(path());
        // More calls than the fixture's, and a few deleted ones.
        ASSERT_TRUE(exec(db, "BEGIN;" + callRows(kCalls + 1, 6000) + "COMMIT;"));
        ASSERT_TRUE(exec(db, "DELETE FROM calllog WHERE rowId BETWEEN 1000 AND 1099"));
        const int root = count(db, "SELECT rootpage FROM sqlite_master WHERE name = 'calllog'");
        const int stored = kCalls + 6000 - 100;
        const int pages = count(db, "PRAGMA page_count");
        // The calls on the leaf pages of the file's first half.
        const int inFirstHalf =
            count(db, "SELECT sum(ncell) FROM dbstat WHERE name = 'calllog' AND pagetype = 'leaf' AND pageno <= " +
                          std::to_string(pages / 2));
        sqlite3_close(db);
        ASSERT_GT(inFirstHalf, 0);

        std::string bytes;
        ASSERT_TRUE(readBytes(path(), &bytes));
        const size_t pageSize = 4096;
        if (damage == kCut) {
            bytes.resize(pages / 2 * pageSize);
        } else {
            ASSERT_GT(root, 1);
            std::mt19937 random(7);
            for (size_t i = (root - 1) * pageSize; i < root * pageSize; ++i) bytes[i] = static_cast<char>(random());
        }
        ASSERT_TRUE(Files::writeFileAtomically(path(), bytes));

        auto report = DataBaseModel::instance()->openingReport();
        EXPECT_TRUE(report.damaged);
        ASSERT_TRUE(report.succeeded);
        int calls = 0, deleted = 0, kept = 0;
        DataBaseModel::executeInDatabase(
            [&](sqlite3* shared) {
                calls = count(shared, "SELECT count(*) FROM calllog");
                deleted = count(shared, "SELECT count(*) FROM calllog WHERE rowId BETWEEN 1000 AND 1099");
                // Each row id still names its own call.
                kept = count(shared,
                             "SELECT count(*) FROM calllog WHERE phoneNumber = '1380013' || (1000 + rowId) "
                             "AND callTime = 1700000000 + rowId");
            },
            DataBaseModel::kForegroundDatabase);
        EXPECT_EQ(0, deleted);
        EXPECT_EQ(calls, kept);
        // Every call on an intact leaf page.
        EXPECT_EQ(damage == kRoot ? stored : inFirstHalf, calls);
        EXPECT_EQ(2, contentsOfShared().favorites);
    }
}

// Every row on a page left intact comes back into its own table, whatever happened to the
// schema's pages or a table's root: the call history and the reminders have one shape, so
// a leaf no root reaches can only be placed by what the file said of its tables. The file
// is opened soundly once first (which keeps the copy of its tables beside it) unless the
// case says it never was; its schema no longer fits page 1.
TEST_F(DataBaseRecoveryTest, EveryRowOnAnIntactPageComesBack) {
    enum Damage { kHalfCut, kPage1Zeroed, kSchemaLeavesZeroed, kCutBeforeSchemaLeaf, kTableRootsZeroed };
    struct Case {
        const char* name;
        Damage damage;
        bool openedBefore;
    };
    const Case cases[] = {
        {"half cut", kHalfCut, true},
        {"page 1 zeroed", kPage1Zeroed, true},
        {"page 1 zeroed, never opened before", kPage1Zeroed, false},
        {"schema leaves zeroed", kSchemaLeavesZeroed, true},
        {"cut before the schema leaf", kCutBeforeSchemaLeaf, true},
        {"table roots zeroed", kTableRootsZeroed, true},
    };
    const char* const tables[] = {"calllog", "reminder", "favorite"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        makeFile(DataBaseModel::kCurrentVersion);
        sqlite3* db = openFile(path());
        std::string reminders;
        for (int i = 1; i <= 15; ++i)
            reminders += "INSERT INTO reminder VALUES (" + std::to_string(i) + ", 7, '1390000" + std::to_string(i) +
                         "', 1, " + std::to_string(1800000000 + i) + ", 2, 0);";
        ASSERT_TRUE(exec(db, "BEGIN;" + callRows(kCalls + 1, 1600) + reminders + "COMMIT;"));
        sqlite3_close(db);
        if (c.openedBefore) {
            ASSERT_TRUE(DataBaseModel::instance()->openingReport().succeeded);
            DataBaseModel::resetSharedInstance();
        }

        // Where each table's rows and the schema lie.
        db = openFile(path());
        const int pages = count(db, "PRAGMA page_count");
        std::map<std::string, std::vector<std::pair<int, int>>> leaves;  // page, rows
        for (const char* table : tables) {
            sqlite3_stmt* statement = nullptr;
            ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(db,
                                                    "SELECT pageno, ncell FROM dbstat WHERE name = ? AND pagetype = "
                                                    "'leaf'",
                                                    -1, &statement, nullptr));
            sqlite3_bind_text(statement, 1, table, -1, SQLITE_STATIC);
            while (sqlite3_step(statement) == SQLITE_ROW)
                leaves[table].emplace_back(sqlite3_column_int(statement, 0), sqlite3_column_int(statement, 1));
            sqlite3_finalize(statement);
        }
        const int schemaLeaf =
            count(db,
                  "SELECT max(pageno) FROM dbstat WHERE name IN ('sqlite_master', 'sqlite_schema') AND pagetype = "
                  "'leaf'");
        const int schemaLeaves = count(
            db, "SELECT count(*) FROM dbstat WHERE name IN ('sqlite_master', 'sqlite_schema') AND pagetype = 'leaf'");
        const int callRoot = count(db, "SELECT rootpage FROM sqlite_master WHERE name = 'calllog'");
        const int reminderRoot = count(db, "SELECT rootpage FROM sqlite_master WHERE name = 'reminder'");
        sqlite3_close(db);
        ASSERT_GT(schemaLeaf, 1) << "the schema fits page 1";
        ASSERT_GT(leaves["calllog"].size(), 2u);

        std::set<int> zeroed;
        int kept = pages;
        switch (c.damage) {
        case kHalfCut: kept = pages / 2; break;
        case kPage1Zeroed: zeroed = {1}; break;
        case kSchemaLeavesZeroed: {
            db = openFile(path());
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(
                db, "SELECT pageno FROM dbstat WHERE name IN ('sqlite_master', 'sqlite_schema') AND pagetype = 'leaf'",
                -1, &statement, nullptr);
            while (sqlite3_step(statement) == SQLITE_ROW) zeroed.insert(sqlite3_column_int(statement, 0));
            sqlite3_finalize(statement);
            sqlite3_close(db);
            ASSERT_EQ(schemaLeaves, static_cast<int>(zeroed.size()));
            break;
        }
        case kCutBeforeSchemaLeaf: kept = schemaLeaf - 1; break;
        case kTableRootsZeroed: zeroed = {callRoot, reminderRoot}; break;
        }
        std::string bytes;
        ASSERT_TRUE(readBytes(path(), &bytes));
        const size_t pageSize = 4096;
        bytes.resize(kept * pageSize);
        for (int page : zeroed)
            std::fill(bytes.begin() + long((page - 1) * pageSize), bytes.begin() + long(page * pageSize), '\0');
        ASSERT_TRUE(Files::writeFileAtomically(path(), bytes));
        std::map<std::string, int> expected;
        for (const char* table : tables)
            for (const auto& [page, rows] : leaves[table])
                if (page <= kept && !zeroed.count(page)) expected[table] += rows;

        auto report = DataBaseModel::instance()->openingReport();
        ASSERT_TRUE(report.succeeded);
        EXPECT_TRUE(report.rebuilt);
        std::string aside;
        ASSERT_TRUE(readBytes(report.setAsidePath, &aside));
        EXPECT_EQ(aside, bytes) << "the damaged file is kept as it was";
        std::map<std::string, int> found, ownRows;
        DataBaseModel::executeInDatabase(
            [&](sqlite3* shared) {
                for (const char* table : tables)
                    found[table] = count(shared, std::string("SELECT count(*) FROM ") + table);
                ownRows["calllog"] = count(shared,
                                           "SELECT count(*) FROM calllog WHERE phoneNumber = '1380013' || (1000 + "
                                           "rowId) AND callTime = 1700000000 + rowId");
                ownRows["reminder"] = count(shared,
                                            "SELECT count(*) FROM reminder WHERE phone_number = '1390000' || rowId AND "
                                            "tag_time = 1800000000 + rowId");
                ownRows["favorite"] = count(shared, "SELECT count(*) FROM favorite WHERE recordId IN (7, 8)");
            },
            DataBaseModel::kForegroundDatabase);
        for (const char* table : tables) {
            EXPECT_EQ(expected[table], found[table]) << table;
            EXPECT_EQ(found[table], ownRows[table]) << table << ": rows of another table";
        }
    }
}

// The internal tables' pages are claimed as the file's own tables' are, and a leaf no
// root reaches goes to no table its rows do not fit: the counters of sqlite_sequence
// (a text and an integer) never become rows of public_number_icons (two texts), whose
// only page is damaged, whether or not the schema can still be read.
TEST_F(DataBaseRecoveryTest, LeavesOfNoReachableRootAreNeverMisfiled) {
    for (const bool schemaReadable : {true, false}) {
        SCOPED_TRACE(schemaReadable ? "schema readable" : "schema page zeroed");
        makeFileWithIconsPageZeroed(
            "INSERT INTO contact_group (group_id) VALUES (5); INSERT INTO contact_group "
            "(group_id) VALUES (6); INSERT INTO group_member (group_id) VALUES (5);",
            schemaReadable, [](sqlite3* db) { EXPECT_EQ(2, count(db, "SELECT count(*) FROM sqlite_sequence")); });

        auto report = DataBaseModel::instance()->openingReport();
        ASSERT_TRUE(report.succeeded);
        int icons = -1, groups = -1, calls = -1;
        DataBaseModel::executeInDatabase(
            [&](sqlite3* shared) {
                icons = count(shared, "SELECT count(*) FROM public_number_icons");
                groups = count(shared, "SELECT count(*) FROM contact_group WHERE group_id IN (5, 6)");
                calls = count(shared,
                              "SELECT count(*) FROM calllog WHERE phoneNumber = '1380013' || (1000 + rowId) "
                              "AND callTime = 1700000000 + rowId");
            },
            DataBaseModel::kForegroundDatabase);
        EXPECT_EQ(0, icons);
        if (schemaReadable) {
            EXPECT_EQ(2, groups);
            EXPECT_EQ(kCalls, calls);
        }
    }
}

// The contact tables' book stamp says they hold the address book; a rebuilt file cannot
// vouch for that, so the stamp stays behind while the contact rows are carried over.
TEST_F(DataBaseRecoveryTest, RebuiltFileLeavesTheContactBookStampBehind) {
    for (const bool schemaReadable : {true, false}) {
        SCOPED_TRACE(schemaReadable ? "schema readable" : "schema page zeroed");
        makeFileWithIconsPageZeroed(
            "INSERT INTO contact VALUES (7, 'Kept', 1700000000); INSERT INTO contact_book_stamp VALUES ('book-1', 1, "
            "0);",
            schemaReadable);

        ASSERT_TRUE(DataBaseModel::instance()->openingReport().rebuilt);
        int contacts = -1, stamps = -1;
        DataBaseModel::executeInDatabase(
            [&](sqlite3* shared) {
                contacts = count(shared, "SELECT count(*) FROM contact WHERE personID = 7");
                stamps = count(shared, "SELECT count(*) FROM contact_book_stamp");
            },
            DataBaseModel::kForegroundDatabase);
        if (schemaReadable) EXPECT_EQ(1, contacts);
        EXPECT_EQ(0, stamps);
    }
}

// The disk is full while a damaged file is made anew: the damaged file goes back in place
// as it was, and a later start with space carries its readable rows over.
TEST_F(DataBaseRecoveryTest, FullDiskWhileRebuildingPutsTheDamagedFileBack) {
    bool reachedTheEnd = false;
    // Every point early on, then every few writes.
    for (int budget = 0; budget < 1000 && !reachedTheEnd; budget += 1 + budget / 8) {
        SCOPED_TRACE("writes allowed: " + std::to_string(budget));
        startAfresh();
        makeFile(10);
        std::string bytes;
        ASSERT_TRUE(readBytes(path(), &bytes));
        std::fill(bytes.end() - 4096, bytes.end(), '\x5a');
        ASSERT_TRUE(Files::writeFileAtomically(path(), bytes));

        vfs_.setWriteBudget(budget);
        auto report = DataBaseModel::instance()->openingReport();
        DataBaseModel::resetSharedInstance();
        vfs_.setWriteBudget(-1);
        if (!report.succeeded) {
            EXPECT_TRUE(report.retryLater);
            EXPECT_FALSE(report.rebuilt);
            EXPECT_TRUE(asideFiles().empty());
            std::string kept;
            ASSERT_TRUE(readBytes(path(), &kept));
            EXPECT_EQ(kept, bytes);
            continue;
        }
        reachedTheEnd = true;
        EXPECT_TRUE(report.damaged);
        EXPECT_TRUE(report.rebuilt);
        EXPECT_GT(report.salvagedRows, kCalls / 2);
    }
    EXPECT_TRUE(reachedTheEnd);
}

// A file of a newer release is opened as it is: no script runs, neither the file nor the
// stored version changes.
TEST_F(DataBaseRecoveryTest, NewerVersionIsLeftUntouched) {
    makeFile(10);
    sqlite3* db = openFile(path());
    constexpr int kNewer = DataBaseModel::kCurrentVersion + 1;
    ASSERT_TRUE(exec(db, "CREATE TABLE marker (x); PRAGMA user_version = " + std::to_string(kNewer)));
    sqlite3_close(db);
    UserDefaults::standard()->setObjectForKey(Value(kNewer), DataBaseModel::kVersionKey.name);
    std::string before;
    ASSERT_TRUE(readBytes(path(), &before));

    auto report = DataBaseModel::instance()->openingReport();
    EXPECT_TRUE(report.newerVersion);
    EXPECT_TRUE(report.succeeded);
    EXPECT_FALSE(report.rebuilt);
    EXPECT_EQ(kNewer, report.startVersion);
    EXPECT_EQ(kNewer, report.version);
    EXPECT_EQ(storedKey(), Value(kNewer));
    EXPECT_EQ(kCalls, contentsOfShared().calls);
    DataBaseModel::resetSharedInstance();
    std::string after;
    ASSERT_TRUE(readBytes(path(), &after));
    EXPECT_EQ(after, before);
}

}  // namespace
