#pragma once
// What the calling popups ask of the root page above them: the roaming notice's button
// takes the user to the dial tab. app/shell installs the one implementation; read through
// platform::Client<CallPopupsClient>::get(). Main thread.
#include <memory>

#include "platform/base/Client.h"

namespace platform {
class ViewController;
}

class CallPopupsClient {
public:
    static constexpr const char* kClientName = "CallPopupsClient";
    virtual ~CallPopupsClient() = default;

    // Selects the dial tab of the root page, opening the keypad; false when `root` is not
    // the root tab page.
    virtual bool selectDialTab(const std::shared_ptr<platform::ViewController>& root) = 0;
};
