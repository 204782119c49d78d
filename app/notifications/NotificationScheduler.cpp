/*
 * Holds two notification queues and one pending local notification, all behind one mutex. The
 * schedule methods fill the queues, replacing entries with the same key; the notify methods take
 * work out under the lock and act on it after releasing it. Background entries are handed to the
 * system together, while the foreground call performs one item at a time. handleLocalNotification
 * is the way back in, turning a delivered local notification into an action.
 */
#include "app/notifications/NotificationScheduler.h"

#include <algorithm>

#include "app/notifications/PushActionsClient.h"
#include "app/notifications/ZVNotification.h"
#include "platform/ui/Application.h"

namespace {

platform::Mutex gSchedulerMutex;
std::shared_ptr<NotificationScheduler> gShared GUARDED_BY(gSchedulerMutex);

}  // namespace

std::shared_ptr<NotificationScheduler> NotificationScheduler::shared() {
    platform::MutexLock lock(gSchedulerMutex);
    if (!gShared) gShared = std::make_shared<NotificationScheduler>();
    return gShared;
}

void NotificationScheduler::setShared(std::shared_ptr<NotificationScheduler> scheduler) {
    platform::MutexLock lock(gSchedulerMutex);
    // Installing null makes the next shared() call create a fresh scheduler. Code still holding
    // the old pointer keeps the old queues.
    gShared = std::move(scheduler);
}

void NotificationScheduler::removeDuplicateItems(List& list, const std::optional<std::string>& key) {
    if (!key || key->empty()) return;
    std::erase_if(list, [&](const std::shared_ptr<ZVNotification>& n) {
        // A queued notification without a key never matches, so keyless ones can pile up side by
        // side.
        const auto own = n->uniqueKeyInUserDefaults();
        return own && *own == *key;
    });
}

void NotificationScheduler::enqueue(List& list, const std::shared_ptr<ZVNotification>& notification) {
    if (!notification) return;
    // The newer notification wins and goes to the back: with A (key k) and B queued, adding C (key
    // k) leaves B, C.
    removeDuplicateItems(list, notification->uniqueKeyInUserDefaults());
    list.push_back(notification);
}

void NotificationScheduler::scheduleBackgroundNotification(const std::shared_ptr<ZVNotification>& notification) {
    platform::MutexLock lock(mutex_);
    enqueue(backgroundNotifications_, notification);
}

void NotificationScheduler::scheduleForegroundNotification(const std::shared_ptr<ZVNotification>& notification) {
    platform::MutexLock lock(mutex_);
    enqueue(forgroundNotifications_, notification);
}

void NotificationScheduler::scheduleImmediateNotification(const std::shared_ptr<ZVNotification>& notification) {
    if (notification) notification->handleNotificationInApplication(platform::Application::sharedApplication());
}

void NotificationScheduler::notifyBackgroundNotificationBy(platform::Application& app) {
    List queued;
    {
        platform::MutexLock lock(mutex_);
        // The swap empties the queue in one step, so each entry is handed over once and anything
        // queued meanwhile waits for the next call.
        queued.swap(backgroundNotifications_);
    }
    for (const auto& n : queued) app.scheduleLocalNotification(n->localNotification());
}

void NotificationScheduler::notifyForegroundNotificationBy(platform::Application& app) {
    std::optional<platform::LocalNotification> pending;
    std::shared_ptr<ZVNotification> next;
    {
        platform::MutexLock lock(mutex_);
        // Taking the pending notification also clears it, so it is handled only once. When there
        // is one, the foreground queue is left untouched until the next call.
        pending.swap(pendingNotification_);
        if (!pending) {
            // The smallest priority value; the first queued among equals.
            auto it = std::min_element(forgroundNotifications_.begin(), forgroundNotifications_.end(),
                                       [](const auto& a, const auto& b) { return a->priority() < b->priority(); });
            // With priorities 5, 2, 2 the first 2 is taken and 5, 2 remain. An empty queue yields
            // end(), and nothing is performed.
            if (it != forgroundNotifications_.end()) {
                next = *it;
                forgroundNotifications_.erase(it);
            }
        }
    }
    if (pending) {
        handleLocalNotification(app, *pending);
        return;
    }
    if (next) next->handleNotificationInApplication(app);
}

void NotificationScheduler::handleLocalNotification(platform::Application& app,
                                                    const platform::LocalNotification& notification) {
    if (notification.alertAction == kRemoteAction) {
        platform::Client<PushActionsClient>::get().handleRemoteNotification(notification.userInfo);
        return;
    }
    if (!notification.userInfo.isDictionary()) return;
    const auto& info = notification.userInfo.dictionaryValue();
    const auto entry = info.find(ZVNotification::kDataKey);
    if (entry == info.end()) return;
    if (auto restored = ZVNotification::unarchive(entry->second)) restored->handleNotificationInApplication(app);
    // Runs even when the archive could not be restored, so an unreadable entry is cancelled too.
    app.cancelLocalNotification(notification);
}

std::optional<platform::LocalNotification> NotificationScheduler::pendingNotification() const {
    platform::MutexLock lock(mutex_);
    return pendingNotification_;
}

void NotificationScheduler::setPendingNotification(std::optional<platform::LocalNotification> notification) {
    platform::MutexLock lock(mutex_);
    pendingNotification_ = std::move(notification);
}

NotificationScheduler::List NotificationScheduler::backgroundNotifications() const {
    platform::MutexLock lock(mutex_);
    // The list is a copy, but its elements are the same shared objects that are queued.
    return backgroundNotifications_;
}

NotificationScheduler::List NotificationScheduler::foregroundNotifications() const {
    platform::MutexLock lock(mutex_);
    return forgroundNotifications_;
}
