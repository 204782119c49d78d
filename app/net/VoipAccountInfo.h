#pragma once
// The user's free-call account as the server last reported it. Numbers are the low 32
// bits of the server's values; times are seconds.
#include <cstdint>
#include <string>

struct VoipAccountInfo {
    int32_t timeStamp = 0;  // when the record was made (device clock, s since 1970)
    int32_t balance = 0;    // free-call time left, s
    int32_t bonusToday = 0;
    int32_t deadLine = 0;
    std::string accountName;
    std::string userType;
    std::string invitationCode;
    int32_t invitationUsedCount = 0;
    std::string invitationReceived;  // never filled
    std::string qualification;       // "passed": the account may make free calls
    int32_t queueNumber = 0;
    int32_t shareTime = 0;
    int32_t temporaryTime = 0;  // the month's temporary time, s
    int32_t registerTime = 0;   // account age in days, 1 on the day of registration

    bool operator==(const VoipAccountInfo&) const = default;
};
