#pragma once
// The one entry through which the rest of the system reads and writes the call history:
// merged lists (one entry per contact or number), the all-calls list with caller
// identities and search weights, adding and deleting with N_CALL_LOG_CHANGED, the single
// pending call record, and the copy from the system call history. Class operations
// only; callable from any thread.
//
// The pending record: a call that starts leaves a copy of its record in one slot
// (replacing an older one, which is never stored); a commit stores it 0.3 s later on the
// background global queue, stamped with the time of the commit. The slot is guarded, and
// the delayed job takes the record out in one step, so a record is stored at most once.
//
// Follow-up work (search weights, caller-identity lookups, person-id repairs) runs on
// the background global queue; nobody waits for it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/calllog/CallLogDBA.h"
#include "app/calllog/CallLogDataModel.h"

class CallLog {
public:
    using Conditions = CallLogDBA::Conditions;
    using GroupKeys = CallLogDBA::GroupKeys;
    using Order = CallLogDBA::Order;

    // ---- lists (empty stands for nil) ----
    static CallLogList calllogsByConditionOrderByCause(const Conditions& conditions, const Order& order);
    static CallLogList calllogsByConditionGroupByCauseOrderByCause(const Conditions& conditions,
                                                                   const GroupKeys& groupKeys, const Order& order);
    // The first row of each contact (person id above 0) or normalised number stands for
    // all of them, with the summed count.
    static CallLogList mergeCallLogs(const CallLogList& rows);
    // Every contact and number, newest first, at most 100 groups, with cached caller
    // identities; starts the weight update and the lookup of unidentified numbers.
    static CallLogList queryAllCalllogs();
    // Person id → the contact's merged entry; empty when no contact was called.
    static std::map<int32_t, std::shared_ptr<CallLogDataModel>> getPersonCallLogList();
    static std::map<std::string, int32_t> allMissedContinue();

    // ---- writing ----
    [[nodiscard]] static bool addCallLog(const std::shared_ptr<CallLogDataModel>& record);
    [[nodiscard]] static bool addCallLogs(const CallLogList& records);
    [[nodiscard]] static bool deleteCalllogByRowId(int32_t rowID);
    // Empties the history; a list of conditions never does.
    [[nodiscard]] static bool deleteAllCalllogs();
    [[nodiscard]] static bool deleteCalllogByConditional(const Conditions& conditions);
    [[nodiscard]] static bool deleteCalllogByConditionalWithoutNotification(const Conditions& conditions);

    // ---- the pending record ----
    static void addPendingCallLog(const std::shared_ptr<CallLogDataModel>& record);
    static void clearPendingCallLog();
    static void commitPendingCallLog();
    // A free call ended after `duration` seconds (a negative one counts as 0; an
    // incoming call without talk time is stored as missed).
    static void commitPendingLogWithCallDur(int32_t duration);
    static void commitPendingCallLogJob();
    // A copy of the pending record, or null. For the call path's checks and for tests.
    static std::shared_ptr<CallLogDataModel> pendingCallLog();

    // Whether the record of the last call has been stored in the own history: NO when a
    // call's record becomes pending, YES once the commit stored it. Atomic: the dial-pad
    // model's isCommitCalllog reads and writes this flag from the main thread.
    static bool isCommitCalllog();
    static void setIsCommitCalllog(bool committed);

    // ---- synchronisation with the system call history ----
    static void syncCalllog();
};
