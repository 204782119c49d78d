/*
 * Answers the call-log filters and decorates their entries. A factory turns the filter number into
 * a query object; the type filters and the unknown-number filter share one grouped, newest-first
 * query, while the all-calls filter takes a ready list and may add missed-run counts.
 */
#include "app/calllog/ZVQueryCallogDefault.h"

#include <string>
#include <vector>

#include "app/calllog/CallLog.h"
#include "app/callerid/CallerDBA.h"
#include "app/callerid/CallerIDModel.h"
#include "app/foundation/database/AdvancedCalllog.h"
#include "app/foundation/database/DataBaseModel.h"
#include "platform/dispatch/Queue.h"

namespace {

CallLogList filtered(const WhereDataModel& condition) {
    // Dividing the call time by 86400, the seconds in a day, puts 86399 in day 0 and 86400 in day
    // 1.
    CallLogList list = CallLog::calllogsByConditionGroupByCauseOrderByCause(
        {condition},
        {DataBaseModel::getKGroupByKeyPersonId(), DataBaseModel::getKGroupByKeyPhoneNumber(),
         DataBaseModel::getKGroupByKeyCallTime() + "/" + std::to_string(86400)},
        {{DataBaseModel::getKOrderByKeyCallTime(), platform::Value(DataBaseModel::getKOrderByKeyValueDesc())}});
    ZVQueryCallogDefault::configureCallerIdWithCallLogDataModels(list);
    return list;
}

}  // namespace

std::shared_ptr<ZVQueryCallogDefault> ZVQueryCallogDefault::createQueryCalllogObject(int32_t filterType) {
    switch (filterType) {
    case 0: return std::make_shared<ZVQueyCallLogAll>();
    case 1: return std::make_shared<ZVQueryCallLogMissed>();
    case 2: return std::make_shared<ZVQueryCallLogUnknown>();
    case 3: return std::make_shared<ZVQueryCallLogOutgoing>();
    case 4: return std::make_shared<ZVQueryCallLogIncoming>();
    default: return nullptr;
    }
}

CallLogList ZVQueryCallogDefault::queryFilterCalllog(int32_t callType) {
    return filtered(
        {DataBaseModel::getKWhereKeyCallType(), DataBaseModel::getKWhereOperationEqual(), std::to_string(callType)});
}

void ZVQueryCallogDefault::configureCallerIdWithCallLogDataModels(const CallLogList& list) {
    if (list.empty()) return;
    // No cache (not a mainland-China SIM): nothing to show, so nothing is looked up (see
    // CallLog::queryAllCalllogs).
    const auto cached = CallerDBA::getAllCacheCallerIDs();
    if (!cached) return;
    std::vector<std::string> lookups;
    for (const auto& entry : list) {
        // The cache must be searched with the same key its entries are stored under; the number as
        // stored may be written differently and miss.
        const std::string key = CallLogDBA::callerKey(entry->number);
        auto it = cached->find(key);
        if (it != cached->end()) {
            entry->callerID = it->second;
            continue;
        }
        if (!key.empty()) lookups.push_back(key);
    }
    // The task owns the moved keys, so it can outlive this call. Its results come too late for the
    // list being returned, whose unmatched entries stay without an identity.
    if (!lookups.empty())
        platform::Queue::global(platform::Queue::Priority::Background)->async([lookups = std::move(lookups)] {
            CallerIDModel::queryCallerIDs(lookups);
        });
}

CallLogList ZVQueyCallLogAll::queryCallog() {
    CallLogList list = CallLog::queryAllCalllogs();
    // The missed runs need a further query, so it is made only when there are entries to mark and
    // the setting asks for it.
    if (list.empty() || !AdvancedCalllog::isShowLogsType()) return list;
    const auto runs = CallLog::allMissedContinue();
    for (const auto& entry : list) {
        // Runs are keyed by normalised number, so entries whose numbers normalise alike receive
        // the same count.
        auto it = runs.find(CallLogDBA::numberKey(entry->number));
        if (it != runs.end() && it->second > 0) entry->missedCount = it->second;
    }
    return list;
}

CallLogList ZVQueryCallLogUnknown::queryCallog() {
    // Calls stored without a contact carry person id −1, so the bound of 0 picks them out.
    return filtered({DataBaseModel::getKWhereKeyPersonID(), DataBaseModel::getKWhereOperationSmall(), "0"});
}
