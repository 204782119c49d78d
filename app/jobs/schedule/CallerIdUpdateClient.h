#pragma once
// What the caller-identification update task asks of the caller-identification library above
// it: the offline lookup's update check. app/shell installs the one implementation; read
// through platform::Client<CallerIdUpdateClient>::get(). Off the main thread.
#include "platform/base/Client.h"

class CallerIdUpdateClient {
public:
    static constexpr const char* kClientName = "CallerIdUpdateClient";
    virtual ~CallerIdUpdateClient() = default;

    virtual void checkCallerIdUpdate() = 0;
};
