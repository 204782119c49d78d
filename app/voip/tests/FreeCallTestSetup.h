#pragma once
// Shared by the free-call tests: a logged-in user with free calls on and the account's
// number, the list of edge servers, and edge rounds asked again until one chose an edge
// (a relay that was just started may need a moment to listen).
#include <gtest/gtest.h>

#include <string>

#include "app/voip/EdgeSelector.h"
#include "platform/dispatch/Pump.h"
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
    platform::UserDefaults::standard()->setObjectForKey(Value(servers), VOIP_EDGE_SERVERS);
}

// True once a round chose an edge (status 0 or 1) within `rounds` rounds.
inline bool chooseEdgeWhenAnswered(int rounds = 20) {
    for (int round = 0; round < rounds; ++round) {
        bool told = false;
        int status = 2;
        EdgeSelector::instance().chooseNewEdge([&](int s, const std::string&) {
            told = true;
            status = s;
        });
        if (!platform::pumpUntil([&] { return told; }, platform::Duration(30))) return false;
        if (status != 2) return true;
    }
    return false;
}

}  // namespace freecall_testing
