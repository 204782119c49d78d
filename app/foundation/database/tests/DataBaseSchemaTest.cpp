#include <algorithm>

#include "app/foundation/database/DataBaseModel.h"
#include "DataBaseFixture.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"

using platform::Files;
using platform::UserDefaults;
using platform::Value;

namespace {

const std::vector<std::string> kAllTables = {"CALLER",
                                             "CITY",
                                             "SHOP",
                                             "USER_MARKED_NUMBERS",
                                             "YELLOWLOG",
                                             "calllog",
                                             "contact",
                                             "contact_book_stamp",
                                             "contact_group",
                                             "favorite",
                                             "group_member",
                                             "numbers",
                                             "public_number_icons",
                                             "public_number_info",
                                             "public_number_message",
                                             "reminder",
                                             "zuvi_history",
                                             "zuvi_numbers"};

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

class DataBaseSchemaTest : public DataBaseFixture {
protected:
    std::string path() { return DataBaseModel::databasePath(); }

    // A file as an earlier release left it: scripts 0 to `version` applied, no
    // user_version in the file, the version only in the user default.
    void makeLegacyFile(int version, const std::string& extraSql = "") {
        sqlite3* db = openFile(path());
        for (int i = 0; i <= version; ++i)
            ASSERT_TRUE(exec(db, DataBaseModel::sqlScripts()[i])) << i << sqlite3_errmsg(db);
        if (!extraSql.empty()) {
            ASSERT_TRUE(exec(db, extraSql)) << sqlite3_errmsg(db);
        }
        sqlite3_close(db);
        UserDefaults::standard()->setObjectForKey(Value(version), DataBaseModel::kVersionKey.name);
    }
    Value storedKey() { return UserDefaults::standard()->objectForKey(DataBaseModel::kVersionKey.name); }
    int userVersion(sqlite3* db) { return count(db, "PRAGMA user_version"); }
    // Opens the shared instance and checks that the schema reached the current version.
    DataBaseOpeningReport openAndExpect(int startVersion, bool rebuilt) {
        auto report = DataBaseModel::instance()->openingReport();
        EXPECT_EQ(report.startVersion, startVersion);
        EXPECT_TRUE(report.succeeded);
        EXPECT_EQ(report.rebuilt, rebuilt);
        EXPECT_EQ(storedKey(), Value(DataBaseModel::kCurrentVersion));
        return report;
    }

    // Opens the shared instance and hands its foreground connection to `f`.
    template <class F>
    void onForeground(F f) {
        DataBaseModel::executeInDatabase([&](sqlite3* db) { f(db); }, DataBaseModel::kForegroundDatabase);
    }
};

TEST_F(DataBaseSchemaTest, NewFileReachesTheCurrentVersionWithEveryTable) {
    ASSERT_FALSE(Files::exists(path()));
    auto model = DataBaseModel::instance();
    auto report = model->openingReport();
    EXPECT_FALSE(report.fileExisted);
    EXPECT_EQ(-1, report.startVersion);
    EXPECT_TRUE(report.succeeded);
    EXPECT_FALSE(report.rebuilt);
    EXPECT_EQ(storedKey(), Value(DataBaseModel::kCurrentVersion));
    onForeground([&](sqlite3* db) {
        EXPECT_EQ(tables(db), sorted(kAllTables));  // call_log was carried over and dropped
        EXPECT_EQ(DataBaseModel::kCurrentVersion, userVersion(db));
        EXPECT_EQ(columns(db, "calllog"), (std::vector<std::string>{"rowId", "personID", "phoneNumber", "callType",
                                                                    "duration", "callTime", "ifVoip"}));
        EXPECT_EQ(columns(db, "CALLER"),
                  (std::vector<std::string>{"name", "number", "callerType", "verifyType", "markCount", "dateTime",
                                            "cacheLevel", "vipID", "versionTime"}));
        EXPECT_TRUE(sqlite3_get_autocommit(db)) << "no transaction left open";
    });
    EXPECT_NE(model->databaseForSearch(), nullptr);
    EXPECT_NE(model->backgroundDatabase(), nullptr);
}

TEST_F(DataBaseSchemaTest, VersionEightFileIsUpgradedAndKeepsItsRows) {
    makeLegacyFile(8,
                   "INSERT INTO calllog VALUES (1, 7, '13800138000', 1, 30, 1700000000);"
                   "INSERT INTO calllog VALUES (2, -1, '10086', 2, 0, 1700000100);"
                   "INSERT INTO favorite VALUES (1, 7, 'x');");
    openAndExpect(8, false);
    onForeground([&](sqlite3* db) {
        EXPECT_EQ(column(db, "SELECT phoneNumber || ':' || ifVoip FROM calllog ORDER BY rowId"),
                  (std::vector<std::string>{"13800138000:0", "10086:0"}));
        EXPECT_EQ(1, count(db, "SELECT count(*) FROM favorite"));
        EXPECT_EQ(tables(db), sorted(kAllTables));
        EXPECT_EQ(DataBaseModel::kCurrentVersion, userVersion(db));
    });
}

// The version key lost (a reset of user defaults) or stale (the process ended before
// the defaults were written): the file's own version holds, no row is lost.
TEST_F(DataBaseSchemaTest, LostOrStaleVersionKeyKeepsEveryRow) {
    for (std::optional<int> key : {std::optional<int>(), std::optional<int>(0), std::optional<int>(8)}) {
        SCOPED_TRACE(key ? std::to_string(*key) : "removed");
        Files::remove(path());
        DataBaseModel::instance();
        onForeground([&](sqlite3* db) { ASSERT_TRUE(exec(db, "INSERT INTO calllog (phoneNumber) VALUES ('1')")); });
        DataBaseModel::resetSharedInstance();
        UserDefaults::resetAll();  // as a process that ended without writing its defaults
        if (key)
            UserDefaults::standard()->setObjectForKey(Value(*key), DataBaseModel::kVersionKey.name);
        else
            UserDefaults::standard()->removeObjectForKey(DataBaseModel::kVersionKey.name);

        openAndExpect(DataBaseModel::kCurrentVersion, false);
        onForeground([&](sqlite3* db) { EXPECT_EQ(1, count(db, "SELECT count(*) FROM calllog")); });
        DataBaseModel::resetSharedInstance();
    }
}

TEST_F(DataBaseSchemaTest, CurrentVersionRunsNoScript) {
    // A marker table that script 0 would not touch, and user_version as this release left it.
    sqlite3* db = openFile(path());
    ASSERT_TRUE(
        exec(db, "CREATE TABLE marker (x); PRAGMA user_version = " + std::to_string(DataBaseModel::kCurrentVersion)));
    sqlite3_close(db);
    openAndExpect(DataBaseModel::kCurrentVersion, false);
    onForeground([&](sqlite3* db) { EXPECT_EQ(tables(db), std::vector<std::string>{"marker"}); });
}

// A script that fails (here: script 2 meets a CITY table that is already there) is rolled
// back whole; the old file is kept aside at the version it reached, a new file is made and
// the old rows are copied into it.
TEST_F(DataBaseSchemaTest, FailingScriptRollsBackAndTheOldFileIsKeptAside) {
    makeLegacyFile(1,
                   "INSERT INTO calllog VALUES (1, 7, '13800138000', 1, 30, 1700000000);"
                   "CREATE TABLE CITY (cityId TEXT); INSERT INTO CITY VALUES ('010');");
    auto report = openAndExpect(1, true);
    EXPECT_FALSE(report.damaged);
    EXPECT_FALSE(report.retryLater);
    EXPECT_EQ(report.setAsidePath, path() + ".failed-upgrade");
    EXPECT_EQ(2, report.salvagedRows);
    onForeground([&](sqlite3* db) {
        EXPECT_EQ(tables(db), sorted(kAllTables));
        EXPECT_EQ(column(db, "SELECT phoneNumber || ':' || callType || ':' || ifVoip FROM calllog"),
                  std::vector<std::string>{"13800138000:1:0"});
        EXPECT_EQ(column(db, "SELECT cityId FROM CITY"), std::vector<std::string>{"010"});
    });

    sqlite3* old = openFile(report.setAsidePath);
    EXPECT_EQ(column(old, "SELECT phoneNumber FROM calllog"), std::vector<std::string>{"13800138000"});
    EXPECT_EQ(column(old, "SELECT cityId FROM CITY"), std::vector<std::string>{"010"});
    auto oldTables = tables(old);
    EXPECT_EQ(0, std::count(oldTables.begin(), oldTables.end(), "YELLOWLOG")) << "script 2 was rolled back";
    EXPECT_EQ(0, userVersion(old));
    sqlite3_close(old);

    // A second failure does not overwrite the first copy.
    DataBaseModel::resetSharedInstance();
    Files::remove(path());
    makeLegacyFile(1, "CREATE TABLE CITY (cityId TEXT); INSERT INTO CITY VALUES ('021');");
    EXPECT_EQ(DataBaseModel::instance()->openingReport().setAsidePath, path() + ".failed-upgrade-2");
    EXPECT_TRUE(Files::exists(path() + ".failed-upgrade"));
}

// An old file whose version key was lost starts at script 1, which cannot find the
// first call-history table: the file is kept aside, not deleted, and its rows carried over.
TEST_F(DataBaseSchemaTest, OldFileWithoutVersionKeyIsKeptAside) {
    makeLegacyFile(8, "INSERT INTO calllog VALUES (1, 7, '13800138000', 1, 30, 1700000000);");
    UserDefaults::standard()->removeObjectForKey(DataBaseModel::kVersionKey.name);
    auto report = openAndExpect(0, true);
    ASSERT_FALSE(report.setAsidePath.empty());
    sqlite3* old = openFile(report.setAsidePath);
    EXPECT_EQ(1, count(old, "SELECT count(*) FROM calllog"));
    sqlite3_close(old);
    onForeground([&](sqlite3* db) { EXPECT_EQ(1, count(db, "SELECT count(*) FROM calllog")); });
}

// A file without any table (here an empty one) is made from the first script, also when
// the stored version says it is current.
TEST_F(DataBaseSchemaTest, FileWithoutTablesIsMadeFromTheFirstScript) {
    for (std::optional<int> key : {std::optional<int>(), std::optional<int>(10)}) {
        SCOPED_TRACE(key ? std::to_string(*key) : "no key");
        DataBaseModel::resetSharedInstance();
        ASSERT_TRUE(Files::writeFileAtomically(path(), std::string()));
        if (key) UserDefaults::standard()->setObjectForKey(Value(*key), DataBaseModel::kVersionKey.name);
        auto report = openAndExpect(-1, false);
        EXPECT_TRUE(report.fileExisted);
        EXPECT_TRUE(report.setAsidePath.empty());
        EXPECT_FALSE(Files::exists(path() + ".failed-upgrade"));
        onForeground([&](sqlite3* db) { EXPECT_EQ(tables(db), sorted(kAllTables)); });
    }
}

TEST_F(DataBaseSchemaTest, SingleScriptRollsBackEveryStatementOnFailure) {
    auto model = DataBaseModel::instance();
    EXPECT_FALSE(model->executeSingleScriptOnDatabase("CREATE TABLE extra (x); CREATE TABLE favorite (y);", nullptr));
    EXPECT_TRUE(model->executeSingleScriptOnDatabase("CREATE TABLE other (x);", nullptr));
    onForeground([&](sqlite3* db) {
        EXPECT_EQ(0, count(db, "SELECT count(*) FROM sqlite_master WHERE name = 'extra'"));
        EXPECT_EQ(1, count(db, "SELECT count(*) FROM sqlite_master WHERE name = 'other'"));
        EXPECT_TRUE(sqlite3_get_autocommit(db));
    });
}

TEST_F(DataBaseSchemaTest, NoConnectionWhenTheFileCannotBeOpened) {
    // Documents is a plain file, so data.sqlite cannot be made inside it.
    ASSERT_TRUE(Files::writeFileAtomically(Files::join(home_, "Documents"), std::string("x")));
    auto model = DataBaseModel::instance();
    EXPECT_FALSE(model->openingReport().succeeded);
    EXPECT_TRUE(storedKey().isNull());
    EXPECT_EQ(nullptr, model->foregroundDatabase());
    bool ran = false;
    for (int kind = 0; kind <= 3; ++kind) DataBaseModel::executeInDatabase([&](sqlite3*) { ran = true; }, kind);
    EXPECT_FALSE(ran);
}

}  // namespace
