#pragma once
// Records the reward, profile, feedback and advertisement services fill or read.
#include <cstdint>
#include <string>

// One bonus event of the reward history.
struct C2CHistoryInfo {
    std::string eventName;
    int32_t bonus = 0;
    int32_t bonusType = 0;  // 1 data traffic in MB, otherwise talk time in seconds
    int32_t datetime = 0;   // seconds since 1970
    bool pop = false;       // announce the event
    std::string msg;
    bool operator==(const C2CHistoryInfo&) const = default;
};

// The outcome of a task-bonus claim.
struct TaskBonusResultInfo {
    bool finish = false;
    bool todayFinish = false;
    bool qulification = false;
};

// The user's profile.
struct PersonInfo {
    std::string photoUrl;
    int32_t photoType = 0;
    int32_t gender = 0;
};

// The complaint about one free call.
struct VoipFeedbackInfo {
    int32_t reasonId = 0;
    std::string callerNumber;
    std::string calleeNumber;
    int64_t startTime = 0;
    std::string netType;
    int32_t callType = 0;
    int32_t duration = 0;
};

// The advertisement of the hang-up page.
struct HangupCommercialModel {
    std::string adId, title, desc, brand, curl, edurl, surl, src, at, reserved, material;
    double w = 0;
    double h = 0;
};
