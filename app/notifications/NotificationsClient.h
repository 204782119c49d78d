#pragma once
// What the notifications and start-up alerts ask of the layers above them: the views they
// show (the put-to-bottom reminder, the roaming notice) and the push actions, which take a converted push when it is opened.
// app/shell installs the one implementation; read through
// platform::Client<NotificationsClient>::get(). Main thread.
#include <memory>

#include "platform/base/Client.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"

namespace platform {
class View;
class ViewController;
}  // namespace platform

class NotificationsClient {
public:
    static constexpr const char* kClientName = "NotificationsClient";
    virtual ~NotificationsClient() = default;

    using Page = std::shared_ptr<platform::ViewController>;
    using View = std::shared_ptr<platform::View>;

    // The reminder to keep the application on the home screen's bottom row, over `frame`.
    virtual View makePutToBottomReminder(const platform::Rect& frame) = 0;
    // The full-screen notice for a phone roaming abroad, over `frame`.
    virtual View makeRoamingNotice(const platform::Rect& frame) = 0;
    // A push that arrived while active and was converted to a local notification, opened:
    // its payload.
    virtual void handleRemoteNotification(const platform::Value& payload) = 0;
};
