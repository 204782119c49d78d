#pragma once
// Answers the library's session events: an activation for 0 and 1, the re-login flow
// for 7, both for 8; nothing for any other event.
#include <functional>

#include "calder/HostInterfaces.h"

class CalderEventHandler : public calder::IEventHandler {
public:
    using Activate = std::function<bool(int type)>;
    using ReLogin = std::function<void()>;

    // The executor's activateWithType and reLogin.
    CalderEventHandler();
    CalderEventHandler(Activate activate, ReLogin reLogin);

    bool handle(int event) override;

private:
    Activate activate_;
    ReLogin reLogin_;
};
