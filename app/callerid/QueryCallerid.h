#pragma once
// The offline caller-id lookup: brings a number into its lookup form, makes its key,
// asks the update, national and tag databases in that order and turns the row into a
// caller identity. One shared instance per process.
//
// One lock guards the three connections: lookups, closing, replacing and reopening
// all take it, so a lookup during a replacement sees the old file, the new one or
// nothing, never a closed connection.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/callerid/BaseDB.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "platform/base/Mutex.h"

class CallerIDInfoModel;
class CalleridUpdateInfo;
namespace platform {
class Value;
}

// What the databases answered, before it becomes a caller identity.
struct QueryResult {
    std::optional<std::string> name;     // "" for a row without a name; nil for a withdrawal
    std::optional<std::string> tagName;  // the caller-type key of the tag, or nil
    int32_t tagIndex = 0;
};

class QueryCallerid : public std::enable_shared_from_this<QueryCallerid> {
public:
    static std::shared_ptr<QueryCallerid> shareInstance();
    // Forgets the shared instance; the next use makes it again (tests).
    static void resetSharedInstanceForTesting();

    QueryCallerid();

    // The offline identity of a number (as passed, in any form), or null.
    std::shared_ptr<CallerIDInfoModel> getLocalCallerid(const std::string& number);

    // Steps of the lookup.
    static std::optional<std::string> normalizedNumber(const std::optional<std::string>& number);
    static bool checkPhone(const std::string& lookupForm);
    [[nodiscard]] std::optional<QueryResult> queryFromDB(int64_t key);
    static bool checkTableItem(const TableItem& item);
    static QueryResult convertTableItemToQueryResult(const TableItem& item);
    static std::optional<std::string> getTagNameFromTagIndex(int32_t tagIndex);
    static std::string unConfuseName(const std::vector<uint8_t>& data);
    static std::shared_ptr<CallerIDInfoModel> convertResultToCalleridInfoWithNumberWithNormalized(
        const QueryResult& result, const std::string& number, const std::string& lookupForm);
    // Opens the national ("1000") or tag ("1100") database again when it is closed.
    void connectDataBase(const std::string& identifier);

    // The lookup form back from a key.
    static std::string longToString(int64_t key);
    // The "target_version" row of the database named by the identifier ("" when none).
    std::string queryTargetVersion(const std::string& identifier);
    // A version row of the database named by the identifier ("" when none).
    std::string queryVersion(const std::string& identifier, const std::string& versionKey);

    // Closes the database named by the identifier, runs `replaceFile` (which puts the
    // new file in place) and opens the file again, all under the lock. The update
    // database is made when it did not exist yet. Returns what `replaceFile` returned.
    [[nodiscard]] bool replaceDatabase(const std::string& identifier, const std::function<bool()>& replaceFile);

    // The daily update from the caller-id data server. Only on Wi-Fi and when due: at
    // once the first time, then 86,400 s after the last check file that downloaded
    // (kept under CALLERID_CHECK). Downloads run in the background; their results are
    // handled on the main thread.
    void checkUpdate();
    // Reads the downloaded check file and acts on its first two entries.
    void readCheckFile();
    static std::shared_ptr<CalleridUpdateInfo> parseDictionary(const platform::Value& entry);
    // Downloads what differs from the installed versions.
    void checkWhetherNeedDownload(const CalleridUpdateInfo& info);
    // The installed version of "1000", "1000_up" or "1100": nil while the database
    // object does not exist, "" without a version row.
    [[nodiscard]] std::optional<std::string> queryMainVersion(const std::string& identifier);
    void downloadDBFromUrlWithDbid(const std::string& url, const std::string& identifier);
    void downloadAndCreateDBFromUrlWithDbid(const std::string& url, const std::string& identifier);
    // Unpacks the archive into a staging folder, checks that "<identifier>.db" opens
    // read-only as a caller-id database with its version row and swaps it in under the
    // lock. The installed file stays on any failure.
    [[nodiscard]] bool installArchive(const std::string& archive, const std::string& identifier);
    // Where archives are unpacked before they are checked.
    static std::string stagingFolder();
    static constexpr const UserDefaultsKeyDate& kCheckKey = UserDefaultsCatalogue::kCalleridCheck;
    const std::string nationId = "1000";
    const std::string nationUpId = "1000_up";
    const std::string tagId = "1100";

private:
    std::shared_ptr<BaseDB>* slotFor(const std::string& identifier) REQUIRES(mutex_);
    std::string pathFor(const std::string& identifier) const;
    void connectLocked(const std::string& identifier) REQUIRES(mutex_);

    platform::Mutex mutex_;  // guards the three databases and their connections
    std::shared_ptr<BaseDB> nationDB GUARDED_BY(mutex_);
    std::shared_ptr<BaseDB> nationUpDB GUARDED_BY(mutex_);
    std::shared_ptr<BaseDB> tagDB GUARDED_BY(mutex_);
};
