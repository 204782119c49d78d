#pragma once
// One call: a row of the calllog table, an entry of a call-log list (a group of calls
// and its count), the pending record of a call in progress, and the dial target that
// every dial action hands to the call path.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CallerIDInfoModel;
class CloudCallLogItem;

class CallLogDataModel {
public:
    enum CallType : int32_t { kOutgoing = 0, kIncoming = 1, kMissed = 2 };

    // personID −1, everything else at its default.
    CallLogDataModel() = default;
    // The number in display grouping, empty label and name, the given type and duration;
    // with loadExtraInfo and a person id above 0, the contact's full name from the cache
    // (nothing when the person is not cached).
    static std::shared_ptr<CallLogDataModel> initWithPersonIdPhoneNumberCallTypeDurationLoadExtraInfo(
        int32_t personID, const std::optional<std::string>& number, int32_t callType, int32_t duration,
        bool loadExtraInfo);
    static std::shared_ptr<CallLogDataModel> initWithPersonIdPhoneNumberLoadExtraInfo(
        int32_t personID, const std::optional<std::string>& number, bool loadExtraInfo);

    // The pending-record copy: duration, caller identity and missed count left at their
    // defaults, ifVoip and mainShopID kept.
    std::shared_ptr<CallLogDataModel> copy() const;
    // The copying-protocol copy: duration, caller identity and missed count kept, ifVoip
    // NO and mainShopID 0.
    std::shared_ptr<CallLogDataModel> copyWithZone() const;
    // The upload form.
    std::shared_ptr<CloudCallLogItem> cloudCallLogItem() const;
    // "incoming" for 1 and 2, "outgoing" for anything else.
    static std::string callTypeString(int32_t callType);

    bool ifVoip = false;
    int32_t rowID = 0;
    std::optional<std::string> city;
    int32_t personID = -1;
    std::optional<std::string> number;
    std::optional<std::string> phoneLabel;
    std::optional<std::string> name;
    int32_t callTime = 0;
    int32_t callCount = 0;
    int32_t callType = kOutgoing;
    int32_t duration = 0;
    std::shared_ptr<CallerIDInfoModel> callerID;  // held, not copied
    int32_t missedCount = 0;
    uint64_t shopID = 0;
    uint64_t mainShopID = 0;
};

using CallLogList = std::vector<std::shared_ptr<CallLogDataModel>>;
