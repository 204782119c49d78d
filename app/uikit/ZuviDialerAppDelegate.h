#pragma once
// The application delegate's base: it holds the root navigation controller (its bar hidden)
// with the root pages and every pushed page, and the notification scheduler. The launch
// sequence (app/shell) derives from it and fills both; pages reach them through AppContext.
#include <memory>

#include "app/uikit/AppContext.h"
#include "platform/ui/Application.h"

class ZuviDialerAppDelegate : public platform::ApplicationDelegate {
public:
    std::shared_ptr<platform::NavigationController> activeNavigationController() const { return navigation_; }
    void setActiveNavigationController(std::shared_ptr<platform::NavigationController> n) {
        navigation_ = std::move(n);
    }

    // The scheduler of in-app and local notifications, made once at launch (the launch
    // also installs it as NotificationScheduler::shared).
    std::shared_ptr<NotificationScheduler> notificationScheduler() const { return notificationScheduler_; }
    void setNotificationScheduler(std::shared_ptr<NotificationScheduler> s) { notificationScheduler_ = std::move(s); }

private:
    std::shared_ptr<platform::NavigationController> navigation_;
    std::shared_ptr<NotificationScheduler> notificationScheduler_;
};
