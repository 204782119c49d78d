#pragma once
// Records the reward, profile, feedback and advertisement services fill or read.
#include <cstdint>
#include <string>

#include "app/foundation/history/C2CHistoryInfo.h"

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
    // Whether the complaint page may send the record; set by the page that made it.
    bool shouldUpload = false;
    // Set once the service confirmed the upload.
    bool uploaded = false;
};

// The advertisement of the hang-up page.
struct HangupCommercialModel {
    std::string adId, title, desc, brand, curl, edurl, surl, src, at, reserved, material;
    double w = 0;
    double h = 0;
};
