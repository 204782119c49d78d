/*
 * Passes the steps of a launch, and of moves to the foreground and background, on to the
 * subsystems that carry them out. The functions are thin and keep no state of their own. All but
 * the incoming-call check write a line to LaunchLog before making their call, so the log shows the
 * steps in the order they were begun, even where a step goes wrong halfway. The texts are read
 * back by tests, so changing one changes what those see.
 */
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
#include "app/shell/push/XinGePushManager.h"
#include "app/uikit/Navigator.h"
#include "app/voip/VOIPCall.h"
#include "platform/ui/ViewController.h"

std::shared_ptr<platform::ViewController> LaunchNeighbours::makeRootPage() {
    // The line is a fixed text; which page is really made depends on what the root route leads to.
    LaunchLog::record("RootScrollViewController");
    return Navigator::make(route::Root{});
}

std::shared_ptr<platform::ViewController> LaunchNeighbours::makeFeatureGuidePage() {
    LaunchLog::record("FeatureGuideTipsController");
    // Each call makes a new page, and the caller is its owner.
    return std::make_shared<FeatureGuideTipsController>();
}

void LaunchNeighbours::startPushApp() {
    LaunchLog::record("XinGePushManager::startApp");
    XinGePushManager::startApp();
}

// The defaults migration calls this through a function pointer, so it passes all five arguments
// and could not use default ones. It does so in the launch's first step, which means the message
// box has to work before the later steps have run.
void LaunchNeighbours::addMessageBoxMessage(const std::string& title, const std::string& subtitle, int type,
                                            const std::string& registerNumber, int priority) {
    // The line holds title, subtitle, type and priority, separated by blanks, and leaves the
    // register number out. A message of type 2 with priority 0 ends in " 2 0".
    LaunchLog::record("MessageBoxManager::addMessage " + title + " " + subtitle + " " + std::to_string(type) + " " +
                      std::to_string(priority));
    MessageBoxManager::shareInstance()->addMessageWithTitleWithSubtitleWithTypeWithRigisterNumberWithPriority(
        title, subtitle, type, registerNumber, priority);
}

void LaunchNeighbours::loadPhonePadInitialData() {
    LaunchLog::record("PhonePadModel::loadInitialData");
    PhonePadModel::getSharedPhonePadModel()->loadInitialData();
}

void LaunchNeighbours::initPelham() {
    LaunchLog::record("PelhamManager::initPelham");
    PelhamManager::sharedInstance()->initPelham(false);
}

void LaunchNeighbours::pelhamEnterBackground() {
    LaunchLog::record("PelhamManager::onAppEnterBackground");
    PelhamManager::onAppEnterBackground();
}

void LaunchNeighbours::rateAppSetLoadZuviTime() {
    LaunchLog::record("RateAppView::setLoadZuviTime");
    RateAppView::setLoadZuviTime();
}

void LaunchNeighbours::rateAppCheck() {
    LaunchLog::record("RateAppView::isNewAlertRateView");
    // Despite the name, which reads like a question, no answer goes back to the launch.
    RateAppView::isNewAlertRateView();
}

void LaunchNeighbours::feedbackStart() {
    LaunchLog::record("ZVFeedbackManager::start");
    ZVFeedbackManager::start();
}

// The marketplace kit: the version first, then its initialisation.
void LaunchNeighbours::taeInit() {
    // One line stands for both calls below.
    LaunchLog::record("TaeClient::initTae");
    TaeClient::setInfoBeforeInit();
    TaeClient::instance()->initTae();
}

void LaunchNeighbours::registerQQApi() {
    LaunchLog::record("QQShareController::registerQQApi");
    QQShareController::instance()->registerQQApi();
}

// The free-call engine is built: a waiting incoming call.
void LaunchNeighbours::checkIncomingCall() { VOIPCall::checkIncomingCall(); }

void LaunchNeighbours::requestPublicNumbers() {
    // Only the accounts request is named in the log; the messages request that follows it writes
    // no line of its own here.
    LaunchLog::record("PublicNumberStore::fetchAccounts");
    PublicNumberStore::fetchAccounts();
    PublicNumberStore::fetchMessages(1);
}

void LaunchNeighbours::checkShowAlertOnForeground() {
    LaunchLog::record("NotificationAlertManger::checkShowAlertOnForeground");
    NotificationAlertManger::instance().checkShowAlertOnForeground();
}

// The scheduled tasks are built: the launch registers its three, and each background
// entry runs those that are due.
void LaunchNeighbours::addLaunchScheduleTasks() {
    LaunchLog::record("ScheduleTaskManager::addScheduleTasks");
    // The manager is not kept here. beginScheduleTasks() asks for it again and relies on getting
    // the one that holds these tasks.
    const auto manager = ScheduleTaskManager::scheduleManager();
    manager->addScheduleTask(CalleridUpdate::task());
    manager->addScheduleTask(UploadCalllogScheduleTask::task());
    manager->addScheduleTask(UploadContactScheduleTask::task());
}

void LaunchNeighbours::beginScheduleTasks() {
    LaunchLog::record("ScheduleTaskManager::beginScheduleTasks");
    // The launch's three tasks take part only if addLaunchScheduleTasks() has run before.
    ScheduleTaskManager::scheduleManager()->beginScheduleTasks();
}

void LaunchNeighbours::notifyForegroundNotification(platform::Application& app) {
    LaunchLog::record("NotificationScheduler::notifyForegroundNotification");
    // The application object is passed through by reference and not stored here, so it stays the
    // caller's; the background counterpart below does the same.
    NotificationScheduler::shared()->notifyForegroundNotificationBy(app);
}

void LaunchNeighbours::notifyBackgroundNotification(platform::Application& app) {
    LaunchLog::record("NotificationScheduler::notifyBackgroundNotification");
    NotificationScheduler::shared()->notifyBackgroundNotificationBy(app);
}
