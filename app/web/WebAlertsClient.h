#pragma once
// What the local-services web pages ask of the start-up alert manager above them: a queued
// alert. app/shell installs the one implementation; read through
// platform::Client<WebAlertsClient>::get(). Main thread.
#include "platform/base/Client.h"

class WebAlertsClient {
public:
    static constexpr const char* kClientName = "WebAlertsClient";
    virtual ~WebAlertsClient() = default;

    // Shows a queued start-up alert when one waits and the root page is on top.
    virtual void checkShowAlert() = 0;
};
