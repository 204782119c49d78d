#include "app/callerid/CallerTellStatisticsModel.h"

#include <algorithm>
#include <map>

#include "platform/base/Mutex.h"

namespace {
platform::Mutex g_statisticsMutex;
CallLogCounts& counts() REQUIRES(g_statisticsMutex) {
    static CallLogCounts c;
    return c;
}
}  // namespace

void CallerTellStatisticsModel::setCallLogCounts(CallLogCounts c) {
    platform::MutexLock lock(g_statisticsMutex);
    counts() = std::move(c);
}

std::shared_ptr<CallerTellStatisticsModel> CallerTellStatisticsModel::callerTellStatistics(int type) {
    CallLogCounts source;
    {
        platform::MutexLock lock(g_statisticsMutex);
        source = counts();
    }
    auto model = std::make_shared<CallerTellStatisticsModel>();
    model->totalCount_ = source.unknowCalllogCount ? source.unknowCalllogCount() : 0;
    const auto& list = type == kMarked ? source.queryAllMarkCallogs : source.queryAllRecognitionCallogs;
    CallerIDInfoList calls = list ? list() : CallerIDInfoList{};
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
    std::stable_sort(byType.begin(), byType.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    model->types_ = std::move(byType);
    return model;
}
