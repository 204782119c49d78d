#pragma once
// What the free-call library asks of the call action path above it: told that a call ended
// (the calling screens' pages it opens and recognises through their routes). app/shell installs the one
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

    // A free call or call-back request ended after so many connected seconds (main thread).
    virtual void callEnded(int durationSeconds) = 0;
};
