#include "app/shell/LaunchNeighbours.h"

#include "app/serviceaccounts/ui/MessageBoxManager.h"
#include "app/account/ui/share/QQShareController.h"
#include "app/rewards/ui/stream/TaeClient.h"
#include "app/dialer/PhonePadModel.h"
#include "app/feedback/ZVFeedbackManager.h"
#include "app/jobs/schedule/CalleridUpdate.h"
#include "app/jobs/schedule/ScheduleTaskManager.h"
#include "app/jobs/schedule/UploadCalllogScheduleTask.h"
#include "app/jobs/schedule/UploadContactScheduleTask.h"
#include "app/notifications/NotificationAlertManger.h"
#include "app/notifications/NotificationScheduler.h"
#include "app/notifications/RateAppView.h"
#include "app/presentation/PelhamManager.h"
#include "app/presentation/ui/FeatureGuideTipsController.h"
#include "app/serviceaccounts/PublicNumberStore.h"
#include "app/shell/LaunchLog.h"
#include "app/shell/root/RootScrollViewController.h"
#include "app/shell/push/XinGePushManager.h"
#include "app/voip/PJSIPManager.h"
#include "app/voip/VOIPCall.h"
#include "platform/base/Mutex.h"
#include "platform/ui/ViewController.h"

namespace {

platform::Mutex gNeighboursMutex;
LaunchNeighbours gNeighbours GUARDED_BY(gNeighboursMutex);
bool gSet GUARDED_BY(gNeighboursMutex) = false;

template <class F>
void fill(F& hook, const F& standard) {
    if (!hook) hook = standard;
}

}  // namespace

LaunchNeighbours LaunchNeighbours::standard() {
    LaunchNeighbours n;
    n.makeRootPage = [] {
        LaunchLog::record("RootScrollViewController");
        return std::make_shared<RootScrollViewController>();
    };
    n.makeFeatureGuidePage = [] {
        LaunchLog::record("FeatureGuideTipsController");
        return std::make_shared<FeatureGuideTipsController>();
    };
    n.startPushApp = [] {
        LaunchLog::record("XinGePushManager::startApp");
        XinGePushManager::startApp();
    };
    n.addMessageBoxMessage = [](const std::string& title, const std::string& subtitle, int type,
                                const std::string& registerNumber, int priority) {
        LaunchLog::record("MessageBoxManager::addMessage " + title + " " + subtitle + " " + std::to_string(type) + " " +
                          std::to_string(priority));
        MessageBoxManager::shareInstance()->addMessageWithTitleWithSubtitleWithTypeWithRigisterNumberWithPriority(
            title, subtitle, type, registerNumber, priority);
    };
    n.loadPhonePadInitialData = [] {
        LaunchLog::record("PhonePadModel::loadInitialData");
        PhonePadModel::getSharedPhonePadModel()->loadInitialData();
    };
    n.initPelham = [] {
        LaunchLog::record("PelhamManager::initPelham");
        PelhamManager::sharedInstance()->initPelham(false);
    };
    n.pelhamEnterBackground = [] {
        LaunchLog::record("PelhamManager::onAppEnterBackground");
        PelhamManager::onAppEnterBackground();
    };
    n.rateAppSetLoadZuviTime = [] {
        LaunchLog::record("RateAppView::setLoadZuviTime");
        RateAppView::setLoadZuviTime();
    };
    n.rateAppCheck = [] {
        LaunchLog::record("RateAppView::isNewAlertRateView");
        RateAppView::isNewAlertRateView();
    };
    n.feedbackStart = [] {
        LaunchLog::record("ZVFeedbackManager::start");
        ZVFeedbackManager::start();
    };
    // The marketplace kit: the version first, then its initialisation.
    n.taeInit = [] {
        LaunchLog::record("TaeClient::initTae");
        TaeClient::setInfoBeforeInit();
        TaeClient::instance()->initTae();
    };
    n.registerQQApi = [] {
        LaunchLog::record("QQShareController::registerQQApi");
        QQShareController::instance()->registerQQApi();
    };
    // The free-call engine is built: a waiting incoming call and the engine's start.
    n.checkIncomingCall = [] { VOIPCall::checkIncomingCall(); };
    n.checkVoipEngine = [] { (void)PJSIPManager::checkInit(); };
    n.requestPublicNumbers = [] {
        LaunchLog::record("PublicNumberStore::fetchAccounts");
        PublicNumberStore::fetchAccounts();
        PublicNumberStore::fetchMessages(1);
    };
    n.checkShowAlertOnForeground = [] {
        LaunchLog::record("NotificationAlertManger::checkShowAlertOnForeground");
        NotificationAlertManger::instance().checkShowAlertOnForeground();
    };
    // The scheduled tasks are built: the launch registers its three, and each background
    // entry runs those that are due.
    n.addLaunchScheduleTasks = [] {
        LaunchLog::record("ScheduleTaskManager::addScheduleTasks");
        const auto manager = ScheduleTaskManager::scheduleManager();
        manager->addScheduleTask(CalleridUpdate::task());
        manager->addScheduleTask(UploadCalllogScheduleTask::task());
        manager->addScheduleTask(UploadContactScheduleTask::task());
    };
    n.beginScheduleTasks = [] {
        LaunchLog::record("ScheduleTaskManager::beginScheduleTasks");
        ScheduleTaskManager::scheduleManager()->beginScheduleTasks();
    };
    n.notifyForegroundNotification = [](platform::Application& app) {
        LaunchLog::record("NotificationScheduler::notifyForegroundNotification");
        NotificationScheduler::shared()->notifyForegroundNotificationBy(app);
    };
    n.notifyBackgroundNotification = [](platform::Application& app) {
        LaunchLog::record("NotificationScheduler::notifyBackgroundNotification");
        NotificationScheduler::shared()->notifyBackgroundNotificationBy(app);
    };
    return n;
}

LaunchNeighbours LaunchNeighbours::current() {
    LaunchNeighbours n;
    {
        platform::MutexLock lock(gNeighboursMutex);
        if (gSet) n = gNeighbours;
    }
    // Hooks nobody set keep their standard form.
    const LaunchNeighbours s = standard();
    fill(n.makeRootPage, s.makeRootPage);
    fill(n.makeFeatureGuidePage, s.makeFeatureGuidePage);
    fill(n.startPushApp, s.startPushApp);
    fill(n.addMessageBoxMessage, s.addMessageBoxMessage);
    fill(n.loadPhonePadInitialData, s.loadPhonePadInitialData);
    fill(n.initPelham, s.initPelham);
    fill(n.pelhamEnterBackground, s.pelhamEnterBackground);
    fill(n.rateAppSetLoadZuviTime, s.rateAppSetLoadZuviTime);
    fill(n.rateAppCheck, s.rateAppCheck);
    fill(n.feedbackStart, s.feedbackStart);
    fill(n.taeInit, s.taeInit);
    fill(n.registerQQApi, s.registerQQApi);
    fill(n.checkIncomingCall, s.checkIncomingCall);
    fill(n.checkVoipEngine, s.checkVoipEngine);
    fill(n.requestPublicNumbers, s.requestPublicNumbers);
    fill(n.checkShowAlertOnForeground, s.checkShowAlertOnForeground);
    fill(n.addLaunchScheduleTasks, s.addLaunchScheduleTasks);
    fill(n.beginScheduleTasks, s.beginScheduleTasks);
    fill(n.notifyForegroundNotification, s.notifyForegroundNotification);
    fill(n.notifyBackgroundNotification, s.notifyBackgroundNotification);
    return n;
}

void LaunchNeighbours::set(LaunchNeighbours neighbours) {
    platform::MutexLock lock(gNeighboursMutex);
    gNeighbours = std::move(neighbours);
    gSet = true;
}
