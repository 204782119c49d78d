#pragma once
// What the first-launch guide asks of the layers above it: the free-call login check and
// the privacy page. app/shell installs the one implementation; read through
// platform::Client<FirstLaunchGuideClient>::get(). Main thread.
#include <string>

#include "platform/base/Client.h"

class FirstLaunchGuideClient {
public:
    static constexpr const char* kClientName = "FirstLaunchGuideClient";
    virtual ~FirstLaunchGuideClient() = default;

    // Starts the free-call login check with that origin.
    virtual void startLogin(const std::string& origin) = 0;
    // Opens a web page (address, header title) over the guide.
    virtual void openWebPage(const std::string& url, const std::string& title) = 0;
};
