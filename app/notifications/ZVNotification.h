#pragma once
// In-app notifications: a message for the user and what to do when the user acts on it.
// Features queue them with NotificationScheduler; one queued for the background travels
// archived inside a local notification and is restored when the user opens it. Kinds
// with a once-only key are performed at most once per installation. Main thread.
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "platform/ui/LocalNotification.h"

namespace platform {
class Application;
class NavigationController;
}  // namespace platform

class ZVNotification : public platform::Record {
public:
    // The entry of a local notification's user information that holds the archive.
    static constexpr const char* kDataKey = "NOTIFICATION_DATA_KEY";

    std::string className() const override { return "ZVNotification"; }
    platform::Value::Dictionary encodeFields() const override;

    const std::string& action() const { return action_; }
    void setAction(const std::string& action) { action_ = action; }
    const std::string& body() const { return body_; }
    void setBody(const std::string& body) { body_ = body; }

    // The once-only key; none in the base.
    virtual std::optional<std::string> uniqueKeyInUserDefaults() const { return std::nullopt; }
    // The lower, the more urgent.
    virtual int priority() const { return 3; }
    // The kind's own action; nothing in the base. The navigation controller may be null.
    virtual void handleNotificationInNavigationController(
        const std::shared_ptr<platform::NavigationController>& navigation);

    // Performs the notification with the application's root navigation controller,
    // unless its once-only key was stored before; stores the key afterwards.
    void handleNotificationInApplication(platform::Application& app);

    // The local notification that carries this one: fires one second from now.
    platform::LocalNotification localNotification() const;
    // The notification carried by a local notification's archive data; null when the data
    // is damaged or names anything but one of the four kinds.
    static std::shared_ptr<ZVNotification> unarchive(const platform::Value& data);

protected:
    // Sets the action to the localised "Now".
    ZVNotification();

private:
    std::string action_;
    std::string body_;
};

// The tip to move the application icon to the dock; shown once.
class ZVPutAppToBottomNotification : public ZVNotification {
public:
    static std::shared_ptr<ZVPutAppToBottomNotification> notification();
    std::string className() const override { return "ZVPutAppToBottomNotification"; }
    std::optional<std::string> uniqueKeyInUserDefaults() const override {
        return std::string(UserDefaultsCatalogue::kIsPutAppToBottomReminderAlreadyShown.name);
    }
    int priority() const override { return 2; }
    void handleNotificationInNavigationController(
        const std::shared_ptr<platform::NavigationController>& navigation) override;
};

// After a first call to a contact without free calls: the offer to set them up; shown once.
class ZVFirstCallFriendWithoutVoipNotification : public ZVNotification {
public:
    static std::shared_ptr<ZVFirstCallFriendWithoutVoipNotification> notification();
    std::string className() const override { return "ZVFirstCallFriendWithoutVoipNotification"; }
    std::optional<std::string> uniqueKeyInUserDefaults() const override {
        return std::string(UserDefaultsCatalogue::kIsFirstCallFriendWithoutVoip.name);
    }
    int priority() const override { return 1; }
    void handleNotificationInNavigationController(
        const std::shared_ptr<platform::NavigationController>& navigation) override;
};

// A bonus granted for a task; the task id travels in the archive.
class ZVTaskGetBonusNotification : public ZVNotification {
public:
    static std::shared_ptr<ZVTaskGetBonusNotification> notification(const std::string& body, int taskId);
    std::string className() const override { return "ZVTaskGetBonusNotification"; }
    platform::Value::Dictionary encodeFields() const override;
    int priority() const override { return 1; }
    int taskId() const { return taskId_; }
    void setTaskId(int taskId) { taskId_ = taskId; }
    void handleNotificationInNavigationController(
        const std::shared_ptr<platform::NavigationController>& navigation) override;

private:
    int taskId_ = 0;
};

// Free calls work abroad too.
class ZVInternationalRoamingNotification : public ZVNotification {
public:
    static std::shared_ptr<ZVInternationalRoamingNotification> notification();
    std::string className() const override { return "ZVInternationalRoamingNotification"; }
    int priority() const override { return 1; }
    void handleNotificationInNavigationController(
        const std::shared_ptr<platform::NavigationController>& navigation) override;
};
