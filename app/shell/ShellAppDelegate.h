#pragma once
// The application's delegate in the running application: the launch behind the
// address-book permission answer, the start-up load on its own thread, and the life
// cycle. Registered as "ZuviDialerAppDelegate" (ZuviApplication.h); the rest of the
// application sees it as ZuviDialerAppDelegate.
//
// Main thread, except the start-up load thread's own steps.
#include <atomic>
#include <memory>
#include <string>

#include "app/uikit/ZuviDialerAppDelegate.h"
#include "platform/base/Mutex.h"
#include "platform/ui/LocalNotification.h"

class AutoUpdate;
namespace platform {
class View;
class Window;
class Thread;
}  // namespace platform

class ShellAppDelegate : public ZuviDialerAppDelegate, public std::enable_shared_from_this<ShellAppDelegate> {
public:
    ShellAppDelegate();
    ~ShellAppDelegate() override;

    // The permission gate: launches at once with access, else after the answer.
    bool didFinishLaunchingWithOptions(platform::Application& app, const platform::LaunchOptions& options) override;
    void doLaunch(platform::Application& app, const platform::LaunchOptions& options);
    void normalLaunchWithOptions(const platform::LaunchOptions& options);
    // Main thread: starts the start-up load thread and returns.
    void loadInitialData();

    // The life cycle; each does nothing while address-book access is refused.
    void willResignActive(platform::Application& app) override;
    void didEnterBackground(platform::Application& app) override;
    void keepAliveInBackground(platform::Application& app);
    void willEnterForeground(platform::Application& app) override;
    void didBecomeActive(platform::Application& app) override;
    void didBecomeActiveFromStartOrPause();

    bool addressBookAccessibility() const { return addressBookAccessibility_.load(); }
    bool enteringFeatureGuideTip() const { return enteringFeatureGuideTip_; }
    std::shared_ptr<platform::Window> window() const { return window_; }
    std::shared_ptr<AutoUpdate> autoApp() const;
    // Whether the start-up load thread has run all its steps.
    bool startupLoadFinished() const { return loadFinished_.load(); }

    // A push that arrived while active, shown as a local notification on the next
    // background entry (the push issue fills it).
    void setRemoteToLocalNotification(const platform::LocalNotification& n);

    static bool ifNumber(const std::string& text);
    static bool isPureInt(const std::string& text);
    static void createFolderIfNecessary(const std::string& path);
    // Reopens standard error in append mode on fennick_log.txt in the documents folder.
    static void redirectNSLogToDocuments();
    // Installs, once per process, what the layers below left for the launch.
    static void installStartupPieces();
    // Gives the launch network jobs what they need of the layers above the network glue.
    static void installLaunchJobHooks();
    // Connects web-page calls and finished free calls to the call path and the uploads.
    static void installCallHooks();

private:
    void setAccessibility(bool granted);
    void showAddressBookHintPictureOnly();
    void removeAddressBookHintPicture();
    void runStartupLoad();
    void launchNetworkOperation();
    void initialDataLoaded();
    void initializeCarrier();
    void initializeAddressBookListener();
    void loadFeatureGuideIfNecessary();
    void skipBackupAttributeForDefaultFiles();

    std::atomic<bool> addressBookAccessibility_{false};
    std::shared_ptr<platform::View> addressBookAccessHintView_;
    std::shared_ptr<platform::Window> window_;
    bool needHandleRemoteNotification_ = false;
    bool appNewStarted_ = false;
    bool enteringFeatureGuideTip_ = false;
    std::optional<platform::LocalNotification> remoteToLocalNotification_;
    std::optional<platform::LocalNotification> launchNotification_;
    std::atomic<bool> loadFinished_{false};
    int carrierObserver_ = 0;
    mutable platform::Mutex mutex_;
    std::shared_ptr<AutoUpdate> autoApp_ GUARDED_BY(mutex_);
};
