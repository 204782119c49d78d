#pragma once
// The one way to ask who is behind a number outside the contacts: the cache table, then
// the offline databases, then the cloud. Class operations only.
//
// Every record this flow stores carries the number in one key form (cacheKey), the
// form the call history keeps, so that a number identified by any source is a cache
// hit for the next lookup and is found by the call-history lists.
//
// Cloud queries and completion-block lookups run on a small pool of serial queues.
// N_DID_CALLERIDS_CHANGED is posted by the cache writes (on the writer's thread);
// N_DID_QUERY_CALLERIDS_CALLBACK on the main thread, its object the cloud answer list
// (a const CallerIDInfoList*) or null after offline hits of the batch lookup.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/callerid/CallerIDInfoModel.h"

inline constexpr const char* N_DID_QUERY_CALLERIDS_CALLBACK = "N_DID_QUERY_CALLERIDS_CALLBACK";

class CallerIDModel {
public:
    using CallBackBlock = std::function<void(const std::shared_ptr<CallerIDInfoModel>&)>;

    // The form in which the cache keeps a number: unchanged when it begins "+", else
    // its normalised form.
    static std::string cacheKey(const std::string& number);
    // The cache key of a number as the call history stores it: its normalised form, so
    // that a number written with or without its country prefix or separators finds the
    // same identity.
    static std::string callHistoryKey(const std::optional<std::string>& number);

    // Cache, then offline; when both miss and `needQueryFromRemote` is set, a cloud
    // query starts in the background and announces its answer later. Null on a miss.
    static std::shared_ptr<CallerIDInfoModel> queryCallerIDByNumberNeedQueryFromRemote(const std::string& number,
                                                                                       bool needQueryFromRemote);
    static std::shared_ptr<CallerIDInfoModel> queryCallerIDByNumber(const std::string& number) {
        return queryCallerIDByNumberNeedQueryFromRemote(number, true);
    }
    static std::shared_ptr<CallerIDInfoModel> queryCallerIDByNumberWithOutNotification(const std::string& number) {
        return queryCallerIDByNumberNeedQueryFromRemote(number, false);
    }
    // Returns at once; the block runs later on the main thread, once, and only when a
    // useful identification was found.
    static void queryCallerIDWithNumberCallBackBlock(const std::string& number, CallBackBlock block);
    // Batch lookup for lists (blocks for the offline lookups): offline for every
    // number, then one cloud query for the rest.
    static void queryCallerIDs(const std::vector<std::string>& numbers);
    // Starts a cloud query for the numbers when there is a network and a mainland-China SIM.
    static void willQueryCallerIDsFromService(const std::vector<std::string>& numbers);

    // Steps of the flow.
    static void doQueryCallerIDsFromService(const std::vector<std::string>& numbers);
    static void didQueryCallerIDsFromService(const CallerIDInfoList& answer);
    static void queryCallerIDInBackgroundThread(const std::string& number, const CallBackBlock& block);
    static void didQueryCallerIDs(const std::shared_ptr<CallerIDInfoModel>& callerID, const CallBackBlock& block);
};
