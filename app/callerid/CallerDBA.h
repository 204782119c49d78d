#pragma once
// The caller cache: table CALLER of data.sqlite, which keeps cloud answers, offline
// identifications and marks so that a number is not looked up again while its answer
// is fresh. Class operations only; the table is the state. Reads run on the search
// connection, writes on the background connection; callable from any thread.
//
// Rows are keyed by number as the lookup flow stores it (CallerIDModel::cacheKey).
// Fresh: levels 1-3 for 15 days, level 0 for 1 day, level 5 for 30 days, level 4
// always. Levels above 3 are marks; writes of other levels never replace a level-4 row.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "app/callerid/CallerIDInfoModel.h"

inline constexpr const char* N_DID_CALLERIDS_CHANGED = "N_DID_CALLERIDS_CHANGED";

class CallerDBA {
public:
    using CallerMap = std::unordered_map<std::string, std::shared_ptr<CallerIDInfoModel>>;

    // Every fresh row by number; nothing without a mainland-China SIM.
    [[nodiscard]] static std::optional<CallerMap> getAllCacheCallerIDs();
    // The fresh row of exactly that number, or null (always null without a
    // mainland-China SIM).
    static std::shared_ptr<CallerIDInfoModel> queryCacheCallerIdByNumber(const std::string& number);
    // Every mark (level above 3), fresh or not, with any SIM.
    static CallerMap getAllCacheMarks();

    // Stores the records in one transaction; a failure rolls the whole batch back and
    // posts nothing. With `notify`, posts N_DID_CALLERIDS_CHANGED on this thread after
    // a successful write. Returns whether the batch was written.
    [[nodiscard]] static bool addCallersNotify(const CallerIDInfoList& callers, bool notify);
    [[nodiscard]] static bool addCallers(const CallerIDInfoList& callers) { return addCallersNotify(callers, true); }
    // Looks the unidentified numbers (levels 0 and 1, fresh or stale) up offline again
    // and stores what is found.
    static void updateCacheAfterCityDown();
    static void deleteAllCache();
    // Removes the number's mark (level 4) and posts N_DID_CALLERIDS_CHANGED.
    static void deleteMarkedCallerForNumber(const std::string& number);
};
