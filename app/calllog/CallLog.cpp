/*
 * Reads the call history as merged lists and writes to it, either directly or through one pending
 * call that is stored a little later. Lists come from CallLogDBA, are merged per person or number,
 * and queryAllCalllogs adds caller identities and starts background work. A pending call goes from
 * addPendingCallLog through a commit to commitPendingCallLogJob, which stores it or copies the
 * system history instead. The pending record is shared between threads under its mutex, and
 * successful writes through addCallLogs post N_CALL_LOG_CHANGED.
 */
#include "app/calllog/CallLog.h"

#include <atomic>
#include <unordered_map>

#include "app/calllog/AdvancedSyncCalllog.h"
#include "app/calllog/CallLogUploadCounter.h"
#include "app/callerid/CallerDBA.h"
#include "app/callerid/CallerIDModel.h"
#include "app/foundation/database/AdvancedCalllog.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/search/CallCountModel.h"
#include "app/search/TallisEngine.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

// The call waiting to be stored. Never destroyed: its delayed commit may run on a worker
// while the process exits.
struct Pending {
    platform::Mutex mutex;
    std::shared_ptr<CallLogDataModel> record GUARDED_BY(mutex);
};

Pending& pending() {
    static auto* p = new Pending;
    return *p;
}
std::atomic<bool> gIsCommitCalllog{false};
// One system-history copy at a time.
platform::Mutex gSyncMutex;

std::shared_ptr<platform::Queue> backgroundQueue() {
    return platform::Queue::global(platform::Queue::Priority::Background);
}

void postChanged() { platform::NotificationCenter::defaultCenter().post(N_CALL_LOG_CHANGED); }

}  // namespace

// ---- lists ----

CallLogList CallLog::calllogsByConditionOrderByCause(const Conditions& conditions, const Order& order) {
    return CallLogDBA::calllogsByConditionGroupByCauseOrderByCause(conditions, {}, order);
}

// Joins rows of the same person, or of the same number key when there is no person, and keeps the
// order of first appearance. The first row stands for its group and gets the others' counts: a
// person with rows of 3 and 2 calls comes out as one row with 5. The counts are added to the
// caller's own row objects, so merging the same rows twice would count twice.
CallLogList CallLog::mergeCallLogs(const CallLogList& rows) {
    CallLogList result;
    std::unordered_map<int32_t, std::shared_ptr<CallLogDataModel>> byPerson;
    std::unordered_map<std::string, std::shared_ptr<CallLogDataModel>> byNumber;
    for (const auto& row : rows) {
        if (row->personID > 0) {
            auto [it, added] = byPerson.emplace(row->personID, row);
            if (!added) {
                it->second->callCount += row->callCount;
                continue;
            }
        } else {
            auto [it, added] = byNumber.emplace(CallLogDBA::numberKey(row->number), row);
            if (!added) {
                it->second->callCount += row->callCount;
                continue;
            }
        }
        result.push_back(row);
    }
    return result;
}

CallLogList CallLog::calllogsByConditionGroupByCauseOrderByCause(const Conditions& conditions,
                                                                 const GroupKeys& groupKeys, const Order& order) {
    return mergeCallLogs(CallLogDBA::calllogsByConditionGroupByCauseOrderByCause(conditions, groupKeys, order));
}

namespace {
CallLog::Order newestFirst() {
    // Call time decides first, the call count only between equal times; with the newest row in
    // front, merging keeps the newest.
    return {{DataBaseModel::getKOrderByKeyCallTime(), platform::Value(DataBaseModel::getKOrderByKeyValueDesc())},
            {DataBaseModel::getKOrderByKeyCallCount(), platform::Value(DataBaseModel::getKOrderByKeyValueDesc())}};
}
}  // namespace

CallLogList CallLog::queryAllCalllogs() {
    CallLogList list = calllogsByConditionGroupByCauseOrderByCause(
        {}, {DataBaseModel::getKGroupByKeyPersonId(), DataBaseModel::getKGroupByKeyPhoneNumber()}, newestFirst());
    if (list.empty()) return list;
    // No cache (not a mainland-China SIM): identities are not shown, so none are looked up.
    // Storing them would announce a change the dial page answers by reading this list again,
    // which would look them up again, without end.
    const auto cached = CallerDBA::getAllCacheCallerIDs();
    std::vector<std::string> lookups;
    std::vector<std::shared_ptr<CallCountModel>> counts;
    for (const auto& entry : list) {
        if (entry->personID <= 0) {
            if (!cached) continue;
            const std::string key = CallLogDBA::callerKey(entry->number);
            auto it = cached->find(key);
            if (it != cached->end()) {
                entry->callerID = it->second;
                continue;
            }
            if (!key.empty()) lookups.push_back(key);
        } else {
            counts.push_back(
                CallCountModel::callCountCountLastTime(entry->personID, entry->callCount, entry->callTime));
        }
    }
    // Both jobs run on the background queue with the lists moved into them, so the caller gets its
    // rows without waiting for weights or lookups.
    if (!counts.empty())
        backgroundQueue()->async(
            [counts = std::move(counts)] { TallisEngine::instance()->updateContactsWeights(counts); });
    if (!lookups.empty())
        backgroundQueue()->async([lookups = std::move(lookups)] { CallerIDModel::queryCallerIDs(lookups); });
    return list;
}

std::map<int32_t, std::shared_ptr<CallLogDataModel>> CallLog::getPersonCallLogList() {
    std::map<int32_t, std::shared_ptr<CallLogDataModel>> result;
    const CallLogList list = calllogsByConditionGroupByCauseOrderByCause(
        {{DataBaseModel::getKWhereKeyPersonID(), DataBaseModel::getKWhereOperationLarger(), "0"}},
        {DataBaseModel::getKGroupByKeyPersonId(), DataBaseModel::getKGroupByKeyPhoneNumber()}, newestFirst());
    for (const auto& entry : list)
        if (entry->personID > 0) result.emplace(entry->personID, entry);
    return result;
}

std::map<std::string, int32_t> CallLog::allMissedContinue() { return CallLogDBA::allContinuousMissedCallCount(); }

// ---- writing ----

bool CallLog::addCallLog(const std::shared_ptr<CallLogDataModel>& record) {
    if (!record) return false;
    return addCallLogs({record});
}

bool CallLog::addCallLogs(const CallLogList& records) {
    // Nothing to store counts as failure and is not announced; the system-history copy relies on
    // this to tell whether anything new arrived.
    if (records.empty()) return false;
    const bool stored = CallLogDBA::insertCallLogs(records);
    if (stored) postChanged();
    return stored;
}

bool CallLog::deleteCalllogByRowId(int32_t rowID) { return CallLogDBA::deleteCalllogByRowId(rowID); }

bool CallLog::deleteAllCalllogs() { return CallLogDBA::deleteAllCalllogs(); }

bool CallLog::deleteCalllogByConditional(const Conditions& conditions) {
    return CallLogDBA::deleteCalllogByConditional(conditions);
}

bool CallLog::deleteCalllogByConditionalWithoutNotification(const Conditions& conditions) {
    return CallLogDBA::deleteCalllogByConditionalWithoutNotification(conditions);
}

// ---- the pending record ----

void CallLog::addPendingCallLog(const std::shared_ptr<CallLogDataModel>& record) {
    // The flag falls before the new call is set, so it does not report the previous call as this
    // one's.
    setIsCommitCalllog(false);
    Pending& p = pending();
    platform::MutexLock lock(p.mutex);
    // A copy is kept, so later changes to the caller's record do not reach the pending one; null
    // empties the slot.
    p.record = record ? record->copy() : nullptr;
}

void CallLog::clearPendingCallLog() {
    Pending& p = pending();
    platform::MutexLock lock(p.mutex);
    p.record.reset();
}

std::shared_ptr<CallLogDataModel> CallLog::pendingCallLog() {
    Pending& p = pending();
    platform::MutexLock lock(p.mutex);
    return p.record ? std::make_shared<CallLogDataModel>(*p.record) : nullptr;
}

void CallLog::commitPendingCallLog() {
    {
        Pending& p = pending();
        platform::MutexLock lock(p.mutex);
        if (!p.record) return;
    }
    // The job takes whatever is pending when it runs, so of two commits close together the first
    // job takes the call and the second finds nothing.
    backgroundQueue()->after(std::chrono::milliseconds(300), [] { commitPendingCallLogJob(); });
}

void CallLog::commitPendingLogWithCallDur(int32_t duration) {
    {
        Pending& p = pending();
        platform::MutexLock lock(p.mutex);
        if (!p.record) return;
        // A negative duration counts as 0, and an incoming call of 0 seconds becomes missed:
        // incoming with -1 ends as missed with 0, while outgoing with 0 stays outgoing.
        const int32_t d = duration < 0 ? 0 : duration;
        if (p.record->callType == CallLogDataModel::kIncoming && d == 0) p.record->callType = CallLogDataModel::kMissed;
        p.record->duration = d;
        p.record->ifVoip = true;
    }
    // The braces above have released the mutex, which commitPendingCallLog locks again.
    commitPendingCallLog();
}

void CallLog::commitPendingCallLogJob() {
    std::shared_ptr<CallLogDataModel> record;
    {
        Pending& p = pending();
        platform::MutexLock lock(p.mutex);
        // Taken out of the slot under the mutex and stored after it is released, so the database
        // work holds up no other user of the slot and a second job cannot store the same call.
        record = std::move(p.record);
        p.record.reset();
    }
    if (!record) return;
    // With access to the system call database the record is dropped and the copy from there takes
    // its place; the flag and the upload counter are then left alone.
    if (AdvancedCalllog::isAccessCallDB()) {
        syncCalllog();
        return;
    }
    // The time is set when the job runs, replacing whatever time the record carried.
    record->callTime = static_cast<int32_t>(platform::Clock::now());
    // Only a stored call is counted for the upload and marks the call as stored.
    if (!addCallLog(record)) return;
    setIsCommitCalllog(true);
    CallLogUploadCounter::increment();
}

bool CallLog::isCommitCalllog() { return gIsCommitCalllog.load(); }

void CallLog::setIsCommitCalllog(bool committed) { gIsCommitCalllog.store(committed); }

void CallLog::syncCalllog() {
    // A second caller waits here and then starts from the ROWID the first one left behind, so rows
    // already copied are not read again.
    platform::MutexLock lock(gSyncMutex);
    if (AdvancedCalllog::isAccessCallDB() &&
        AdvancedSyncCalllog::copySystemCalllogToZVDialer(AdvancedCalllog::getZVDialerDBPath()))
        postChanged();
}
