#pragma once
// What the free-call library asks of the calling screens above it: whether a page is the
// after-call page, and the call action path told that a call ended. app/shell installs the one
// implementation; the library reads it through platform::Client<FreeCallScreensClient>::get().
// Pages are made and asked on the main thread.
#include <memory>
#include <string>

#include "platform/base/Client.h"

namespace platform {
class ViewController;
}

class FreeCallScreensClient {
public:
    static constexpr const char* kClientName = "FreeCallScreensClient";
    virtual ~FreeCallScreensClient() = default;

    virtual bool isHangupPage(const platform::ViewController& page) = 0;
    // A free call or call-back request ended after so many connected seconds (main thread).
    virtual void callEnded(int durationSeconds) = 0;
};
