#pragma once
// How often and when the user last called one person; the call history hands these to
// the search engine, which turns them into weights.
#include <cstdint>

class CallCountModel {
public:
    int32_t personID = 0;
    int32_t callCount = 0;
    int32_t callTime = 0;  // seconds since 1970 of the newest call
};
