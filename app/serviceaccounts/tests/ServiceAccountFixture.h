/*
 * Tests derive from this fixture to get a ready environment before each body runs and to query
 * what the code under test left in the database. The settings, the server addresses and the
 * DataBaseModel instance are process-wide, so SetUp and TearDown both reset the database object
 * around each test. The static helpers build inputs with recognisable values, and the SELECT
 * helpers turn the stored result into plain strings for comparison.
 */
#pragma once
// A device folder with a fresh data.sqlite, the service hosts answered by a loopback HTTPS
// server (both service-account servers are "https://localhost"), the fake clock, and
// builders of accounts and messages. User A is the free-call account "13800000001".
#include <sqlite3.h>

#include <string>
#include <vector>

#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/net/tests/LoopbackServiceHost.h"
#include "app/serviceaccounts/PublicNumberMessage.h"
#include "app/serviceaccounts/PublicNumberModel.h"
#include "platform/foundation/testing/TempDevice.h"

class ServiceAccountTest : public TempDeviceTest {
protected:
    static constexpr const char* kUserA = "13800000001";
    static constexpr const char* kUserB = "13900000002";
    static constexpr double kNow = 1'420'070'400;  // 2015-01-01 00:00 UTC

    // The base set-up runs first, so the database object is dropped only once the new device
    // folder is in place. A failed host start ends SetUp there, and GoogleTest then skips the test
    // body but still runs TearDown.
    void SetUp() override {
        TempDeviceTest::SetUp();
        DataBaseModel::resetSharedInstance();
        ASSERT_TRUE(host.start(kNow));
        AppConfiguration::setLocalServicesServerBase("https://localhost");
        AppConfiguration::setOpenPlatformServerBase("https://localhost");
        useUser(kUserA);
    }
    void TearDown() override {
        host.stop();
        AppConfiguration::resetToDefaults();
        DataBaseModel::resetSharedInstance();
        TempDeviceTest::TearDown();
    }

    // An empty name removes the key instead of storing an empty string, so readers see no account
    // at all. A test may call this midway to switch users.
    static void useUser(const std::string& name) {
        if (name.empty())
            UserDefaultsManager::removeObjectForKey("VOIP_REGISTER_ACCOUNT_NAME");
        else
            UserDefaultsManager::setObjectForKey(platform::Value(name), "VOIP_REGISTER_ACCOUNT_NAME");
    }

    // Empty name and icon mean "derive them from the id": account("7") is named "name 7". An
    // account with a truly empty name therefore can't be built here.
    static PublicNumberModel account(const std::string& id, int available = 1, const std::string& name = "",
                                     const std::string& icon = "") {
        return PublicNumberModel::initWithPhoneSendIdNameDataMenusErrorUrlIconLogoCompNameDescAndAvailible(
            "", id, name.empty() ? "name " + id : name, "", "[]", "", icon.empty() ? "https://img.test/" + id : icon,
            "", "", "", available);
    }
    // The description is a small JSON object around the id: message("m1", ...) carries
    // {"value":"desc m1"}. The id goes in unescaped, so it must not contain quotes or backslashes.
    static PublicNumberMessage message(const std::string& id, const std::string& sendId, int64_t time,
                                       const std::string& user = kUserA) {
        return PublicNumberMessage::
            initWithMsgIdUserPhoneTypeNotifyTypeTitleDescriptionNotificationRemarkKeynotesSendIdCreateTimeStatusSourceUrl(
                id, user, "text", "", "title " + id, R"({"value":"desc )" + id + R"("})", "", "", "", sendId, time, 1,
                "", "");
    }

    // The rows of one SELECT, each a line of its columns joined by "|" (NULL as "∅").
    static std::vector<std::string> rows(const std::string& sql) {
        std::vector<std::string> out;
        DataBaseModel::executeInDatabase(
            [&](sqlite3* db) {
                sqlite3_stmt* s = nullptr;
                // A statement that fails to prepare yields one "error: ..." row, so a mistyped
                // query shows up in the comparison. SQLite leaves the statement null then, so
                // there is nothing to finalize.
                if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
                    out.push_back(std::string("error: ") + sqlite3_errmsg(db));
                    return;
                }
                while (sqlite3_step(s) == SQLITE_ROW) {
                    std::string line;
                    for (int i = 0; i < sqlite3_column_count(s); ++i) {
                        if (i) line += "|";
                        const auto* text = sqlite3_column_text(s, i);
                        // NULL and empty text stay distinguishable: SELECT 1, NULL, '' gives
                        // "1|∅|".
                        line += text ? reinterpret_cast<const char*>(text) : "∅";
                    }
                    out.push_back(line);
                }
                sqlite3_finalize(s);
            },
            DataBaseModel::kSearchDatabase);
        return out;
    }
    // No rows and a first row holding one empty text both come back as "", so use rows() where
    // that difference matters.
    static std::string one(const std::string& sql) {
        auto r = rows(sql);
        return r.empty() ? "" : r[0];
    }

    LoopbackServiceHost host;
};
