#pragma once
// What the launch and the life cycle call of other subsystems. Each step calls its subsystem
// and writes its step to the LaunchLog, so that the start-up order can be read back. Any
// thread.
#include <memory>
#include <string>

namespace platform {
class Application;
class ViewController;
}  // namespace platform

class LaunchNeighbours {
public:
    // Root pages and guides.
    static std::shared_ptr<platform::ViewController> makeRootPage();          // RootScrollViewController
    static std::shared_ptr<platform::ViewController> makeFeatureGuidePage();  // FeatureGuideTipsController
    static void startPushApp();                                               // XinGePushManager::startApp
    // The message box (MessageBoxManager::addMessageWithTitle...).
    static void addMessageBoxMessage(const std::string& title, const std::string& subtitle, int type,
                                     const std::string& registerNumber, int priority);
    // The start-up load's neighbours.
    static void loadPhonePadInitialData();     // PhonePadModel::getSharedPhonePadModel()->loadInitialData
    static void initPelham();                  // PelhamManager::sharedInstance()->initPelham(false)
    static void pelhamEnterBackground();       // PelhamManager::onAppEnterBackground
    static void rateAppSetLoadZuviTime();      // RateAppView::setLoadZuviTime
    static void rateAppCheck();                // RateAppView::isNewAlertRateView
    static void feedbackStart();               // ZVFeedbackManager::start
    static void taeInit();                     // TaeClient::setInfoBeforeInit, initTae
    static void registerQQApi();               // QQShareController::registerQQApi
    static void checkIncomingCall();           // VOIPCall::checkIncomingCall
    static void requestPublicNumbers();        // PublicNumberStore: accounts, then messages (count 1)
    static void checkShowAlertOnForeground();  // NotificationAlertManger::checkShowAlertOnForeground
    // Scheduled tasks (ScheduleTaskManager): the three launch tasks, and a run of the due ones.
    static void addLaunchScheduleTasks();
    static void beginScheduleTasks();
    // The notification scheduler (NotificationScheduler): a pending local notification of
    // the launch, and the hand-over on background and foreground entry.
    static void notifyForegroundNotification(platform::Application& app);
    static void notifyBackgroundNotification(platform::Application& app);
};
