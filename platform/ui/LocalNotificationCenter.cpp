/*
 * Moves due notifications out of the application's schedule, either to the delegate or, when the
 * application is not active, into a list of shown ones. Opening one takes it off that list, brings
 * the application forward, tells the delegate and then activates the application if it is not
 * active yet. The list is one static object behind a mutex, shared by all the methods here.
 */
#include "platform/ui/LocalNotificationCenter.h"

#include <algorithm>

#include "platform/base/Mutex.h"
#include "platform/dispatch/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationLifecycle.h"

namespace platform {

namespace {

struct Shown {
    Mutex mutex;
    std::vector<LocalNotification> notifications GUARDED_BY(mutex);
};
Shown& notificationsShown() {
    static Shown s;
    return s;
}

}  // namespace

void LocalNotificationCenter::fireDue() {
    auto& app = Application::sharedApplication();
    const double now = Clock::now();
    // A copy, so firing or cancelling an entry cannot disturb the loop below.
    auto due = app.scheduledLocalNotifications();
    std::erase_if(due, [&](const LocalNotification& n) { return n.fireDate > now; });
    std::stable_sort(due.begin(), due.end(),
                     [](const LocalNotification& a, const LocalNotification& b) { return a.fireDate < b.fireDate; });
    for (const auto& n : due) {
        // Read again for each notification, since the delegate told of one may change the state
        // before the next.
        if (app.applicationState() == ApplicationState::Active) {
            // Removes it from the scheduled ones and tells the delegate.
            ApplicationLifecycle::fireLocalNotification(n);
            continue;
        }
        app.cancelLocalNotification(n);
        auto& s = notificationsShown();
        MutexLock lock(s.mutex);
        s.notifications.push_back(n);
    }
}

std::vector<LocalNotification> LocalNotificationCenter::delivered() {
    auto& s = notificationsShown();
    MutexLock lock(s.mutex);
    return s.notifications;
}

bool LocalNotificationCenter::open(size_t index) {
    auto& app = Application::sharedApplication();
    auto delegate = app.delegate();
    if (!delegate) return false;
    // Taken off the list under the lock, which is released before the delegate runs, so a delegate
    // that calls delivered() does not meet a held mutex.
    LocalNotification n;
    {
        auto& s = notificationsShown();
        MutexLock lock(s.mutex);
        if (index >= s.notifications.size()) return false;
        n = s.notifications[index];
        s.notifications.erase(s.notifications.begin() + static_cast<std::ptrdiff_t>(index));
    }
    if (app.applicationState() == ApplicationState::Background) {
        app.setApplicationState(ApplicationState::Inactive);
        delegate->willEnterForeground(app);
    }
    delegate->didReceiveLocalNotification(app, n);
    if (app.applicationState() != ApplicationState::Active) ApplicationLifecycle::becomeActive();
    return true;
}

void LocalNotificationCenter::resetForTesting() {
    auto& s = notificationsShown();
    MutexLock lock(s.mutex);
    s.notifications.clear();
}

}  // namespace platform
