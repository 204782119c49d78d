#pragma once
// One bonus event of the account's history: a gain or a spending of data traffic or free-call
// time that the server booked.
#include <cstdint>
#include <string>

struct C2CHistoryInfo {
    std::string eventName;
    int32_t bonus = 0;      // MB for type 1, seconds for type 2; negative for a spending
    int32_t bonusType = 0;  // 1 data traffic, 2 free-call time
    int64_t datetime = 0;   // seconds since 1970
    bool pop = false;       // the server asked for a notice of the event
    std::string msg;        // the notice's text; not stored, so events read back have none
    bool operator==(const C2CHistoryInfo&) const = default;
};
