#pragma once
// What the host application supplies to the library: channels, a setting
// store and an event handler. The library never owns these objects.
#include <string>

namespace calder {

class IRequest;
class IResponse;

// Events the library raises through IEventHandler::handle.
namespace FeatureEvent {
enum : int {
    ActivateNew = 0,          // a session is needed and no cookie is stored
    ActivateRenew = 1,        // the server asks for activation while a cookie is stored
    CookieUpdated = 2,        // a new session cookie was stored
    Relogin = 7,              // the account session is no longer valid
    ReloginThenActivate = 8,  // the session of a signed request is no longer valid
};
}

// Results of IChannel::send.
namespace ChannelResult {
enum : int { Done = 0, Failed = 1, Retry = 2, FailedForGood = 3 };
}

// Network states answered by IChannelManager::networkState.
namespace NetworkState {
enum : int { Unknown = 0, None = 1, Mobile = 2, Wifi = 3 };
}

class IChannel {
public:
    virtual ~IChannel() = default;
    // Sends the marshalled request synchronously and fills the response.
    // 0 done (the response holds data), 1 failed, 2 failed and may be retried,
    // 3 failed for good.
    virtual int send(IRequest& request, IResponse& response) = 0;
};

class IChannelManager {
public:
    virtual ~IChannelManager() = default;
    // The channel of a channel type (0 to 5), or null for other values.
    virtual IChannel* channel(int type) = 0;
    // 0 unknown, 1 no network, 2 mobile data, 3 Wi-Fi.
    virtual int networkState() = 0;
};

class ISetting {
public:
    virtual ~ISetting() = default;
    virtual void set(const std::string& key, const std::string& value) = 0;
    // The stored value, or empty text when there is none.
    virtual std::string get(const std::string& key) = 0;
};

class IEventHandler {
public:
    virtual ~IEventHandler() = default;
    // Asks the host to act on a library event; says whether it did.
    virtual bool handle(int event) = 0;
};

}  // namespace calder
