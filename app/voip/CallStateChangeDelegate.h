#pragma once
// What the calling screen hears of a free call, on the main thread (notifyEdgeNotStable
// comes on the SIP queue).
#include <map>
#include <optional>
#include <string>

class CallStateChangeDelegate {
public:
    virtual ~CallStateChangeDelegate() = default;
    virtual void onSwitchingToC2P() = 0;
    virtual void onRinging() = 0;
    virtual void onConnected() = 0;
    // The service's bonus information (type, balance, promotion, ...), or none.
    virtual void onCallStateInfo(const std::optional<std::map<std::string, std::string>>& info) = 0;
    virtual void onDisconected() = 0;
    virtual void onCallErrorWithCode(int code) = 0;
    virtual void onCallModeSet(const std::string& mode) = 0;
    virtual void notifyEdgeNotStable() = 0;
};
