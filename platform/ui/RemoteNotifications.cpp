/*
 * Records what the application asks for and passes the device side's answers to its delegate. A
 * push goes through deliver at once when the application is active; otherwise it queues in
 * gPending until openPendingPush takes it out and brings the application forward. Each delivery
 * reserves a slot in gResults for its completion to fill. The globals share gMutex, which is not
 * held while the delegate runs, so a delegate may call back into these methods.
 */
#include "platform/ui/RemoteNotifications.h"

#include <deque>

#include "platform/base/Mutex.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationLifecycle.h"

namespace platform {

namespace {

Mutex gMutex;
int gRequests GUARDED_BY(gMutex) = 0;
std::deque<Value> gPending GUARDED_BY(gMutex);
std::vector<std::optional<FetchResult>> gResults GUARDED_BY(gMutex);
std::vector<NotificationCategory> gCategories GUARDED_BY(gMutex);

// Null when there is no delegate or when it does not implement RemoteNotificationDelegate, so
// callers check the result.
std::shared_ptr<RemoteNotificationDelegate> remoteDelegate() {
    return std::dynamic_pointer_cast<RemoteNotificationDelegate>(Application::sharedApplication().delegate());
}

void deliver(const Value& payload) {
    size_t slot = 0;
    {
        // The slot is taken before the delegate runs, so results stay in delivery order even when
        // completions come late or out of turn. Without a delegate the slot stays empty.
        MutexLock lock(gMutex);
        slot = gResults.size();
        gResults.emplace_back();
    }
    auto d = remoteDelegate();
    if (!d) return;
    d->didReceiveRemoteNotification(Application::sharedApplication(), payload, [slot](FetchResult result) {
        MutexLock lock(gMutex);
        // resetForTesting may have emptied the list since the delivery, hence the size check. A
        // second call of the completion replaces the first result.
        if (slot < gResults.size()) gResults[slot] = result;
    });
}

}  // namespace

void RemoteNotifications::registerForRemoteNotifications() {
    MutexLock lock(gMutex);
    ++gRequests;
}

int RemoteNotifications::registrationRequests() {
    MutexLock lock(gMutex);
    return gRequests;
}

void RemoteNotifications::registerUserNotificationSettings(int types, std::vector<NotificationCategory> categories) {
    Application::sharedApplication().registerUserNotificationSettings(types);
    MutexLock lock(gMutex);
    gCategories = std::move(categories);
}

std::vector<NotificationCategory> RemoteNotifications::userNotificationCategories() {
    MutexLock lock(gMutex);
    return gCategories;
}

std::string RemoteNotifications::dataDescription(const Value::Bytes& data) {
    static const char* hex = "0123456789abcdef";
    std::string out = "<";
    for (size_t i = 0; i < data.size(); ++i) {
        // Puts a space before the fifth byte, the ninth and so on: 01 02 03 04 0a becomes
        // <01020304 0a>.
        if (i > 0 && i % 4 == 0) out += ' ';
        out += hex[data[i] >> 4];
        out += hex[data[i] & 0xf];
    }
    return out + ">";
}

void RemoteNotifications::answerRegistration(const Value::Bytes& token) {
    if (auto d = remoteDelegate())
        d->didRegisterForRemoteNotificationsWithDeviceToken(Application::sharedApplication(), token);
}

void RemoteNotifications::failRegistration(const std::string& error) {
    if (auto d = remoteDelegate())
        d->didFailToRegisterForRemoteNotificationsWithError(Application::sharedApplication(), error);
}

void RemoteNotifications::answerUserNotificationSettings(int types) {
    if (auto d = remoteDelegate()) d->didRegisterUserNotificationSettings(Application::sharedApplication(), types);
}

bool RemoteNotifications::deliverRemoteNotification(const Value& payload) {
    if (Application::sharedApplication().applicationState() == ApplicationState::Active) {
        deliver(payload);
        return true;
    }
    // Reached when the application is inactive as well as in the background.
    MutexLock lock(gMutex);
    gPending.push_back(payload);
    return false;
}

std::vector<Value> RemoteNotifications::pendingPushes() {
    MutexLock lock(gMutex);
    return {gPending.begin(), gPending.end()};
}

bool RemoteNotifications::openPendingPush() {
    Value payload;
    {
        MutexLock lock(gMutex);
        if (gPending.empty()) return false;
        // Taken off the queue before the calls below, so a delegate that opens the next push while
        // handling this one does not get the same payload again.
        payload = gPending.front();
        gPending.pop_front();
    }
    auto& app = Application::sharedApplication();
    // Read before the state is set to Inactive, which would hide it. An application that was
    // merely inactive gets no willEnterForeground.
    const bool wasBackground = app.applicationState() == ApplicationState::Background;
    app.setApplicationState(ApplicationState::Inactive);
    if (auto d = app.delegate(); d && wasBackground) d->willEnterForeground(app);
    deliver(payload);
    ApplicationLifecycle::becomeActive();
    return true;
}

std::vector<std::optional<FetchResult>> RemoteNotifications::fetchResults() {
    MutexLock lock(gMutex);
    return gResults;
}

bool RemoteNotifications::openURLFromApplication(const std::string& url, const std::string& source) {
    auto d = remoteDelegate();
    return d && d->openURLSourceApplication(Application::sharedApplication(), url, source);
}

void RemoteNotifications::resetForTesting() {
    MutexLock lock(gMutex);
    gRequests = 0;
    gPending.clear();
    gResults.clear();
    gCategories.clear();
}

}  // namespace platform
