/*
 * Carries the application from launch to termination: the address-book permission gate, the
 * launch, the start-up load, links and pushes, and the life-cycle callbacks. The gate reaches
 * doLaunch at once or after the permission answer; doLaunch builds the window and starts the load,
 * and endLaunch then opens the links held so far. The load runs its steps in a fixed order,
 * normally on its own thread, and goes to the main thread where a step needs it. Without
 * address-book access the life-cycle callbacks go no further than saving.
 * needHandleRemoteNotification_ links them to the push code, deciding whether a push is acted on
 * or kept for later.
 */
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/settings/ui/freecall/EditVoipViewController.h"
#include "app/rewards/ui/stream/FlowEditViewController.h"
#include "app/shell/ShellAppDelegate.h"

#include "app/presentation/PelhamManager.h"
#include "platform/foundation/UserDefaults.h"

#include "app/foundation/StringAdditions.h"

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/callerid/YellowCityDataManager.h"
#include "app/calllog/CallLog.h"
#include "app/contacts/AddressBookAccessUtility.h"
#include "app/feedback/ZVFeedbackManager.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactGroupSyncService.h"
#include "app/contacts/ContactPropertyCacheManager.h"
#include "app/contacts/SyncContactWhenAppEnterForground.h"
#include "app/contacts/ZVAddressBookWrapper.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/BackupAttributeConfigurator.h"
#include "app/contactlist/ui/GroupSelector.h"
#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "app/foundation/database/AdvancedCalllog.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/foundation/usage/UperUsageAssit.h"
#include "app/foundation/usage/UsageRecorder.h"
#include "app/net/AutoUpdate.h"
#include "app/net/Reachability.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/ScheduleInternetVisit.h"
#include "app/net/ServerRecords.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/sheets/Toast.h"
#include "app/jobs/schedule/UpdateZipScheduleTask.h"
#include "app/account/ui/login/LoginPages.h"
#include "app/notifications/NotificationScheduler.h"
#include "app/numbers/FormatPhoneNumber.h"
#include "app/numbers/PhoneNumber.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "app/shell/DefaultsMigration.h"
#include "app/shell/LaunchLog.h"
#include "app/shell/LaunchNeighbours.h"
#include "app/account/ui/share/QQShareController.h"
#include "app/shell/ShellConfiguration.h"
#include "app/shell/ZVUncaughtExceptionHandler.h"
#include "app/shell/ZuviWindow.h"
#include "app/shell/push/NotificationHandler.h"
#include "app/notifications/NotificationAlertManger.h"
#include "app/dialer/ui/calllog/PanContactsCellStrategy.h"
#include "app/dialer/ui/calllog/DetailButtonContactCell.h"
#include "app/contactpage/ui/ContactInfoManager.h"
#include "app/shell/root/RootScrollViewController.h"
#include "app/rewards/ui/bonus/TaskBonusManager.h"
#include "app/shell/push/ShellURLHandler.h"
#include "app/shell/push/XinGePushManager.h"
#include "app/serviceaccounts/PublicNumberStore.h"
#include "app/uikit/FunctionUtility.h"
#include "app/voip/PJSIPManager.h"
#include "app/calling/HangupCommercialManager.h"
#include "app/calling/ui/hangup/HangupController.h"
#include "app/calling/ui/hangup/CallViewController.h"
#include "app/calling/ui/hangup/CallbackWizardViewController.h"
#include "app/dialer/PhonePadModel.h"
#include "app/calling/ui/call/ZVCallActionController.h"
#include "app/uikit/AppContext.h"
#include "app/voip/EdgeSelector.h"
#include "app/voip/ZuviMembersManager.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Thread.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kits/PushKit.h"
#include "platform/messageui/MessageComposeViewController.h"
#include "platform/telephony/Telephony.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

using platform::Value;

namespace {

constexpr const char* N_PUBLIC_NUMBER_UPDATE = "N_PUBLIC_NUMBER_UPDATE";

// The cores this process may run on.
int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Counts the affinity mask, not the installed cores, so a process bound to one core of eight
    // gets 1. A failed call gives 1 too, which makes loadInitialData take its single-core path.
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

// One named step of the start-up load; the name goes to the launch log first, so that
// the order can be read back.
void loadStep(const char* name, const std::function<void()>& body) {
    LaunchLog::record(std::string("load ") + name);
    body();
}

}  // namespace

ShellAppDelegate::ShellAppDelegate() = default;

// initializeCarrier registers its observer under this pointer, so the entry has to go before the
// pointer becomes invalid.
ShellAppDelegate::~ShellAppDelegate() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// The load sets the checker on its own thread while willEnterForeground reads it on the main
// thread, hence the lock on both sides. The caller gets its own shared pointer and uses it outside
// the lock.
std::shared_ptr<AutoUpdate> ShellAppDelegate::autoApp() const {
    platform::MutexLock lock(mutex_);
    return autoApp_;
}

// Replaces a notification kept earlier; didEnterBackground schedules the one that is left.
void ShellAppDelegate::setRemoteToLocalNotification(const platform::LocalNotification& n) {
    remoteToLocalNotification_ = n;
}

void ShellAppDelegate::setAccessibility(bool granted) {
    addressBookAccessibility_.store(granted);
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kContactAccessibility, granted);
}

// Permission gate.

bool ShellAppDelegate::didFinishLaunchingWithOptions(platform::Application& app,
                                                     const platform::LaunchOptions& options) {
    // A setting the person changed is on disk before the next frame.
    platform::UserDefaults::setWritesAtEndOfTurn(true);
    // With access the whole launch happens inside this call. Without it only the hint picture is
    // shown and the launch waits for the answer; a refusal also goes on to doLaunch, but with the
    // accessibility flag false.
    const bool granted = AddressBookAccessUtility::isAccessible();
    setAccessibility(granted);
    if (granted) {
        // Tells the next foreground entry that doLaunch has already queued the activation jobs, so
        // that it does not run them a second time.
        appNewStarted_ = true;
        doLaunch(app, options);
        return true;
    }
    showAddressBookHintPictureOnly();
    // The weak pointer keeps an open permission request from holding the delegate. The options are
    // captured by copy, because the caller's reference may be gone when the answer comes.
    std::weak_ptr<ShellAppDelegate> weak = weak_from_this();
    platform::ab::AddressBook::requestAccess([weak, options](bool answer) {
        // The answer comes on another thread; the launch goes on on the main queue.
        platform::runOnMain([weak, options, answer] {
            auto self = weak.lock();
            if (!self) return;
            self->removeAddressBookHintPicture();
            self->setAccessibility(answer);
            self->doLaunch(platform::Application::sharedApplication(), options);
        });
    });
    return true;
}

void ShellAppDelegate::showAddressBookHintPictureOnly() {
    const platform::Rect bounds = platform::Screen::mainScreen().bounds();
    // A plain window that only carries the picture; normalLaunchWithOptions puts the ZuviWindow in
    // its place. If there is no picture, the window is shown empty.
    window_ = std::make_shared<platform::Window>(bounds);
    addressBookAccessHintView_ = AddressBookAccessUtility::accessHintImageView();
    if (addressBookAccessHintView_) {
        addressBookAccessHintView_->setFrame({0, 0, bounds.size.width, bounds.size.height});
        window_->addSubview(addressBookAccessHintView_);
    }
    window_->makeKeyAndVisible();
}

void ShellAppDelegate::removeAddressBookHintPicture() {
    if (addressBookAccessHintView_) addressBookAccessHintView_->removeFromSuperview();
    addressBookAccessHintView_.reset();
}

void ShellAppDelegate::doLaunch(platform::Application& app, const platform::LaunchOptions& options) {
    // While this is true, an incoming push runs its action. Launch and foreground entry set it,
    // and didBecomeActive clears it.
    needHandleRemoteNotification_ = true;
    // Done ahead of the other launch work, so that what the launch writes to stderr reaches the
    // file too.
    if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kCollectAndUploadLog)) redirectNSLogToDocuments();
    // After the settings call the remote registration follows from
    // didRegisterUserNotificationSettings; the other branch asks for it directly.
    if (app.respondsToRegisterUserNotificationSettings())
        app.registerUserNotificationSettings(7);
    else
        app.registerForRemoteNotificationTypes(7);
    normalLaunchWithOptions(options);
    LaunchNeighbours::startPushApp();
    // The activation jobs run once per launch, whatever (and whether) the push
    // registration answers.
    platform::runOnMain([] { ScheduleInternetVisit::onAppDidBecomeActive(); });
    endLaunch(options);
}

void ShellAppDelegate::endLaunch(const platform::LaunchOptions& options) {
    // Has to be set before the loop below: openURLSourceApplication would otherwise put each held
    // link back into heldURLs_ instead of opening it.
    launchEnded_ = true;
    auto& app = platform::Application::sharedApplication();
    // A push whose tap launched the application reaches the push actions once.
    if (options.remoteNotification) NotificationHandler::handleNotification(*options.remoteNotification);
    // The link that launched the application goes in front of those that came in during the
    // launch, with an empty source.
    if (options.url) heldURLs_.insert(heldURLs_.begin(), {*options.url, std::string()});
    // The loop walks a local list, so that nothing that runs while a link is opened can change the
    // container under it. The clear gives the moved-from member a definite empty state.
    auto held = std::move(heldURLs_);
    heldURLs_.clear();
    for (const auto& [url, source] : held) openURLSourceApplication(app, url, source);
}

// Links and pushes.

bool ShellAppDelegate::openURL(const std::string& url) { return ShellURLHandler::handleOpenURL(url); }

bool ShellAppDelegate::openURLSourceApplication(platform::Application&, const std::string& url,
                                                const std::string& source) {
    // Links that arrive while the permission question is open, or while the launch is still
    // running, wait in order of arrival. The true returned here means only that the link was
    // taken; the handler's own result is not known yet.
    if (!launchEnded_) {
        heldURLs_.emplace_back(url, source);
        return true;
    }
    return ShellURLHandler::openURL(url, source);
}

void ShellAppDelegate::didRegisterUserNotificationSettings(platform::Application&, int) {
    platform::RemoteNotifications::registerForRemoteNotifications();
}

void ShellAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(platform::Application&,
                                                                        const platform::Value::Bytes& token) {
    const std::string text = XinGePushManager::tokenText(platform::RemoteNotifications::dataDescription(token));
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kXingeDeviceToken, text);
    XinGePushManager::registerDevice(text);
    // Only the first answer in this process stores the Apple token and sets the alias; a later
    // token is still written and registered by the lines above.
    if (!didRegisterCallBack_) {
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kApplePushToken, text);
        platform::UMessage::registerDeviceToken(token);
        platform::UMessage::addAlias(platform::UMessage::feedbackUuid(), platform::UMessage::feedbackMessageType());
        // The launch ran the activation jobs already, whatever this answer.
    }
    didRegisterCallBack_ = true;
}

void ShellAppDelegate::didFailToRegisterForRemoteNotificationsWithError(platform::Application&, const std::string&) {
    DialerUsageRecord::recordpathValues("path_apple_token",
                                        Value::Dictionary{{"get_apple_token_error", Value("get device token error")}});
    // Only a failure that follows an earlier answer removes the stored token. When the first
    // answer is a failure, a token stored by an earlier run stays.
    if (didRegisterCallBack_) UserDefaultsCatalogue::remove(UserDefaultsCatalogue::kApplePushToken);
    didRegisterCallBack_ = true;
}

void ShellAppDelegate::didReceiveRemoteNotification(platform::Application& app, const Value& payload,
                                                    FetchCompletion completion) {
    app.setApplicationIconBadgeNumber(0);
    // A push that arrives while the application is active is not acted on but kept as a local
    // notification, and a newer one replaces it. didEnterBackground schedules it, and its tap
    // comes back through didReceiveLocalNotification, where the action "remote" and the full
    // payload in userInfo let the push's own action run.
    if (needHandleRemoteNotification_) {
        NotificationHandler::handleNotification(payload);
    } else {
        // A push that names this page also starts a refresh now, with the post handed over as its
        // callback, so that an open list need not wait for a tap.
        if (payload["controller"].isString() && payload["controller"].stringValue() == "PublicNumberListController") {
            PublicNumberStore::refreshAll(
                1, [] { platform::NotificationCenter::defaultCenter().post(N_PUBLIC_NUMBER_UPDATE); });
        }
        platform::LocalNotification local;
        local.alertBody = payload["aps"]["alert"].stringValue();
        local.alertAction = "remote";
        local.userInfo = payload;
        remoteToLocalNotification_ = local;
    }
    // The completion may be empty. Both branches answer NoData without waiting for the refresh.
    if (completion) completion(platform::FetchResult::NoData);
}

void ShellAppDelegate::didReceiveLocalNotification(platform::Application& app, const platform::LocalNotification& n) {
    // "remote" marks a notification that didReceiveRemoteNotification made from a push, so its
    // userInfo is the original payload and goes to the push actions. Others belong to the
    // scheduler.
    if (n.alertAction == "remote") {
        NotificationHandler::handleNotification(n.userInfo);
        return;
    }
    if (auto scheduler = NotificationScheduler::shared())
        scheduler->handleLocalNotification(app, n);
    else
        LaunchLog::record("NotificationScheduler::handleLocalNotification " + n.alertBody);
}

void ShellAppDelegate::redirectNSLogToDocuments() {
    // freopen can create the file but not its folder, so the folder has to come first. The mode
    // "a+" appends, which keeps the output of earlier launches.
    platform::Files::createDirectories(platform::Files::documentsDirectory());
    const std::string path = platform::Files::join(platform::Files::documentsDirectory(), "fennick_log.txt");
    std::fflush(stderr);
    (void)std::freopen(path.c_str(), "a+", stderr);
}

void ShellAppDelegate::installStartupPieces() {
    // One installation per process, even if another delegate goes through the launch again.
    static std::once_flag once;
    std::call_once(once, [] {
        // The phone's message composer shows on its own screen, its recipients in the display
        // grouping of every other screen.
        platform::MessageComposeViewController::install(
            [](const std::string& number) { return FormatPhoneNumber::formatPhoneNumber(number); });
    });
}

void ShellAppDelegate::normalLaunchWithOptions(const platform::LaunchOptions& options) {
    // Runs before the reads of kFirstLaunchVersion and kIsVoipOn further down, so that they see
    // the defaults as it leaves them.
    DefaultsMigration::setDefaultKeys();
    installStartupPieces();
    ZVAnalyticManager::sharedManager()->startWithAgentTypesReportPolicy(ZVAnalyticManager::kAgentUmeng, 1);
    platform::PushKit::startWithAppkeyLaunchOptions(ShellConfiguration::analyticsAppKey(),
                                                    options.localNotification || options.remoteNotification);
    window_ = std::make_shared<ZuviWindow>(platform::Screen::mainScreen().bounds());
    // Has to be cleared before the load can start, because the load sets it to true from its own
    // thread and a later clear could undo that.
    StartupState::setDataInitialized(false);
    auto scheduler = std::make_shared<NotificationScheduler>();
    // The launch's notification goes in before the scheduler is published through the delegate and
    // shared(), so that a reader cannot find the scheduler without it.
    scheduler->setPendingNotification(options.localNotification);
    setNotificationScheduler(scheduler);
    NotificationScheduler::setShared(scheduler);
    Reachability::startNotify();
    // A background entry while the load below runs reaches the free-call engine too.
    PJSIPManager::observeBackgroundEntry();
    // With two or more cores the load may already be running while the lines below build the
    // window, so they must not count on loaded data.
    loadInitialData();
    // The main thread's address-book reference reads the whole book: made on the main
    // queue's next pass, after the window has been shown (and, where the load waits for
    // that pass too, after the load has started).
    platform::runOnMain([weak = weak_from_this()] {
        if (auto self = weak.lock()) self->initializeAddressBookListener();
    });

    auto navigation = std::make_shared<platform::NavigationController>(LaunchNeighbours::makeRootPage());
    navigation->setNavigationBarHidden(true);
    // Has to precede loadFeatureGuideIfNecessary, which pushes on activeNavigationController() and
    // shows nothing when that is null.
    setActiveNavigationController(navigation);
    window_->setRootViewController(navigation);
    window_->makeKeyAndVisible();
    loadFeatureGuideIfNecessary();

    platform::ConversionReporter::reportWithConversionIDLabelValueIsRepeatable(
        ShellConfiguration::conversionId(), ShellConfiguration::conversionLabel(), "0.00", false);
    const bool voipOn = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsVoipOn);
    // The flag is copied under the app group identifier as the text "1" or "0", not as a boolean,
    // so a reader there has to compare strings.
    FunctionUtility::writeDefaultKeyToDefaultsAndObjectAndKey(AppConfiguration::appGroupIdentifier(),
                                                              Value(voipOn ? "1" : "0"), "isVoipOn");
}

void ShellAppDelegate::initializeAddressBookListener() {
    // The reference is made for the calling thread, so this method has to run on the main thread;
    // normalLaunchWithOptions queues it there.
    ZVAddressBookWrapper::CreateAddressBookRefForCurrentThread();
    SyncContactWhenAppEnterForground::registerAddressBooKListener();
}

void ShellAppDelegate::loadFeatureGuideIfNecessary() {
    // The guide is due as long as this key reads false; this method only reads it. The push is not
    // animated, so the guide appears without sliding over the root page.
    if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kFirstLaunchVersion)) return;
    enteringFeatureGuideTip_ = true;
    if (auto navigation = activeNavigationController())
        navigation->pushViewController(LaunchNeighbours::makeFeatureGuidePage(), false);
}

// The start-up load.

void ShellAppDelegate::loadInitialData() {
    // Called off the main thread, the load runs right here and the caller waits for it. Called on
    // the main thread, it goes to a thread of its own.
    if (!platform::isMainThread()) {
        runStartupLoad();
        return;
    }
    // This strong reference keeps the delegate alive until the load has ended, since several steps
    // capture the bare this.
    auto self = shared_from_this();
    auto start = [self] { platform::Thread::detach([self] { self->runStartupLoad(); }, "startup-load"); };
    // On a single core the load would take half of it from the main thread until the first
    // window is shown: there it starts on the main queue's first pass, after the window.
    if (usableCores() < 2)
        platform::runOnMain(start);
    else
        start();
}

void ShellAppDelegate::runStartupLoad() {
    // The steps run one after the other, and a later one may rely on an earlier one, so a new step
    // needs its place chosen with care. Each name is logged before its step runs: if the load
    // stops midway, the last "load" entry names the step that was under way.
    auto settings = SmartDailerSettingModel::settings();
    loadStep("PhoneNumber::setupTallis", [&] {
        PhoneNumber::sharedInstance()->setupTallisWithSimMncNetworkMncResidentAreaCodeRoaming(
            settings->simMnc(), settings->networkMnc(), settings->residentAreaCode().value_or(""),
            settings->isRoaming());
    });
    loadStep("AdvancedCalllog::prepare", [] {
        AdvancedCalllog::prepare();
        AdvancedCalllog::reportVersion();
    });
    loadStep("reportEnabledVoipRules", [&] { settings->reportEnabledVoipRulesToAnalyticManager(); });
    loadStep("initializeCarrier", [this] { initializeCarrier(); });
    // The product-user directory: its observers, the stored numbers and the new-user list
    // (its link to the contact layer is made with the start-up pieces).
    loadStep("ZuviMembersManager::init", [] { ZuviMembersManager::init(); });
    // The thread's reference reads the whole book: it is made when this thread first
    // asks for it (a first start reads the book; a later one reads the cache tables).
    loadStep("ZVAddressBookWrapper::CreateAddressBookRefForCurrentThread",
             [] { ZVAddressBookWrapper::RetrieveThreadIdForCurrentThread(true); });
    loadStep("DataBaseModel::instance", [] { DataBaseModel::instance(); });
    // The cache's start-up hooks run the group synchronisation after the load.
    loadStep("ContactCacheDataManager::loadInitialData",
             [] { ContactCacheDataManager::instance()->loadInitialData(); });
    loadStep("ContactPropertyCacheManager::shareManager", [] { ContactPropertyCacheManager::shareManager(); });
    loadStep("YellowCityDataManager::initCallerTellSearch", [] { YellowCityDataManager::initCallerTellSearch(); });
    loadStep("PhonePadModel::loadInitialData", [&] { LaunchNeighbours::loadPhonePadInitialData(); });
    // Has to come before the N_INITIAL_DATA_COMPLETED post, so that an observer asking
    // StartupState during that post reads true.
    loadStep("StartupState::setDataInitialized", [] { StartupState::setDataInitialized(true); });
    // Ends this thread's use of the address book that the RetrieveThreadIdForCurrentThread step
    // opened. A step that needs the thread's reference belongs above this one.
    loadStep("ZVAddressBookWrapper::ReleaseAddressBookForCurrentThread",
             [] { ZVAddressBookWrapper::ReleaseAddressBookForCurrentThread(); });
    // The post is made from the thread that runs the load, so an observer must not take the main
    // thread for granted.
    loadStep(N_INITIAL_DATA_COMPLETED,
             [] { platform::NotificationCenter::defaultCenter().post(N_INITIAL_DATA_COMPLETED); });
    loadStep("launchNetworkOperation", [this] { launchNetworkOperation(); });
    loadStep("PJSIPManager::checkInit", [] { (void)PJSIPManager::checkInit(); });
    loadStep("initialDataLoaded", [this] { initialDataLoaded(); });
    loadStep("ScheduleInternetVisit::onAppDataLoaded", [] { ScheduleInternetVisit::onAppDataLoaded(); });
    loadStep("ScheduleTaskManager::addScheduleTasks", [&] { LaunchNeighbours::addLaunchScheduleTasks(); });
    loadStep("ZVFeedbackManager::start", [&] { LaunchNeighbours::feedbackStart(); });
    loadStep("TaeClient::initTae", [&] { LaunchNeighbours::taeInit(); });
    loadStep("QQShareController::registerQQApi", [&] { LaunchNeighbours::registerQQApi(); });
    loadStep("ZVUncaughtExceptionHandler::attachHandler", [] { ZVUncaughtExceptionHandler::attachHandler(); });
    // Becomes true after the last step, later than N_INITIAL_DATA_COMPLETED: it marks the end of
    // the whole load, not the moment the data can be used.
    loadFinished_.store(true);
}

void ShellAppDelegate::launchNetworkOperation() {
    LaunchNeighbours::rateAppSetLoadZuviTime();
    LaunchNeighbours::initPelham();
    // Built outside the lock, which then covers only the pointer assignment, so that autoApp() on
    // the main thread is not held up by the construction.
    auto checker = std::make_shared<AutoUpdate>();
    {
        platform::MutexLock lock(mutex_);
        autoApp_ = checker;
    }
    UsageRecorder::initialize(std::make_shared<UperUsageAssit>());
}

void ShellAppDelegate::initialDataLoaded() {
    if (!platform::isMainThread()) {
        // The load's thread waits here until the main thread has done the work, so the main thread
        // must not in turn wait for the load, or both would stand still. The wait also keeps the
        // bare this valid.
        platform::runOnMainAndWait([this] { initialDataLoaded(); });
        return;
    }
    skipBackupAttributeForDefaultFiles();
    LaunchNeighbours::notifyForegroundNotification(platform::Application::sharedApplication());
}

void ShellAppDelegate::initializeCarrier() {
    // A carrier change gives the number layer the new operator codes, from a fresh
    // settings record (not the shared one). A SIM other than the last one seen is noted
    // for the dialling assistant, at launch and on every change.
    SmartDailerSettingModel::checkSimChange();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::kCarrierDidChangeNotification, nullptr, [](const platform::Notification&) {
            SmartDailerSettingModel::checkSimChange();
            auto fresh = SmartDailerSettingModel::settings();
            // Only the two operator codes are passed on here; the residence area code and the
            // roaming state were given in the PhoneNumber::setupTallis step.
            PhoneNumber::sharedInstance()->setSimOperationCode(fresh->simMnc());
            PhoneNumber::sharedInstance()->setNetworkOperationCode(fresh->networkMnc());
        });
}

void ShellAppDelegate::createFolderIfNecessary(const std::string& path) {
    if (!platform::Files::exists(path)) platform::Files::createDirectories(path);
}

void ShellAppDelegate::skipBackupAttributeForDefaultFiles() {
    const std::string documents = platform::Files::documentsDirectory();
    const std::string cityData = platform::Files::join(documents, "cityData");
    const std::string skin = platform::Files::join(documents, "Skin");
    // The backup attribute belongs to an item on disk, so both folders have to exist before it is
    // set. They are left out of the backup, while data.sqlite gets the opposite value and stays in
    // it.
    createFolderIfNecessary(cityData);
    createFolderIfNecessary(skin);
    BackupAttributeConfigurator::skipBackupAttributeAtPathSkipOrBackup(cityData, true);
    BackupAttributeConfigurator::skipBackupAttributeAtPathSkipOrBackup(skin, true);
    BackupAttributeConfigurator::skipBackupAttributeAtPathSkipOrBackup(platform::Files::join(documents, "data.sqlite"),
                                                                       false);
}

// The life cycle.

namespace {

// What the person set is written out whenever the application may not come back.
void saveEverything() {
    (void)AppSettingsModel::appSettings()->saveToFile();  // nothing more to do while the application goes away
    // Runs whatever saveToFile answered, so a failed settings file does not keep the defaults from
    // being written.
    platform::UserDefaults::synchronizeAll();
}

}  // namespace

void ShellAppDelegate::willResignActive(platform::Application& app) {
    // Saving comes before the access test, so that it also happens when the person has refused the
    // address book.
    saveEverything();
    if (!addressBookAccessibility()) return;
    // Only alerts that are direct children of a window; closed without a tap.
    for (const auto& window : app.windows()) {
        // auto takes a copy of the list, so a dismissal that removes the alert from its window
        // does not disturb the loop.
        auto children = window->subviews();
        for (const auto& child : children)
            if (auto alert = std::dynamic_pointer_cast<platform::AlertView>(child))
                alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
    }
}

void ShellAppDelegate::didEnterBackground(platform::Application& app) {
    saveEverything();
    if (!addressBookAccessibility()) return;
    platform::NotificationCenter::defaultCenter().post(N_APP_DID_ENTER_BACKGROUND);
    // Asks for background time ahead of the work below, which the system could otherwise cut short
    // by suspending the application.
    keepAliveInBackground(app);
    LaunchNeighbours::notifyBackgroundNotification(app);
    ZVAnalyticManager::sharedManager()->saveStatus();
    SyncContactWhenAppEnterForground::applicationDidEnterBackground();
    LaunchNeighbours::beginScheduleTasks();
    DialerUsageRecord::recordCrashReport();
    // Follows recordCrashReport, so that what that call records can go out in the same sending.
    UsageRecorder::send();
    LaunchNeighbours::pelhamEnterBackground();
    // The push kept while the application was active is shown only now. The reset makes sure that
    // the next background entry does not schedule it again.
    if (remoteToLocalNotification_) app.scheduleLocalNotification(*remoteToLocalNotification_);
    remoteToLocalNotification_.reset();
}

void ShellAppDelegate::willTerminate(platform::Application&) { saveEverything(); }

void ShellAppDelegate::keepAliveInBackground(platform::Application& app) {
    // The handler needs the task identifier, which is known only when the begin call returns. Both
    // sides therefore share one heap integer, filled in after the handler has been created.
    auto task = std::make_shared<int>(0);
    *task = app.beginBackgroundTaskWithExpirationHandler(
        [task] { platform::Application::sharedApplication().endBackgroundTask(*task); });
}

void ShellAppDelegate::willEnterForeground(platform::Application& app) {
    if (!addressBookAccessibility()) return;
    // The badge still has its old value here, because it is zeroed only when the application
    // becomes active. The request is kept off the main thread, and the post follows on the main
    // queue after the call has returned.
    if (app.applicationIconBadgeNumber() > 0) {
        platform::Queue::global()->async([] {
            LaunchNeighbours::requestPublicNumbers();
            platform::Queue::main()->async(
                [] { platform::NotificationCenter::defaultCenter().post(N_PUBLIC_NUMBER_UPDATE); });
        });
    }
    // A push delivered between here and didBecomeActive is taken for the one whose tap brought the
    // application back, so its action runs.
    needHandleRemoteNotification_ = true;
    if (Reachability::network() >= 2) {
        // Null until the load has reached launchNetworkOperation, in which case the update check
        // is left out this time.
        if (auto checker = autoApp()) checker->autoUpdate();
        LaunchNeighbours::rateAppCheck();
    }
    LaunchNeighbours::notifyForegroundNotification(app);
    // The first entry after a launch with access already granted skips these jobs, since doLaunch
    // queued them; clearing the flag lets later entries run them.
    if (!appNewStarted_) ScheduleInternetVisit::onAppDidBecomeActive();
    appNewStarted_ = false;
    (void)PJSIPManager::checkInit();
    LaunchNeighbours::checkShowAlertOnForeground();
}

void ShellAppDelegate::didBecomeActive(platform::Application&) {
    if (!addressBookAccessibility()) return;
    // From here on a push arrives in front of the person, so it is kept for the background instead
    // of opening a page by itself.
    needHandleRemoteNotification_ = false;
    didBecomeActiveFromStartOrPause();
}

void ShellAppDelegate::didBecomeActiveFromStartOrPause() {
    auto& app = platform::Application::sharedApplication();
    // While the load has not yet set the data flag, the call log is left alone; a later activation
    // synchronises it.
    if (AdvancedCalllog::isAccessCallDB() && StartupState::isDataInitialized()) CallLog::syncCalllog();
    // Has to read the badge before the next statement sets it to 0, or a start with a badge would
    // go unrecorded.
    if (app.applicationIconBadgeNumber() > 0)
        DialerUsageRecord::recordpathValues("path_remote_notification",
                                            Value::Dictionary{{"start_app_with_badge", Value("1")}});
    app.setApplicationIconBadgeNumber(0);
    platform::NotificationCenter::defaultCenter().post(N_APPLICATION_BECOME_ACTIVE);
    // Disarms the address-book listener 0.5 s later on the main queue.
    SyncContactWhenAppEnterForground::applicationDidBecomeActive();
    LaunchNeighbours::checkIncomingCall();
    // The application is in front again, so the local notifications it scheduled are withdrawn,
    // including a push that didEnterBackground handed over.
    app.cancelAllLocalNotifications();
    // The stored count goes back to 0 along with the icon's badge, so that the two do not drift
    // apart.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipIncomingAlertBadgeNumber, 0);
}

// Text checks.

bool ShellAppDelegate::isPureInt(const std::string& text) { return StringScan::isPureInt(text); }

bool ShellAppDelegate::ifNumber(const std::string& text) {
    // The plus sign counts towards the length: "+1234" has 5 characters and is checked as "1234",
    // while "1234" alone is too short. The lower limit also guarantees that text[0] and substr(1)
    // have something to read.
    if (text.size() < 5 || text.size() > 20) return false;
    return isPureInt(text[0] == '+' ? text.substr(1) : text);
}
