/*
 * Joins the recent numbers outside the contacts with either the cached identities or the cached
 * marks, then tallies the matches by caller type. Both lists go through one helper that asks a
 * lookup for each distinct number key, so they differ only in that lookup. The total comes from a
 * separate count call and not from the walked list.
 */
#include "app/callerid/CallerTellStatisticsModel.h"

#include <algorithm>
#include <set>

#include "app/callerid/CallerDBA.h"
#include "app/callerid/CallerIDModel.h"
#include "app/foundation/database/CallCounts.h"

namespace {

// One identity a number of the newest numbers outside the contacts, where `found` has one.
template <typename Find>
CallerIDInfoList identitiesOfUnknownNumbers(Find found) {
    CallerIDInfoList result;
    std::set<std::string> seen;
    for (const auto& call : CallCounts::recentNumbersOutsideContacts()) {
        const std::string key = CallerIDModel::callHistoryKey(call.number);
        // Numbers written differently but with the same key count once, at the place of the first.
        if (!seen.insert(key).second) continue;
        if (auto identity = found(key)) result.push_back(std::move(identity));
    }
    return result;
}

}  // namespace

CallerIDInfoList CallerTellStatisticsModel::recognisedCalls() {
    const auto cached = CallerDBA::getAllCacheCallerIDs();
    if (!cached) return {};
    return identitiesOfUnknownNumbers([&](const std::string& key) -> std::shared_ptr<CallerIDInfoModel> {
        auto it = cached->find(key);
        // A cache entry may be null, so the pointer is tested before its members are read. Level 3
        // still passes, level 4 does not.
        if (it == cached->end() || !it->second || !it->second->isCallerIdUseful() || it->second->callerIDCacheLevel > 3)
            return nullptr;
        return it->second;
    });
}

CallerIDInfoList CallerTellStatisticsModel::markedCalls() {
    const auto marks = CallerDBA::getAllCacheMarks();
    return identitiesOfUnknownNumbers([&](const std::string& key) -> std::shared_ptr<CallerIDInfoModel> {
        auto it = marks.find(key);
        return it == marks.end() ? nullptr : it->second;
    });
}

std::shared_ptr<CallerTellStatisticsModel> CallerTellStatisticsModel::callerTellStatistics(int type) {
    auto model = std::make_shared<CallerTellStatisticsModel>();
    model->totalCount_ = CallCounts::numbersOutsideContacts();
    // Any type other than kMarked gives the recognised calls.
    const CallerIDInfoList calls = type == kMarked ? markedCalls() : recognisedCalls();
    model->count_ = static_cast<int>(calls.size());
    std::vector<std::pair<std::string, int>> byType;  // in order of first appearance
    for (const auto& call : calls) {
        const std::string key = call ? CallerIDInfoModel::knownCallerTypeOrEmpty(call->callerType) : "";
        auto it = std::find_if(byType.begin(), byType.end(), [&](const auto& e) { return e.first == key; });
        if (it == byType.end())
            byType.emplace_back(key, 1);
        else
            ++it->second;
    }
    // The sort has to be stable so that equal counts keep their order of first appearance: fraud
    // 2, crank 3, agent 2 becomes crank 3, fraud 2, agent 2.
    std::stable_sort(byType.begin(), byType.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    model->types_ = std::move(byType);
    return model;
}
