#pragma once
// What the launch and the life cycle call of other subsystems: one hook each, so that
// tests can put recorders in their place. Each standard hook calls its subsystem and writes
// its step to the LaunchLog, so that the start-up order can be read back. Set before the
// launch; read from any thread.
#include <functional>
#include <memory>
#include <string>

namespace platform {
class Application;
class ViewController;
}  // namespace platform

struct LaunchNeighbours {
    using Step = std::function<void()>;
    using PageMaker = std::function<std::shared_ptr<platform::ViewController>()>;

    // Root pages and guides.
    PageMaker makeRootPage;          // RootScrollViewController
    PageMaker makeFeatureGuidePage;  // FeatureGuideTipsController
    Step startPushApp;               // XinGePushManager::startApp
    // The message box (MessageBoxManager::addMessageWithTitle...).
    std::function<void(const std::string& title, const std::string& subtitle, int type,
                       const std::string& registerNumber, int priority)>
        addMessageBoxMessage;
    // The start-up load's neighbours.
    Step loadPhonePadInitialData;     // PhonePadModel::getSharedPhonePadModel()->loadInitialData
    Step initPelham;                  // PelhamManager::sharedInstance()->initPelham(false)
    Step pelhamEnterBackground;       // PelhamManager::onAppEnterBackground
    Step rateAppSetLoadZuviTime;      // RateAppView::setLoadZuviTime
    Step rateAppCheck;                // RateAppView::isNewAlertRateView
    Step feedbackStart;               // ZVFeedbackManager::start
    Step taeInit;                     // TaeClient::setInfoBeforeInit, initTae (built)
    Step registerQQApi;               // QQShareController::registerQQApi (built)
    Step checkIncomingCall;           // VOIPCall::checkIncomingCall (built)
    Step checkVoipEngine;             // PJSIPManager::checkInit (built)
    Step requestPublicNumbers;        // PublicNumberStore: accounts, then messages (count 1)
    Step checkShowAlertOnForeground;  // NotificationAlertManger::checkShowAlertOnForeground
    // Scheduled tasks (ScheduleTaskManager): the three launch tasks, and a run of the due ones.
    Step addLaunchScheduleTasks;
    Step beginScheduleTasks;
    // The notification scheduler (NotificationScheduler): a pending local notification of
    // the launch, and the hand-over on background and foreground entry.
    std::function<void(platform::Application&)> notifyForegroundNotification;
    std::function<void(platform::Application&)> notifyBackgroundNotification;

    // The hooks in force (the standard ones where nothing was set).
    static LaunchNeighbours current();
    static void set(LaunchNeighbours neighbours);
    // The standard hook for every step.
    static LaunchNeighbours standard();
};
