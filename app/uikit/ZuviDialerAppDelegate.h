#pragma once
// The application's delegate as the rest of the application sees it: the root
// navigation controller (its bar hidden) holding the root pages and every pushed page,
// and whether the start-up load has built the contact data. The launch sequence
// (app/shell) derives from it and fills both.
#include <atomic>
#include <memory>

#include "platform/ui/Application.h"

namespace platform {
class NavigationController;
}
class NotificationScheduler;

// Posted (no sender, no payload) when the application goes to the background.
inline constexpr const char* N_APP_DID_ENTER_BACKGROUND = "N_APP_DID_ENTER_BACKGROUND";
// Posted (no sender, no payload) on every activation, on the main thread.
inline constexpr const char* N_APPLICATION_BECOME_ACTIVE = "N_APPLICATION_BECOME_ACTIVE";
// Posted once per process, from the start-up load thread, after isDataInitialized.
inline constexpr const char* N_INITIAL_DATA_COMPLETED = "N_INITIAL_DATA_COMPLETED";

class ZuviDialerAppDelegate : public platform::ApplicationDelegate {
public:
    std::shared_ptr<platform::NavigationController> activeNavigationController() const { return navigation_; }
    void setActiveNavigationController(std::shared_ptr<platform::NavigationController> n) {
        navigation_ = std::move(n);
    }

    // The shared application's delegate's active navigation controller; never makes one
    // (null without such a delegate).
    static std::shared_ptr<platform::NavigationController> naviController();

    // True once the start-up load has built the contact cache and the dial-pad model.
    // Written by the load thread, read anywhere.
    bool isDataInitialized() const { return dataInitialized_.load(std::memory_order_acquire); }
    void setIsDataInitialized(bool initialized) { dataInitialized_.store(initialized, std::memory_order_release); }

    // The scheduler of in-app and local notifications, made once at launch (the launch
    // also installs it as NotificationScheduler::shared).
    std::shared_ptr<NotificationScheduler> notificationScheduler() const { return notificationScheduler_; }
    void setNotificationScheduler(std::shared_ptr<NotificationScheduler> s) { notificationScheduler_ = std::move(s); }

private:
    std::shared_ptr<platform::NavigationController> navigation_;
    std::shared_ptr<NotificationScheduler> notificationScheduler_;
    std::atomic<bool> dataInitialized_{false};
};
