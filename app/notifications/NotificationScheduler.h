#pragma once
// Queues in-app notifications: those for the background become local notifications at
// the next background entry; those for the foreground are performed one per foreground
// entry, the most urgent first. Made once at launch and installed as the process's
// scheduler (`shared`), which the launch's delegate also hands out. Main thread; queueing
// is safe from any thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Mutex.h"
#include "platform/foundation/Value.h"
#include "platform/ui/LocalNotification.h"

namespace platform {
class Application;
}

class ZVNotification;

class NotificationScheduler {
public:
    using List = std::vector<std::shared_ptr<ZVNotification>>;
    // The alert action that marks a push converted to a local notification; its user
    // information is the push payload.
    static constexpr const char* kRemoteAction = "remote";

    // The process's scheduler: the installed one, or one made on first use.
    static std::shared_ptr<NotificationScheduler> shared();
    static void setShared(std::shared_ptr<NotificationScheduler> scheduler);

    void scheduleBackgroundNotification(const std::shared_ptr<ZVNotification>& notification);
    void scheduleForegroundNotification(const std::shared_ptr<ZVNotification>& notification);
    // Performed at once with the shared application.
    void scheduleImmediateNotification(const std::shared_ptr<ZVNotification>& notification);
    // Drops the queued notifications whose once-only key is `key` (nothing for no key).
    static void removeDuplicateItems(List& list, const std::optional<std::string>& key);

    // Background entry: each queued background notification becomes a local notification
    // due one second later (a push that arrived while active is the delegate's to hand over).
    void notifyBackgroundNotificationBy(platform::Application& app);
    // After the start-up load and at each foreground entry: the launch's local
    // notification if one is pending, otherwise the most urgent foreground notification.
    void notifyForegroundNotificationBy(platform::Application& app);
    // A local notification reaching the application (fired while active, opened by the
    // user, or the one that launched it). A converted push goes to the push actions
    // (PushActionsClient); otherwise the carried notification is restored, performed and
    // the local notification cancelled. One without the archive entry is ignored.
    void handleLocalNotification(platform::Application& app, const platform::LocalNotification& notification);

    std::optional<platform::LocalNotification> pendingNotification() const;
    void setPendingNotification(std::optional<platform::LocalNotification> notification);

    List backgroundNotifications() const;
    List foregroundNotifications() const;

private:
    void enqueue(List& list, const std::shared_ptr<ZVNotification>& notification) REQUIRES(mutex_);

    mutable platform::Mutex mutex_;
    List backgroundNotifications_ GUARDED_BY(mutex_);
    List forgroundNotifications_ GUARDED_BY(mutex_);
    std::optional<platform::LocalNotification> pendingNotification_ GUARDED_BY(mutex_);
};
