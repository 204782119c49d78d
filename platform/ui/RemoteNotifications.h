#pragma once
// Pushes and links from other applications: the application asks for a device token,
// and the device side answers it, delivers pushes by the application's state and opens
// URLs with the application that sent them. Nothing leaves the device. Main thread.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

class Application;

// What a background fetch reports to the system.
enum class FetchResult { NewData = 0, NoData = 1, Failed = 2 };

// One button of a notification: what it is called and how it runs.
struct NotificationAction {
    std::string identifier;
    std::string title;
    bool foreground = false;  // opens the application
    bool destructive = false;
    bool authenticationRequired = false;
    bool operator==(const NotificationAction&) const = default;
};

// A kind of notification (named by a push's category) and its buttons: all of them where
// there is room, and those of a banner.
struct NotificationCategory {
    std::string identifier;
    std::vector<NotificationAction> defaultActions;
    std::vector<NotificationAction> minimalActions;
    bool operator==(const NotificationCategory&) const = default;
};

// Implemented by the application's delegate next to ApplicationDelegate; an entry the
// delegate lacks does nothing.
class RemoteNotificationDelegate {
public:
    using FetchCompletion = std::function<void(FetchResult)>;
    virtual ~RemoteNotificationDelegate() = default;
    // The notification types the user allowed (1 badge, 2 sound, 4 alert).
    virtual void didRegisterUserNotificationSettings(Application&, int types) { (void)types; }
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(Application&, const Value::Bytes& token) {
        (void)token;
    }
    virtual void didFailToRegisterForRemoteNotificationsWithError(Application&, const std::string& error) {
        (void)error;
    }
    // A push payload; the completion is to be called once.
    virtual void didReceiveRemoteNotification(Application&, const Value& payload, FetchCompletion completion) {
        (void)payload;
        if (completion) completion(FetchResult::NoData);
    }
    // A URL opened by another application (`source` is its identifier, empty when the
    // system opened it); returns whether it was handled.
    virtual bool openURLSourceApplication(Application&, const std::string& url, const std::string& source) {
        (void)url;
        (void)source;
        return false;
    }
};

class RemoteNotifications {
public:
    // Application side: asks the system for a device token (recorded).
    static void registerForRemoteNotifications();
    static int registrationRequests();
    // Application side, system 8 and later: the notification settings with their
    // categories (recorded on the application as a settings registration); the categories
    // replace those of an earlier registration.
    static void registerUserNotificationSettings(int types, std::vector<NotificationCategory> categories);
    // Device side: the categories registered last (none at first).
    static std::vector<NotificationCategory> userNotificationCategories();
    // The system's printed form of data: "<" hex digits in groups of four bytes ">".
    static std::string dataDescription(const Value::Bytes& data);

    // Device side. The registration answers, handed to the delegate.
    static void answerRegistration(const Value::Bytes& token);
    static void failRegistration(const std::string& error);
    // The user's answer to the notification-settings question.
    static void answerUserNotificationSettings(int types);
    // A push arrives. Active: delivered at once. Otherwise it waits in the notification
    // centre until the user opens it (openPendingPush) and is delivered between the
    // foreground entry and becoming active. Returns whether it was delivered now.
    static bool deliverRemoteNotification(const Value& payload);
    // The pushes waiting in the notification centre.
    static std::vector<Value> pendingPushes();
    // The user opens the oldest waiting push: the application comes to the front and gets
    // it. False when none waits.
    static bool openPendingPush();
    // What each delivery reported to its completion, in order (nothing: never called).
    static std::vector<std::optional<FetchResult>> fetchResults();
    // A URL opened by another application; false when the delegate did not take it.
    static bool openURLFromApplication(const std::string& url, const std::string& source);

    static void resetForTesting();
};

}  // namespace platform
