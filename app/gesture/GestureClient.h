#pragma once
// What the gesture layer and its bar ask of the dial pad above them: running a gesture's
// action on the dial pad, and whether the dial pad's result list is empty. app/shell installs the one
// implementation; callers read it through platform::Client<GestureClient>::get(). Main thread.
#include <string>

#include "platform/base/Client.h"

class GestureClient {
public:
    static constexpr const char* kClientName = "GestureClient";
    virtual ~GestureClient() = default;

    virtual void runGestureAction(const std::string& gestureName) = 0;
    virtual bool isResultListEmpty() = 0;
};
