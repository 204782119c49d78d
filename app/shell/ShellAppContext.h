#pragma once
// The application context as the launch fills it: the delegate's root navigation controller
// and notification scheduler. Installed once by ShellClients.
#include "app/uikit/AppContext.h"

class ShellAppContext final : public AppContext {
public:
    std::shared_ptr<platform::NavigationController> navigationController() override;
    std::shared_ptr<NotificationScheduler> notificationScheduler() override;
};
