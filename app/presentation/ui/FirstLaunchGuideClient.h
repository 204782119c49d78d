#pragma once
// What the first-launch guide asks of the layers above it: the free-call login check (its
// privacy page opens through the navigator). app/shell installs the one implementation; read through
// platform::Client<FirstLaunchGuideClient>::get(). Main thread.
#include <string>

#include "platform/base/Client.h"

class FirstLaunchGuideClient {
public:
    static constexpr const char* kClientName = "FirstLaunchGuideClient";
    virtual ~FirstLaunchGuideClient() = default;

    // Starts the free-call login check with that origin.
    virtual void startLogin(const std::string& origin) = 0;
};
