#pragma once
// What every page asks of the application: the root navigation controller (its bar hidden),
// which holds the root pages and every pushed page, and the scheduler of in-app and local
// notifications. app/shell installs the one implementation before the launch
// (platform::Client<AppContext>); tests put in app/uikit/testing/FakeAppContext.h.
#include <memory>

#include "app/foundation/StartupState.h"

namespace platform {
class NavigationController;
}
class NotificationScheduler;

// Posted (no sender, no payload) when the application goes to the background.
inline constexpr const char* N_APP_DID_ENTER_BACKGROUND = "N_APP_DID_ENTER_BACKGROUND";
// Posted (no sender, no payload) on every activation, on the main thread.
inline constexpr const char* N_APPLICATION_BECOME_ACTIVE = "N_APPLICATION_BECOME_ACTIVE";

class AppContext {
public:
    static constexpr const char* kClientName = "AppContext";
    virtual ~AppContext() = default;

    // The root navigation controller; null before the launch has made the window.
    virtual std::shared_ptr<platform::NavigationController> navigationController() = 0;
    // The notification scheduler made at launch; null before it.
    virtual std::shared_ptr<NotificationScheduler> notificationScheduler() = 0;

    // The installed context (stops the process, naming it, when none is installed).
    static AppContext& get();
};
