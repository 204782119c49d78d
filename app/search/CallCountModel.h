#pragma once
// How often and when the user last called one person; the call history hands these to
// the search engine, which turns them into weights.
#include <cstdint>
#include <memory>

class CallCountModel {
public:
    static std::shared_ptr<CallCountModel> callCountCountLastTime(int32_t personID, int32_t count, int32_t lastTime) {
        auto model = std::make_shared<CallCountModel>();
        model->personID = personID;
        model->callCount = count;
        model->callTime = lastTime;
        return model;
    }

    int32_t personID = 0;
    int32_t callCount = 0;
    int32_t callTime = 0;  // seconds since 1970 of the newest call
};
