#pragma once
// The network as the usage library sees it, towards its server.
class UsageNetworkUtil {
public:
    enum Status : int { NotReachable = 0, WiFi = 1, Mobile = 2 };
    // Asked afresh at every call.
    static int netStatus();
};
