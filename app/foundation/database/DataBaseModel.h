#pragma once
// The application's main database, data.sqlite in the documents folder.
//
// Three long-lived connections, each confined to a serial queue of its own, plus a
// private connection per call:
//   kind 0  a connection opened for the one call, on the caller's thread
//   kind 1  the search connection, on the search queue
//   kind 2  the foreground connection, on the foreground queue (schema scripts run here)
//   kind 3  the background connection, on the background queue
// DataBaseModel::executeInDatabase(block, kind) runs the block synchronously with that
// connection; a call made from code already on the kind's queue runs inline. Calling
// another kind from inside a block waits on that kind's queue, so nest kinds in one
// order only.
//
// The first use opens the file, checks it, and brings its schema up to the current
// version (see DataBaseModelSchema.cpp); openingReport() tells what happened. A block is
// not run when its connection could not be opened.
//
// The clause builders give the WHERE, GROUP BY and ORDER BY texts of the call-history
// queries. Values that could change the statement (LIKE values, non-numeric values) are
// not written into the text: they become '?' placeholders whose values are in
// SqlClause::arguments, to be bound in order. Operators and sort directions are taken
// only from the vocabulary below.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Mutex.h"
#include "app/foundation/UserDefaultsCatalogue.h"

#include "app/foundation/LabelDataModel.h"
#include "app/foundation/database/WhereDataModel.h"

struct sqlite3;
struct sqlite3_stmt;

// SQL text with the values for its '?' placeholders, in order.
struct SqlClause {
    std::string text;
    std::vector<std::string> arguments;
    // False when a condition used an operator outside the vocabulary; the text then
    // matches no row, so a query finds nothing and a deletion removes nothing.
    bool valid = true;

    // Binds the arguments as text to the placeholders from `first` on. Returns the next
    // free placeholder index, or -1 when binding failed.
    int bind(sqlite3_stmt* statement, int first = 1) const;
};

// What the opening of data.sqlite did.
struct DataBaseOpeningReport {
    bool fileExisted = false;
    int startVersion = -1;   // the version the scripts started from
    int version = -1;        // the version the file is at now (-1 when none could be read)
    bool succeeded = false;  // the schema is at the current version (or a newer one)
    bool writable = false;   // the file was opened for writing
    // A temporary failure (full disk, read-only file, busy, I/O, cannot open): the file
    // is kept where it is, at the version it reached, and upgraded at the next start.
    bool retryLater = false;
    bool newerVersion = false;  // made by a newer release: opened as it is, no script run
    bool damaged = false;       // the file failed SQLite's check and was made anew
    bool rebuilt = false;       // the file was made anew (damaged, or a script failed on it)
    std::string setAsidePath;   // where that old file was kept, when it held data
    int salvagedRows = 0;       // rows read back from the old file into the new one
    std::string error;          // what went wrong, for the log
};

class DataBaseModel {
public:
    using Callback = std::function<void(sqlite3*)>;

    static constexpr int kPrivateDatabase = 0;
    static constexpr int kSearchDatabase = 1;
    static constexpr int kForegroundDatabase = 2;
    static constexpr int kBackgroundDatabase = 3;

    static constexpr int kCurrentVersion = 12;
    static constexpr const UserDefaultsKeyInt& kVersionKey = UserDefaultsCatalogue::kSqlDatabaseVersionKey;
    static constexpr const char* kFileName = "data.sqlite";

    // The shared instance, made on first use from any thread. Making it opens the file
    // and runs the schema scripts; other threads wait until it is complete.
    static std::shared_ptr<DataBaseModel> instance();
    // Closes and forgets the shared instance, so that the next use opens the file of
    // the current device folder again. For tests; nothing may be using the database.
    static void resetSharedInstance();

    static void executeInDatabase(const Callback& block, int kind);

    // Opens data.sqlite into the slot with a 10 s busy timeout. On failure the slot is
    // left empty and false is returned.
    [[nodiscard]] static bool openDatabase(sqlite3** slot);
    static void closeDatabase(sqlite3* database);
    // Documents folder joined with "data.sqlite".
    static std::string databasePath();

    sqlite3* databaseForSearch() const;
    void setDatabaseForSearch(sqlite3* database);
    sqlite3* foregroundDatabase() const;
    void setForegroundDatabase(sqlite3* database);
    sqlite3* backgroundDatabase() const;
    void setBackgroundDatabase(sqlite3* database);

    DataBaseOpeningReport openingReport() const;

    // Schema: the upgrade scripts, indexed by version (0 to kCurrentVersion).
    static const std::vector<std::string>& sqlScripts();
    // Runs the scripts after `version` in order (all of them for a negative version);
    // false at the first that fails.
    [[nodiscard]] bool executeScriptOnDatabaseForOriginalVersion(sqlite3* database, int version);
    // Runs one script on the foreground connection (the connection argument is not
    // used) inside a transaction of its own, rolled back when a statement fails. With
    // a version, the file's user_version is set to it in the same transaction.
    [[nodiscard]] bool executeSingleScriptOnDatabase(const std::string& script, sqlite3* database,
                                                     std::optional<int> version = std::nullopt);

    // Query-clause vocabulary.
    static std::string getKGroupByKeyPersonId() { return "personID"; }
    static std::string getKGroupByKeyPhoneNumber() { return "phoneNumber"; }
    static std::string getKGroupByKeyCallTime() { return "callTime"; }
    static std::string getKOrderByKeyCallTime() { return "callTime"; }
    static std::string getKOrderByKeyCallCount() { return "CallCount"; }
    static std::string getKOrderByKeyValueDesc() { return "desc"; }
    static std::string getKOrderByKeyValueAsc() { return "asc"; }
    static std::string getKWhereKeyCallTime() { return "callTime"; }
    static std::string getKWhereKeyPhoneNumber() { return "phoneNumber"; }
    static std::string getKWhereKeyPersonID() { return "PersonID"; }
    static std::string getKWhereKeyCallType() { return "callType"; }
    static std::string getKWhereKeyRowID() { return "rowId"; }
    static std::string getKWhereSameDay() { return "(callTime/86400)"; }
    static std::string getKWhereOperationLike() { return "like"; }
    static std::string getKWhereOperationLargerThen() { return ">="; }
    static std::string getKWhereOperationLarger() { return ">"; }
    static std::string getKWhereOperationEqual() { return "="; }
    static std::string getKWhereOperationSmall() { return "<"; }
    static std::string getKWhereOperationSmallThen() { return "<="; }

    // Clause builders.
    static SqlClause getWhereCauseDeleteFlag(const std::vector<WhereDataModel>& conditions, bool deleteFlag);
    static std::string getGroupByCause(const std::vector<std::string>& keys);
    static std::string getOrderByCause(const std::vector<LabelDataModel>& items);
    static SqlClause switchOperStringCompareValueWithKey(const std::string& oper,
                                                         const std::optional<std::string>& value,
                                                         const std::string& key);
    static SqlClause switchOperStringWithKey(const std::string& oper, const std::string& key);
    static bool isExistsWhereKey(const std::string& key);
    static bool isExistsGroupByKey(const std::string& key);
    static bool isExistsOrderByKey(const std::string& key);
    static bool isKnownOperator(const std::string& oper);
    // False for the text columns "phoneNumber", "phoneLabel" and "personName".
    static bool getKWhereKeyType(const std::string& key);
    // The number reduced for matching in SQL: a leading '+' and the ASCII letters and digits.
    static std::string getFormatNumber(const std::optional<std::string>& number);

    ~DataBaseModel();
    DataBaseModel(const DataBaseModel&) = delete;
    DataBaseModel& operator=(const DataBaseModel&) = delete;

private:
    DataBaseModel();
    void initSqliteDataBase();
    // Runs one script in its own transaction; SQLite's result code, the message in `error`.
    int runScript(const std::string& script, std::optional<int> version, std::string* error);
    // Runs the scripts after `version`; SQLITE_OK, or the code of the first that failed.
    int runScripts(int version, std::string* error);
    // Moves the file (and any journal beside it) aside, or removes it when it holds no
    // row, and makes a new one, into which the rows that can still be read are copied.
    void setAsideAndRebuild(DataBaseOpeningReport& report);
    sqlite3* connection(int kind) const;

    mutable platform::Mutex mutex_;
    sqlite3* databaseForSearch_ GUARDED_BY(mutex_) = nullptr;
    sqlite3* foregroundDatabase_ GUARDED_BY(mutex_) = nullptr;
    sqlite3* backgroundDatabase_ GUARDED_BY(mutex_) = nullptr;
    DataBaseOpeningReport report_ GUARDED_BY(mutex_);
};
