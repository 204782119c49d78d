#pragma once
// A notification the application hands to the system to show at a time, and what a
// launch can carry. Plain records.
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {

struct LocalNotification {
    double fireDate = 0;  // wall time, seconds since 1970
    std::string alertBody;
    std::string alertAction;
    std::string soundName;
    int applicationIconBadgeNumber = 0;
    Value userInfo;
    bool operator==(const LocalNotification&) const = default;
};

// What the system tells the application at launch.
struct LaunchOptions {
    // The local notification whose tap launched the application.
    std::optional<LocalNotification> localNotification;
    // The push payload whose tap launched the application.
    std::optional<Value> remoteNotification;
    // A URL that launched the application.
    std::optional<std::string> url;
};

// A remote-control event (headphone buttons, lock-screen controls).
struct RemoteControlEvent {
    static constexpr int kTypeRemoteControl = 2;
    static constexpr int kSubtypeTogglePlayPause = 103;
    int type = kTypeRemoteControl;
    int subtype = 0;
};

// A window that takes remote-control events when it is the key window.
class RemoteControlReceiver {
public:
    virtual ~RemoteControlReceiver() = default;
    virtual void remoteControlReceivedWithEvent(const RemoteControlEvent& event) = 0;
};

}  // namespace platform
