/*
 * Drives the application through its life and keeps the services the device side needs to reach.
 * The program fills the registry first; launch then looks up the class names, makes the delegate
 * and installs it in the Application object, and the later events reach it through tell.
 * Background tasks, scheduled notifications and registrations live in one Services object, which
 * Application's methods below fill and the lifecycle calls read or drain. Registry and Services
 * each have their own mutex, and delegate callbacks and expiry handlers run with neither held.
 */
#include "platform/ui/ApplicationLifecycle.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>

#include "platform/base/Mutex.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/LocalNotificationCenter.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

// Filled before launch, which fails for names that are absent here.
struct Registry {
    Mutex mutex;
    std::set<std::string> applications GUARDED_BY(mutex);
    std::map<std::string, ApplicationRegistry::DelegateFactory> delegates GUARDED_BY(mutex);
};
Registry& registry() {
    static Registry r;
    return r;
}

// Shared by the Application and ApplicationLifecycle methods in this file. Tasks and notifications
// keep the order they were added in, which expiry and the search for the first equal notification
// rely on.
struct Services {
    Mutex mutex;
    int nextTask GUARDED_BY(mutex) = 1;
    std::vector<std::pair<int, std::function<void()>>> tasks GUARDED_BY(mutex);
    std::vector<LocalNotification> scheduled GUARDED_BY(mutex);
    int cancelAll GUARDED_BY(mutex) = 0;
    std::vector<std::string> registrations GUARDED_BY(mutex);
    double mainPriority GUARDED_BY(mutex) = 0.5;
};
Services& services() {
    static Services s;
    return s;
}

// Calls f with the current delegate, or does nothing when there is none. The shared_ptr held here
// keeps the delegate alive until f returns, even if the callback installs another one.
void tell(const std::function<void(ApplicationDelegate&, Application&)>& f) {
    auto& app = Application::sharedApplication();
    if (auto d = app.delegate()) f(*d, app);
}

}  // namespace

void ApplicationRegistry::registerApplicationClass(const std::string& name) {
    auto& r = registry();
    MutexLock lock(r.mutex);
    r.applications.insert(name);
}

void ApplicationRegistry::registerDelegateClass(const std::string& name, DelegateFactory factory) {
    auto& r = registry();
    MutexLock lock(r.mutex);
    // Registering a name again replaces its factory.
    r.delegates[name] = std::move(factory);
}

bool ApplicationRegistry::hasApplicationClass(const std::string& name) {
    auto& r = registry();
    MutexLock lock(r.mutex);
    return r.applications.count(name) > 0;
}

ApplicationRegistry::DelegateFactory ApplicationRegistry::delegateFactory(const std::string& name) {
    auto& r = registry();
    MutexLock lock(r.mutex);
    auto it = r.delegates.find(name);
    // An unknown name gives an empty function, which launch tests as false. The factory is
    // returned by copy, so it runs after the registry's lock is released.
    return it == r.delegates.end() ? DelegateFactory{} : it->second;
}

bool ApplicationLifecycle::launch(const std::string& applicationClass, const std::string& delegateClass,
                                  const LaunchOptions& options, double mainPriority) {
    // Everything that can fail is checked before the priority, delegate or state is touched, so a
    // false result leaves the application as it was.
    if (!ApplicationRegistry::hasApplicationClass(applicationClass)) return false;
    auto factory = ApplicationRegistry::delegateFactory(delegateClass);
    if (!factory) return false;
    auto delegate = factory();
    if (!delegate) return false;
    {
        auto& s = services();
        MutexLock lock(s.mutex);
        s.mainPriority = std::clamp(mainPriority, 0.0, 1.0);
    }
    // Best effort, as for other threads: a higher priority needs a privilege the process
    // may not have; the request is kept either way.
    const int nice = int((0.5 - std::clamp(mainPriority, 0.0, 1.0)) * 20);
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice);

    auto& app = Application::sharedApplication();
    // Installed before the first callback, so code run from didFinishLaunching already finds the
    // delegate on the application. The state is Inactive during that callback and turns Active in
    // becomeActive.
    app.setDelegate(delegate);
    app.setApplicationState(ApplicationState::Inactive);
    delegate->didFinishLaunchingWithOptions(app, options);
    becomeActive();
    return true;
}

double ApplicationLifecycle::mainThreadPriority() {
    auto& s = services();
    MutexLock lock(s.mutex);
    return s.mainPriority;
}

// The delegate hears willResignActive while the state is still the earlier one, and
// didEnterBackground once it is Background. Inactive is set in between by resignActive.
void ApplicationLifecycle::enterBackground() {
    resignActive();
    Application::sharedApplication().setApplicationState(ApplicationState::Background);
    tell([](ApplicationDelegate& d, Application& a) { d.didEnterBackground(a); });
}

void ApplicationLifecycle::enterForeground() {
    // The state leaves Background before the delegate is told, so willEnterForeground sees
    // Inactive and didBecomeActive sees Active.
    Application::sharedApplication().setApplicationState(ApplicationState::Inactive);
    tell([](ApplicationDelegate& d, Application& a) { d.willEnterForeground(a); });
    becomeActive();
}

void ApplicationLifecycle::resignActive() {
    tell([](ApplicationDelegate& d, Application& a) { d.willResignActive(a); });
    NotificationCenter::defaultCenter().post(kApplicationWillResignActiveNotification);
    Application::sharedApplication().setApplicationState(ApplicationState::Inactive);
}

void ApplicationLifecycle::changeStatusBarHeight(double height) {
    NotificationCenter::defaultCenter().post(kApplicationWillChangeStatusBarFrameNotification);
    Application::sharedApplication().setStatusBarHeight(height);
}

void ApplicationLifecycle::becomeActive() {
    Application::sharedApplication().setApplicationState(ApplicationState::Active);
    tell([](ApplicationDelegate& d, Application& a) { d.didBecomeActive(a); });
}

void ApplicationLifecycle::terminate() {
    tell([](ApplicationDelegate& d, Application& a) { d.willTerminate(a); });
}

void ApplicationLifecycle::memoryWarning() {
    tell([](ApplicationDelegate& d, Application& a) { d.didReceiveMemoryWarning(a); });
}

void ApplicationLifecycle::expireBackgroundTasks() {
    std::vector<std::pair<int, std::function<void()>>> tasks;
    {
        auto& s = services();
        MutexLock lock(s.mutex);
        // Handlers run on a copy with the lock released, because they normally call
        // endBackgroundTask, which takes the same mutex and erases from the list. A task begun by
        // a handler is not in the copy and stays running.
        tasks = s.tasks;
    }
    // A handler ends its task (or others); the platform ends whatever is left after it.
    for (auto& [id, handler] : tasks) {
        if (handler) handler();
        // Does nothing if the handler already ended the task, since ending an id that is not
        // listed removes nothing.
        Application::sharedApplication().endBackgroundTask(id);
    }
}

void ApplicationLifecycle::fireLocalNotification(const LocalNotification& notification) {
    {
        auto& s = services();
        MutexLock lock(s.mutex);
        // Removes one equal entry at most, so a notification scheduled twice stays listed once.
        // The delegate is told even when no entry matches, and after the lock is released, so it
        // can schedule again from the callback.
        auto it = std::find(s.scheduled.begin(), s.scheduled.end(), notification);
        if (it != s.scheduled.end()) s.scheduled.erase(it);
    }
    tell([&](ApplicationDelegate& d, Application& a) { d.didReceiveLocalNotification(a, notification); });
}

bool ApplicationLifecycle::deliverRemoteControlEvent(const RemoteControlEvent& event) {
    auto window = Window::keyWindow();
    // The cast gives null both for a missing key window and for one that does not take these
    // events; either way the result is false.
    auto* receiver = dynamic_cast<RemoteControlReceiver*>(window.get());
    if (!receiver) return false;
    receiver->remoteControlReceivedWithEvent(event);
    return true;
}

void ApplicationLifecycle::resetForTesting() {
    // Done before s.mutex is taken, so the two resets do not nest inside this lock.
    LocalNotificationCenter::resetForTesting();
    auto& s = services();
    MutexLock lock(s.mutex);
    s.nextTask = 1;
    s.tasks.clear();
    s.scheduled.clear();
    s.cancelAll = 0;
    s.registrations.clear();
    s.mainPriority = 0.5;
}

// The application object's services kept here, beside the device side that reads them.

int Application::beginBackgroundTaskWithExpirationHandler(std::function<void()> handler) {
    auto& s = services();
    MutexLock lock(s.mutex);
    // Ids count up from 1 and are not reused until a reset, so a late end for a finished task
    // cannot hit a newer one.
    int id = s.nextTask++;
    s.tasks.emplace_back(id, std::move(handler));
    return id;
}

void Application::endBackgroundTask(int task) {
    auto& s = services();
    MutexLock lock(s.mutex);
    std::erase_if(s.tasks, [&](const auto& t) { return t.first == task; });
}

std::vector<int> Application::backgroundTasks() const {
    auto& s = services();
    MutexLock lock(s.mutex);
    std::vector<int> out;
    for (auto& t : s.tasks) out.push_back(t.first);
    return out;
}

void Application::scheduleLocalNotification(const LocalNotification& notification) {
    {
        auto& s = services();
        MutexLock lock(s.mutex);
        s.scheduled.push_back(notification);
    }
    // Comes due on the clock (LocalNotificationCenter.h).
    const double wait = std::max(0.0, notification.fireDate - Clock::now());
    // The queued call captures nothing, so cancelling only edits the scheduled list and leaves
    // this call in the queue.
    Queue::main()->after(Duration(wait), [] { LocalNotificationCenter::fireDue(); });
}

void Application::cancelLocalNotification(const LocalNotification& notification) {
    auto& s = services();
    MutexLock lock(s.mutex);
    // When equal notifications were scheduled more than once, each call takes away one of them.
    auto it = std::find(s.scheduled.begin(), s.scheduled.end(), notification);
    if (it != s.scheduled.end()) s.scheduled.erase(it);
}

void Application::cancelAllLocalNotifications() {
    auto& s = services();
    MutexLock lock(s.mutex);
    s.scheduled.clear();
    // Counts every call, including those that found nothing scheduled; cancelling a single
    // notification does not count.
    ++s.cancelAll;
}

std::vector<LocalNotification> Application::scheduledLocalNotifications() const {
    auto& s = services();
    MutexLock lock(s.mutex);
    return s.scheduled;
}

int Application::cancelAllLocalNotificationsCount() const {
    auto& s = services();
    MutexLock lock(s.mutex);
    return s.cancelAll;
}

bool Application::respondsToRegisterUserNotificationSettings() const {
    // atoi stops at the first character that is not a digit, so "7.1.2" gives 7 and "10.0" gives
    // 10. Comparing numbers keeps 10 above 8, which comparing text would not.
    return std::atoi(Device::systemVersion().c_str()) >= 8;
}

void Application::registerUserNotificationSettings(int types) {
    auto& s = services();
    MutexLock lock(s.mutex);
    // The prefix tells the two kinds of registration apart in the shared list. Badge, sound and
    // alert together are 1 + 2 + 4, recorded as "settings 7" here and "remote 7" by the call
    // below.
    s.registrations.push_back("settings " + std::to_string(types));
}

void Application::registerForRemoteNotificationTypes(int types) {
    auto& s = services();
    MutexLock lock(s.mutex);
    s.registrations.push_back("remote " + std::to_string(types));
}

std::vector<std::string> Application::notificationRegistrations() const {
    auto& s = services();
    MutexLock lock(s.mutex);
    return s.registrations;
}

}  // namespace platform
