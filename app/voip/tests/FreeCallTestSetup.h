#pragma once
// Shared by the free-call tests: a logged-in user with free calls on and the account's
// number (the relay login is the built-in one), and the list of edge servers.
#include <gtest/gtest.h>

#include <string>

#include "app/voip/EdgeSelector.h"
#include "app/voip/PJSIPManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"

namespace freecall_testing {

inline void setFreeCallUser(const std::string& number = "+8613800005678") {
    auto d = platform::UserDefaults::standard();
    d->setObjectForKey(platform::Value(true), "ZUVI_USER_HAS_LOGIN");
    d->setObjectForKey(platform::Value(true), "IS_VOIP_ON");
    d->setObjectForKey(platform::Value(number), "VOIP_REGISTER_ACCOUNT_NAME");
}

inline void setEdgeServer(const std::string& host, int port) {
    using platform::Value;
    Value::Array servers{
        Value(Value::Dictionary{{"address", Value(host)}, {"port", Value(port)}, {"group", Value(1)}})};
    platform::UserDefaults::standard()->setObjectForKey(Value(servers), VOIP_EDGE_SERVERS.name);
}

}  // namespace freecall_testing
