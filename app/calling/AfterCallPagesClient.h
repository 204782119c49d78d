#pragma once
// What the after-call page asks of the application's page registry, which lies above it:
// whether an advertisement's target names a page the application can open. app/shell
// installs the one implementation; the page reads it through
// platform::Client<AfterCallPagesClient>::get().
#include <string>

#include "platform/base/Client.h"

class AfterCallPagesClient {
public:
    static constexpr const char* kClientName = "AfterCallPagesClient";
    virtual ~AfterCallPagesClient() = default;

    virtual bool isRegisteredPage(const std::string& className) = 0;
};
