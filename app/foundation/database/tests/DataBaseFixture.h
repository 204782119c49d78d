/*
 * Resets the shared DataBaseModel around each test and gives tests direct SQLite access to look
 * behind it. The helpers work on a connection they are handed and leave it open, so a handle from
 * openFile is the caller's to close.
 */
#pragma once
// A fresh device folder per test with no shared database open, and small SQLite helpers.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "app/foundation/database/DataBaseModel.h"
#include "platform/foundation/testing/TempDevice.h"

class DataBaseFixture : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        DataBaseModel::resetSharedInstance();
    }
    void TearDown() override {
        // Reverses the order of SetUp, so the shared instance is let go before the base class
        // tears down the device folder.
        DataBaseModel::resetSharedInstance();
        TempDeviceTest::TearDown();
    }

    // A connection of the test's own to a database file.
    static sqlite3* openFile(const std::string& path) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        return db;
    }
    // Runs all statements in the text and stops at the first failure; earlier ones keep their
    // effect unless a transaction is rolled back.
    static bool exec(sqlite3* db, const std::string& sql) {
        return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // The first column of every row of a query, as text ("" for NULL); binds `args`.
    static std::vector<std::string> column(sqlite3* db, const std::string& sql,
                                           const std::vector<std::string>& args = {}) {
        std::vector<std::string> out;
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK)
            << sql << ": " << sqlite3_errmsg(db);
        // SQLite numbers parameters from 1, hence i + 1.
        for (size_t i = 0; i < args.size(); ++i)
            sqlite3_bind_text(st, static_cast<int>(i + 1), args[i].c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) {
            auto text = sqlite3_column_text(st, 0);
            out.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        sqlite3_finalize(st);
        return out;
    }
    // Gives -1 when the query returns no row. The first value must be numeric: std::stoi throws on
    // other text, including the "" that stands for NULL.
    static int count(sqlite3* db, const std::string& sql) {
        auto rows = column(db, sql);
        return rows.empty() ? -1 : std::stoi(rows[0]);
    }
    // Leaves out sqlite_sequence, which SQLite itself creates for AUTOINCREMENT tables.
    static std::vector<std::string> tables(sqlite3* db) {
        return column(db,
                      "SELECT name FROM sqlite_master WHERE type='table' AND name <> 'sqlite_sequence' ORDER BY name");
    }
    static std::vector<std::string> columns(sqlite3* db, const std::string& table) {
        std::vector<std::string> out;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, ("PRAGMA table_info(" + table + ")").c_str(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        sqlite3_finalize(st);
        return out;
    }
};
