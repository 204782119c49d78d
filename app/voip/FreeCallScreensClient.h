#pragma once
// What the free-call library asks of the calling screens above it: the pages of a free
// call and the call action path told that a call ended. app/shell installs the one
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

    // The calling screen for a number in a mode of VOIPCall (it starts the call itself; for
    // an incoming call it is a CallStateChangeDelegate).
    virtual std::shared_ptr<platform::ViewController> makeCallScreen(const std::string& number, int mode) = 0;
    // The one-time call-back explanation; its OK opens the calling screen in call-back mode.
    virtual std::shared_ptr<platform::ViewController> makeCallbackWizard(const std::string& number) = 0;
    virtual bool isCallScreen(const platform::ViewController& page) = 0;
    virtual bool isHangupPage(const platform::ViewController& page) = 0;
    // A free call or call-back request ended after so many connected seconds (main thread).
    virtual void callEnded(int durationSeconds) = 0;
};
