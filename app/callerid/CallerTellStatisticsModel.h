#pragma once
// Counts of identified or marked calls from numbers outside the contacts, by caller
// type. The call history supplies the calls through CallLogCounts, which the call-log
// layer installs; until then there are no calls.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/callerid/CallerIDInfoModel.h"

// What the call history answers: the number of calls from numbers outside the
// contacts, and the identification of each call of the two lists.
struct CallLogCounts {
    std::function<int()> unknowCalllogCount;
    std::function<CallerIDInfoList()> queryAllRecognitionCallogs;
    std::function<CallerIDInfoList()> queryAllMarkCallogs;
};

class CallerTellStatisticsModel {
public:
    static constexpr int kRecognised = 0;
    static constexpr int kMarked = 1;

    // type 0: identified calls; 1: marked calls.
    static std::shared_ptr<CallerTellStatisticsModel> callerTellStatistics(int type);
    static void setCallLogCounts(CallLogCounts counts);

    int totalCount() const { return totalCount_; }
    int count() const { return count_; }
    // Caller type to number of calls, largest count first.
    const std::vector<std::pair<std::string, int>>& types() const { return types_; }

private:
    int totalCount_ = 0;
    int count_ = 0;
    std::vector<std::pair<std::string, int>> types_;
};
