#pragma once
// The offline caller-id databases: one SQLite file each, read one row at a time by
// number key.
//   callerid_table(number INTEGER key, name BLOB scrambled UTF-16, tag INTEGER
//                  [, update_type INTEGER in the update database])
//   version_table(version_row TEXT, version TEXT)
// Files are opened read-only and never created: a missing file stays missing and reads
// as empty. A database object is not thread-safe; QueryCallerid serialises its use.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// One row of callerid_table; every field 0 or empty when no row matched.
struct TableItem {
    int32_t tag = 0;
    std::vector<uint8_t> name;
    int32_t updateType = 0;
    int64_t number = 0;
};

// What every database answers.
class DataBaseInteface {
public:
    virtual ~DataBaseInteface() = default;
    virtual std::string getDBFilePath() const = 0;
    virtual int32_t getDBType() const = 0;
    [[nodiscard]] virtual bool connectDataBase() = 0;
    virtual bool isConnectAlive() = 0;
    virtual bool close() = 0;
    virtual bool isClosed() const = 0;
    virtual bool reconnectDatabase() = 0;
    virtual bool isTableExists(const std::string& tableName) = 0;
    virtual TableItem queryCallerid(int64_t key) = 0;
    // The version stored under the key; "" without such a row, nothing for a NULL value.
    [[nodiscard]] virtual std::optional<std::string> queryVersion(const std::string& key) = 0;
};

class BaseDB : public DataBaseInteface {
public:
    // initWithDBFile: sets the path and the names; opens nothing yet.
    explicit BaseDB(std::string dbFile);
    ~BaseDB() override;
    BaseDB(const BaseDB&) = delete;
    BaseDB& operator=(const BaseDB&) = delete;

    std::string getDBFilePath() const override { return dbFile; }
    int32_t getDBType() const override { return dbType; }
    [[nodiscard]] bool connectDataBase() override;
    bool isConnectAlive() override;
    bool close() override;
    bool isClosed() const override { return !isDBOpen; }
    bool reconnectDatabase() override;
    bool isTableExists(const std::string& tableName) override;
    TableItem queryCallerid(int64_t key) override;
    [[nodiscard]] std::optional<std::string> queryVersion(const std::string& key) override;

    bool isDBOpen = false;
    const std::string dbFile;
    const std::string tableName = "callerid_table";
    const std::string colNumber = "number";
    const std::string colTitle = "name";
    const std::string colTag = "tag";
    const std::string versionTableName = "version_table";
    const std::string colRowVersion = "version_row";
    const std::string colVersion = "version";
    int32_t dbType = 0;

protected:
    // Reads the current row of the row statement into an item; false for the base.
    virtual bool convertQueryResult(sqlite3_stmt* row, TableItem& item) const;
    void readNumberNameTag(sqlite3_stmt* row, TableItem& item) const;
    // Column indexes of the row statement, -1 when the table lacks the column.
    int columnNumber_ = -1, columnName_ = -1, columnTag_ = -1, columnUpdateType_ = -1;

private:
    void finalizeStatements();
    sqlite3* database_ = nullptr;
    sqlite3_stmt* rowStatement_ = nullptr;
};

class NationalDB : public BaseDB {
public:
    explicit NationalDB(std::string dbFile) : BaseDB(std::move(dbFile)) { dbType = 1; }

protected:
    bool convertQueryResult(sqlite3_stmt* row, TableItem& item) const override;
};

class NameDB : public BaseDB {
public:
    explicit NameDB(std::string dbFile) : BaseDB(std::move(dbFile)) { dbType = 3; }

protected:
    bool convertQueryResult(sqlite3_stmt* row, TableItem& item) const override;
};

class NameUpdateDB : public NameDB {
public:
    explicit NameUpdateDB(std::string dbFile) : NameDB(std::move(dbFile)) { dbType = 4; }
    const std::string colUpdateType = "update_type";

protected:
    bool convertQueryResult(sqlite3_stmt* row, TableItem& item) const override;
};

class DatabaseFactory {
public:
    // From the file name: "1000_up*.db" 4, "1000*.db" 1, "1100*.db" 3, anything else 0.
    static int32_t getTableType(const std::string& path);
    // An unconnected database of the right class, or null for type 0.
    static std::shared_ptr<BaseDB> newDataBase(const std::string& path);
};
