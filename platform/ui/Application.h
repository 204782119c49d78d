#pragma once
// The application object: status bar and windows. Grows with the pages that need more.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/base/Mutex.h"

namespace platform {

class Application;
class Window;
struct LaunchOptions;
struct LocalNotification;

// The application's delegate: told of the application's life; the shell fills it in.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    // A URL opened from outside; returns whether it was handled.
    virtual bool openURL(const std::string& url) {
        (void)url;
        return false;
    }
    // The life cycle, in the platform's order (ApplicationLifecycle.h injects it): launch,
    // then become active; resign active, then enter the background; enter the
    // foreground, then become active. All on the main thread.
    virtual bool didFinishLaunchingWithOptions(Application&, const LaunchOptions&) { return true; }
    virtual void willResignActive(Application&) {}
    virtual void didEnterBackground(Application&) {}
    virtual void willEnterForeground(Application&) {}
    virtual void didBecomeActive(Application&) {}
    virtual void willTerminate(Application&) {}
    virtual void didReceiveMemoryWarning(Application&) {}
    // A local notification fired while the application was running.
    virtual void didReceiveLocalNotification(Application&, const LocalNotification&) {}
};
// Posted on the main thread (no object, no payload): the application is about to resign
// active (after its delegate was told), and the status bar is about to change its frame
// (the taller bar of a call in progress, ApplicationLifecycle::changeStatusBarHeight).
inline constexpr const char* kApplicationWillResignActiveNotification = "ApplicationWillResignActiveNotification";
inline constexpr const char* kApplicationWillChangeStatusBarFrameNotification =
    "ApplicationWillChangeStatusBarFrameNotification";

// 0: dark text on a light bar; 1: light text on a dark bar.
enum class StatusBarStyle { Default = 0, LightContent = 1 };

// What the application is doing: in front and taking events, in front but interrupted,
// or in the background.
enum class ApplicationState { Active = 0, Inactive = 1, Background = 2 };

class Application {
public:
    static Application& sharedApplication();

    static constexpr double kStatusBarHeight = 20;
    // (0, 0, screen width, 20) (40 while the device shows the in-call bar), or the zero
    // rectangle while the bar is hidden.
    Rect statusBarFrame() const;
    // Device side: the bar's height (ApplicationLifecycle::changeStatusBarHeight posts first).
    void setStatusBarHeight(double height);
    bool isStatusBarHidden() const;
    void setStatusBarHidden(bool hidden);
    StatusBarStyle statusBarStyle() const;
    void setStatusBarStyle(StatusBarStyle style);

    // Windows made visible, back to front.
    std::vector<std::shared_ptr<Window>> windows() const;
    std::shared_ptr<Window> keyWindow() const;

    // The delegate (held by the application).
    std::shared_ptr<ApplicationDelegate> delegate() const;
    void setDelegate(std::shared_ptr<ApplicationDelegate> d);

    // The number on the application's icon.
    int applicationIconBadgeNumber() const;
    void setApplicationIconBadgeNumber(int n);

    // Opening URLs: nothing leaves the device; each URL the application opens is recorded
    // for the device side. A URL can be opened when its scheme is one the device knows
    // ("http", "https", "tel", "sms", "mailto", "facetime", the system settings'
    // "app-settings" and "prefs", and those registered).
    bool canOpenURL(const std::string& url) const;
    bool openURL(const std::string& url);
    std::vector<std::string> openedURLs() const;
    void registerURLScheme(const std::string& scheme);
    // Set on the device side (the shell's life-cycle events follow it); Active at start.
    ApplicationState applicationState() const;
    void setApplicationState(ApplicationState state);

    // Background tasks: each runs until ended or until the device side lets the
    // background time run out (ApplicationLifecycle::expireBackgroundTasks), which calls
    // its expiry handler. Ids start at 1; 0 is never a task.
    int beginBackgroundTaskWithExpirationHandler(std::function<void()> handler);
    void endBackgroundTask(int task);
    std::vector<int> backgroundTasks() const;

    // Local notifications handed to the system, recorded for the device side.
    void scheduleLocalNotification(const LocalNotification& notification);
    void cancelAllLocalNotifications();
    // Removes one scheduled notification (the first equal one); nothing when none is.
    void cancelLocalNotification(const LocalNotification& notification);
    std::vector<LocalNotification> scheduledLocalNotifications() const;
    // Every cancelAllLocalNotifications so far.
    int cancelAllLocalNotificationsCount() const;

    // Notification registration (types: 1 badge, 2 sound, 4 alert), recorded. The
    // settings registration exists from system 8 on.
    bool respondsToRegisterUserNotificationSettings() const;
    void registerUserNotificationSettings(int types);
    void registerForRemoteNotificationTypes(int types);
    std::vector<std::string> notificationRegistrations() const;

    // Forgets recorded URLs, registered schemes, badge, delegate and a changed status-bar
    // height, and makes the application active again (tests).
    void resetForTesting();
    // Device side: a URL opened from outside, handed to the delegate.
    bool deliverURL(const std::string& url);

private:
    Application() = default;
    mutable Mutex mutex_;
    bool statusBarHidden_ GUARDED_BY(mutex_) = false;
    double statusBarHeight_ GUARDED_BY(mutex_) = kStatusBarHeight;
    std::shared_ptr<ApplicationDelegate> delegate_ GUARDED_BY(mutex_);
    int badge_ GUARDED_BY(mutex_) = 0;
    std::vector<std::string> opened_ GUARDED_BY(mutex_);
    std::set<std::string> schemes_ GUARDED_BY(mutex_);
    StatusBarStyle statusBarStyle_ GUARDED_BY(mutex_) = StatusBarStyle::Default;
    ApplicationState state_ GUARDED_BY(mutex_) = ApplicationState::Active;
};

}  // namespace platform
