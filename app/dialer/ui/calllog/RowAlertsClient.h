#pragma once
// What the call-log and search rows ask of the notification manager above them: an alert of
// its queue. app/shell installs the one implementation; the rows read it through
// platform::Client<RowAlertsClient>::get(). Main thread.
#include "platform/base/Client.h"

class RowAlertsClient {
public:
    static constexpr const char* kClientName = "RowAlertsClient";
    virtual ~RowAlertsClient() = default;

    // A row action asks for an alert of the notification manager (0: the bottom reminder).
    virtual void addAlertType(int type) = 0;
};
