#pragma once
// What the notification scheduler asks of the push handling above it: the actions of a push
// that arrived while active and was converted to a local notification, when it is opened.
// app/shell installs the one implementation; read through
// platform::Client<PushActionsClient>::get(). Main thread.
#include "platform/base/Client.h"
#include "platform/foundation/Value.h"

class PushActionsClient {
public:
    static constexpr const char* kClientName = "PushActionsClient";
    virtual ~PushActionsClient() = default;

    // The opened push's payload.
    virtual void handleRemoteNotification(const platform::Value& payload) = 0;
};
