#pragma once
// The application's delegate in the running application: the launch behind the
// address-book permission answer, the start-up load on its own thread, and the life
// cycle. Registered as "ZuviDialerAppDelegate" (ZuviApplication.h); pages reach its
// navigation controller and scheduler through AppContext (ShellAppContext).
//
// Main thread, except the start-up load thread's own steps.
#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/uikit/ZuviDialerAppDelegate.h"
#include "platform/base/Mutex.h"
#include "platform/ui/LocalNotification.h"
#include "platform/ui/RemoteNotifications.h"

class AutoUpdate;
namespace platform {
class View;
class Window;
class Thread;
}  // namespace platform

class ShellAppDelegate : public ZuviDialerAppDelegate,
                         public platform::RemoteNotificationDelegate,
                         public std::enable_shared_from_this<ShellAppDelegate> {
public:
    ShellAppDelegate();
    ~ShellAppDelegate() override;

    // The permission gate: launches at once with access, else after the answer.
    bool didFinishLaunchingWithOptions(platform::Application& app, const platform::LaunchOptions& options) override;
    void doLaunch(platform::Application& app, const platform::LaunchOptions& options);
    void normalLaunchWithOptions(const platform::LaunchOptions& options);
    // Main thread: starts the start-up load thread (on a single core, on the main queue's
    // first pass, after the first window) and returns.
    void loadInitialData();

    // The life cycle; each does nothing while address-book access is refused.
    void willResignActive(platform::Application& app) override;
    void didEnterBackground(platform::Application& app) override;
    // Writes what is unsaved (as on resigning active and entering the background).
    void willTerminate(platform::Application& app) override;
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
    // background entry.
    void setRemoteToLocalNotification(const platform::LocalNotification& n);
    const std::optional<platform::LocalNotification>& remoteToLocalNotification() const {
        return remoteToLocalNotification_;
    }

    // Links and pushes. A URL that arrives before the launch has ended is held and
    // handled when it ends.
    bool openURL(const std::string& url) override;
    bool openURLSourceApplication(platform::Application& app, const std::string& url,
                                  const std::string& source) override;
    void didRegisterUserNotificationSettings(platform::Application& app, int types) override;
    void didRegisterForRemoteNotificationsWithDeviceToken(platform::Application& app,
                                                          const platform::Value::Bytes& token) override;
    void didFailToRegisterForRemoteNotificationsWithError(platform::Application& app,
                                                          const std::string& error) override;
    // Always calls the completion.
    void didReceiveRemoteNotification(platform::Application& app, const platform::Value& payload,
                                      FetchCompletion completion) override;
    // Converted pushes are handled as pushes; other local notifications go to the
    // notification scheduler (recorded in the launch log while there is none).
    void didReceiveLocalNotification(platform::Application& app, const platform::LocalNotification& n) override;

    static bool ifNumber(const std::string& text);
    static bool isPureInt(const std::string& text);
    static void createFolderIfNecessary(const std::string& path);
    // Reopens standard error in append mode on fennick_log.txt in the documents folder.
    static void redirectNSLogToDocuments();
    // Installs, once per process, what the layers below left for the launch.
    static void installStartupPieces();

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
    void endLaunch(const platform::LaunchOptions& options);

    std::atomic<bool> addressBookAccessibility_{false};
    std::shared_ptr<platform::View> addressBookAccessHintView_;
    std::shared_ptr<platform::Window> window_;
    bool needHandleRemoteNotification_ = false;
    bool appNewStarted_ = false;
    bool enteringFeatureGuideTip_ = false;
    std::optional<platform::LocalNotification> remoteToLocalNotification_;
    bool launchEnded_ = false;
    bool didRegisterCallBack_ = false;
    std::vector<std::pair<std::string, std::string>> heldURLs_;
    std::atomic<bool> loadFinished_{false};
    int carrierObserver_ = 0;
    mutable platform::Mutex mutex_;
    std::shared_ptr<AutoUpdate> autoApp_ GUARDED_BY(mutex_);
};
