#pragma once
// Counts of identified or marked calls from numbers outside the contacts, by caller
// type, read from the call history's counts and the caller-identity cache.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/callerid/CallerIDInfoModel.h"

class CallerTellStatisticsModel {
public:
    static constexpr int kRecognised = 0;
    static constexpr int kMarked = 1;

    // type 0: identified calls; 1: marked calls.
    static std::shared_ptr<CallerTellStatisticsModel> callerTellStatistics(int type);

    // Of the newest 300 numbers outside the contacts, one identity a number: those the
    // cache identifies usefully at level 3 or better, or those it holds a mark for.
    static CallerIDInfoList recognisedCalls();
    static CallerIDInfoList markedCalls();

    int totalCount() const { return totalCount_; }
    int count() const { return count_; }
    // Caller type to number of calls, largest count first.
    const std::vector<std::pair<std::string, int>>& types() const { return types_; }

private:
    int totalCount_ = 0;
    int count_ = 0;
    std::vector<std::pair<std::string, int>> types_;
};
