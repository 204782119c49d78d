#pragma once
// The upload form of one call, read field by field by the call-log upload.
#include <cstdint>
#include <optional>
#include <string>

class CloudCallLogItem {
public:
    bool isContact = false;
    std::optional<std::string> otherPhone;
    std::optional<std::string> type;  // "incoming" or "outgoing"
    int32_t date = 0;                 // seconds since 1970
    int32_t duration = 0;             // talk time, seconds
    int32_t ringTime = 0;             // seconds, −1 when not known
};
