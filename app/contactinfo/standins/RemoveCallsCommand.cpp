/*
 * Repacks the call log's summary by position: index 0 the newest time, 1 the oldest, 2 the count.
 * Callers must keep to that order.
 */
#include "app/contactinfo/standins/RemoveCallsCommand.h"

#include "app/calllog/CallLogDBA.h"

std::optional<std::array<int32_t, 3>> RemoveCallsCommand::getTheFirstANDLastCallTimeWithPersonIDOrPhoneNumber(
    int32_t personID, const std::optional<std::string>& number) {
    auto summary = CallLogDBA::summaryOfCallsWithPersonIDOrPhoneNumber(personID, number);
    if (!summary) return std::nullopt;
    return std::array<int32_t, 3>{summary->newestTime, summary->oldestTime, summary->count};
}
