#pragma once
// Every statement on the calllog table of data.sqlite. Class operations only; the table
// is the state. Each operation runs synchronously on one of the database's connections
// and returns what it read to the calling thread: lists, missed-call runs and the
// typed-number search on the search connection; inserts, deletes, counts and the
// unknown-number lists on the foreground connection; the person-id repair on the
// background connection, off the caller's thread.
//
// Values never enter the statement text unchecked: they are bound, or written only after
// validation (plain numbers; numbers reduced to '+', letters and digits). Inserts and
// repairs are prepared statements inside one transaction, rolled back on failure.
//
// A grouped row carries the count of its group and the fields of the group's newest call
// (max(callTime)), whatever order the rows were stored in.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/calllog/CallLogDataModel.h"
#include "app/foundation/LabelDataModel.h"
#include "app/foundation/database/WhereDataModel.h"

class CallerIDInfoModel;
class DialResultModel;

inline constexpr const char* N_CALL_LOG_CHANGED = "N_CALL_LOG_CHANGED";

// A statement and the values for its placeholders, in order (text or integer).
struct CallLogStatement {
    struct Argument {
        std::optional<std::string> text;
        int64_t integer = 0;
        bool operator==(const Argument&) const = default;
    };
    std::string text;
    std::vector<Argument> arguments;
    // False when a condition could not be built (an operator outside the vocabulary, a
    // value that is not an integer where one is needed): nothing is run.
    bool valid = true;
};

// What a clearing of one contact's or one number's calls would touch.
struct CallLogSelectionSummary {
    int32_t count = 0;
    int32_t newestTime = 0;
    int32_t oldestTime = 0;
};

class CallLogDBA {
public:
    using Conditions = std::vector<WhereDataModel>;
    using GroupKeys = std::vector<std::string>;
    using Order = std::vector<LabelDataModel>;
    using CallerMap = std::unordered_map<std::string, std::shared_ptr<CallerIDInfoModel>>;

    // ---- lists ----
    // Grouped when a group key is accepted, else plain; at most 100 rows with an order.
    // Rows whose stored person id is stale come back repaired and are rewritten in the
    // background. Empty when nothing matches or the statement fails.
    static CallLogList calllogsByConditionGroupByCauseOrderByCause(const Conditions& conditions,
                                                                   const GroupKeys& groupKeys, const Order& order);
    // The statement the list query runs.
    static CallLogStatement listStatement(const Conditions& conditions, const GroupKeys& groupKeys, const Order& order);
    // Newest first; −1 for every row, 0 for none. No contact names, no repair.
    static CallLogList queryRecentlyCallLogsWithCount(int32_t count);
    // Calls whose call time lies between the two times (s since 1970, both included),
    // newest first. No contact names, no repair.
    static CallLogList querycallogsStartEndTime(int64_t startTime, int64_t endTime);
    // Normalised number → missed calls since the newest answered or placed call with it.
    // Numbers are keyed by PhoneNumber::getNormalizedNumber, the form the lists read with.
    static std::map<std::string, int32_t> allContinuousMissedCallCount();

    // ---- writes ----
    // Pairs of stored number (labelKey) and new person id (labelValue, a number): one
    // transaction on the background connection; a failure rolls back and is dropped.
    static void updateCallLog(const std::vector<LabelDataModel>& pairs);
    // Stores the records in one transaction, after giving each the person id that now
    // owns its number (the records are changed in place). False for an empty list or
    // when any insert fails (then nothing is stored).
    [[nodiscard]] static bool insertCallLogs(const CallLogList& records);

    // ---- deletes: true, and N_CALL_LOG_CHANGED on this thread, only when the statement
    // ran to completion ----
    [[nodiscard]] static bool deleteCalllogByRowId(int32_t rowID);
    // Every call: the only way to empty the history.
    [[nodiscard]] static bool deleteAllCalllogs(bool notify = true);
    // Refused (false, the reason in `error`) unless every condition has a known key,
    // operator and value, and there is at least one.
    [[nodiscard]] static bool deleteCalllogByConditional(const Conditions& conditions, std::string* error = nullptr);
    [[nodiscard]] static bool deleteCalllogByConditionalWithoutNotification(const Conditions& conditions,
                                                                            std::string* error = nullptr);
    // The delete statement of the conditions; not valid (with the reason) for no
    // condition or one that is not understood.
    static CallLogStatement deleteStatement(const Conditions& conditions, std::string* error = nullptr);

    // ---- the calls of one contact or one number: one selection for counting and
    // deleting. A person id above 0 selects that person's calls; otherwise the calls
    // stored without a contact (person id −1) whose number normalises like the given one.
    // Nothing for a person id of 0 or less with an empty number. ----
    static std::optional<CallLogSelectionSummary> summaryOfCallsWithPersonIDOrPhoneNumber(
        int32_t personID, const std::optional<std::string>& number);
    [[nodiscard]] static bool deleteCallsWithPersonIDOrPhoneNumber(int32_t personID,
                                                                   const std::optional<std::string>& number,
                                                                   bool notify = true);
    // Only the selected calls made at exactly that call time.
    [[nodiscard]] static bool deleteCallsWithPersonIDOrPhoneNumberAtCallTime(int32_t personID,
                                                                             const std::optional<std::string>& number,
                                                                             int32_t callTime, bool notify = true);
    // One entry of a call-log list: the selected calls that the list's conditions also
    // select. A list entry joins the day groups of its contact or number, so all of them
    // go; calls of other filters stay.
    [[nodiscard]] static bool deleteCallsOfListEntry(int32_t personID, const std::optional<std::string>& number,
                                                     const Conditions& filter, bool notify = true);
    // Only the selected calls of the number that are stored without a contact (person id −1).
    [[nodiscard]] static bool deleteCallsOfNumberWithoutContact(const std::optional<std::string>& number,
                                                                bool notify = true);
    // The selected calls themselves, every one of them, newest first (call time, then row
    // id); withoutContactOnly keeps only those stored without a contact (person id −1).
    // Numbers as stored; no contact names.
    static CallLogList callsWithPersonIDOrPhoneNumber(int32_t personID, const std::optional<std::string>& number,
                                                      bool withoutContactOnly = false);

    // ---- counts and searches ----
    // Unknown numbers that begin with (one character) or contain the typed digits, newest
    // first, one hit per normalised number; null when the text reduces to nothing.
    static std::optional<std::vector<std::shared_ptr<DialResultModel>>> searchCalllog(const std::string& text);

    // The key under which the caller-identity cache holds a number: CallerIDModel's
    // cacheKey of its normalised form. Every reader of the cache in the call history
    // uses it, and the lookups it starts store under it.
    static std::string callerKey(const std::optional<std::string>& number);
    // The key under which calls of one number are merged and missed runs are counted.
    static std::string numberKey(const std::optional<std::string>& number);
};
