#pragma once
// What the call-log and search rows ask of the layers around them: the notification
// manager's alert queue and the dial pad's input (the contact page opens through its route). app/shell
// installs the one implementation; the rows read it through
// platform::Client<CallRowsClient>::get(). Main thread.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/Client.h"

class CallRowsClient {
public:
    static constexpr const char* kClientName = "CallRowsClient";
    virtual ~CallRowsClient() = default;

    // A row action asks for an alert of the notification manager (0: the bottom reminder).
    virtual void addAlertType(int type) = 0;
    // A call placed from a search row empties the dial pad's input.
    virtual void clearDialInput() = 0;
};
