#pragma once
// What the local-services web pages ask of the call path above them: placing a call.
// app/shell installs the one implementation; read through
// platform::Client<WebCallsClient>::get(). Main thread.
#include <string>

#include "platform/base/Client.h"

class WebCallsClient {
public:
    static constexpr const char* kClientName = "WebCallsClient";
    virtual ~WebCallsClient() = default;

    // Places a call to the number with the call source ("YellowPage" from the local-services
    // pages): the call controller's logCallFromSource: then makeCall:.
    virtual void placeCall(const std::string& number, const std::string& source) = 0;
};
