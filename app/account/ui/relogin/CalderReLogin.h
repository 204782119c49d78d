#pragma once
// The re-login flow, which CalderFeatureExecutor::reLogin runs in the application: records
// why the session ended, then on the main thread asks a logged-in user to log in again and
// logs the user out locally while the prompt shows.
// OK pops the free-call settings or login page and opens the login check; Cancel pops
// the free-call settings page.
#include <functional>
#include <string>

#include "platform/foundation/Value.h"

class CalderReLogin {
public:
    using Recorder = std::function<void(const std::string& path, const platform::Value::Dictionary& values)>;

    // Returns at once; the prompt follows on the main queue.
    static void run(const Recorder& recorder);
    static void run();

    // The "path_logout" values: where the last exchange went (scheme, host and path) and
    // its status; the answer body and the token are never recorded.
    static platform::Value::Dictionary logoutRecord();
};
