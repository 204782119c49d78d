#pragma once
// The call times and count of the calls of one contact or one number, as the clear-calls
// sheet shows them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

class RemoveCallsCommand {
public:
    // Newest call time, oldest call time and the number of calls, counted over every call
    // the store's one rule selects (a person id above 0: its calls; else the calls of the
    // number). Nothing when no call matches or there is nothing to select by.
    static std::optional<std::array<int32_t, 3>> getTheFirstANDLastCallTimeWithPersonIDOrPhoneNumber(
        int32_t personID, const std::optional<std::string>& number);
};
