#pragma once
// The call-history reads the search engine needs. Only the call count of a person is
// here for now; the call history brings the rest of this class.
#include <cstdint>
#include <memory>

class CallCountModel;

class CallLogDBA {
public:
    // The number of calls with the person and the time of the newest one (both 0 when
    // there are none or the database cannot be read).
    static std::shared_ptr<CallCountModel> callCountReturnByPersonID(int32_t personID);
};
