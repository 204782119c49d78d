#pragma once
// What the call-log and search rows ask of the dial pad above them: its input (the contact
// page opens through its route; the alert queue is RowAlertsClient's). app/shell installs the
// one implementation; the rows read it through platform::Client<CallRowsClient>::get(). Main
// thread.
#include "platform/base/Client.h"

class CallRowsClient {
public:
    static constexpr const char* kClientName = "CallRowsClient";
    virtual ~CallRowsClient() = default;

    // A call placed from a search row empties the dial pad's input.
    virtual void clearDialInput() = 0;
};
