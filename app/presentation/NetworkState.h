#pragma once
// The network as the presentation library sees it; neither flag set means no network.
class NetworkState {
public:
    NetworkState(bool wifi, bool mobile) : wifiConnected(wifi), mobileConnected(mobile) {}
    static NetworkState initWithWifiConnectedAndMobileConnected(bool wifi, bool mobile) { return {wifi, mobile}; }

    bool wifiConnected = false;
    bool mobileConnected = false;
};
