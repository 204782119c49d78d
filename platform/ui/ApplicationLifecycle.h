#pragma once
// The device side of the application's life: starting the application from its class
// names, and the platform's events in the platform's order. Tests and the simulator use
// the same calls. Main thread only.
//
//   ApplicationRegistry::registerDelegateClass("MyDelegate", [] { return std::make_shared<MyDelegate>(); });
//   ApplicationLifecycle::launch("Application", "MyDelegate", {});
//   ApplicationLifecycle::enterBackground();   // resign active, then background
//   ApplicationLifecycle::enterForeground();   // foreground, then active
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/LocalNotification.h"

namespace platform {

class ApplicationDelegate;

// Application and delegate classes by name: an explicit table, filled by the program
// before it starts (no lookup by name in the binary).
class ApplicationRegistry {
public:
    using DelegateFactory = std::function<std::shared_ptr<ApplicationDelegate>()>;
    // An application class adds nothing to the platform's application object here; its
    // name only has to be known.
    static void registerApplicationClass(const std::string& name);
    static void registerDelegateClass(const std::string& name, DelegateFactory factory);
    static bool hasApplicationClass(const std::string& name);
    static DelegateFactory delegateFactory(const std::string& name);
};

class ApplicationLifecycle {
public:
    // Starts the application: the main thread's priority is raised to `mainPriority`
    // (0 to 1), the delegate made from the registry, didFinishLaunching and then
    // didBecomeActive told. False (and nothing started) when a class is unknown.
    static bool launch(const std::string& applicationClass, const std::string& delegateClass,
                       const LaunchOptions& options, double mainPriority = 0.7);
    // The main thread's priority as last set by launch (0.5 before).
    static double mainThreadPriority();

    // The user leaves (home button): resign active, then enter the background.
    static void enterBackground();
    // The user comes back: enter the foreground, then become active.
    static void enterForeground();
    // An interruption (an incoming call, the notification centre) and its end.
    static void resignActive();
    static void becomeActive();
    // The status bar changes its height (40 while a call is in progress, 20 after):
    // kApplicationWillChangeStatusBarFrameNotification, then the new frame.
    static void changeStatusBarHeight(double height);
    static void terminate();
    static void memoryWarning();

    // The background time runs out: every running background task's expiry handler is
    // called (in the order they began).
    static void expireBackgroundTasks();
    // A scheduled local notification whose time came while the application runs in
    // front: handed to the delegate and removed from the scheduled ones.
    static void fireLocalNotification(const LocalNotification& notification);
    // Delivered to the key window when it takes remote-control events; false otherwise.
    static bool deliverRemoteControlEvent(const RemoteControlEvent& event);

    // Forgets tasks, notifications, registrations and priorities (tests; called by
    // Application::resetForTesting).
    static void resetForTesting();
};

}  // namespace platform
