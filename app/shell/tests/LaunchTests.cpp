#include "app/foundation/BuildInfo.h"
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <condition_variable>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "LaunchFixture.h"
#include "app/calling/ui/popups/VoipInternationalRoamingView.h"
#include "app/contacts/ContactGroupSyncService.h"
#include "app/contacts/SyncContactWhenAppEnterForground.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/foundation/database/AdvancedCalllog.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "platform/foundation/PropertyList.h"
#include "app/jobs/schedule/ScheduleTaskManager.h"
#include "app/jobs/schedule/UpdateZipScheduleTask.h"
#include "app/localservices/UpdateService.h"
#include "app/net/AutoUpdate.h"
#include "app/notifications/RoamingNoticeClient.h"
#include "app/notifications/NotificationScheduler.h"
#include "app/notifications/ZVNotification.h"
#include "app/presentation/PelhamManager.h"
#include "app/presentation/PresentationSystem.h"
#include "app/web/ui/HandlerWebViewController.h"
#include "app/numbers/MagicUltis.h"
#include "app/numbers/PhoneNumber.h"
#include "app/net/CalderSetting.h"
#include "app/net/ScheduleInternetVisit.h"
#include "app/foundation/usage/UperUsageAssit.h"
#include "app/account/ui/centre/PersonalCenterController.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/FunctionUtility.h"
#include "calder/Request.h"
#include "app/voip/PJSIPManager.h"
#include "app/voip/ZuviMembersManager.h"
#include "platform/kits/AnalyticsKit.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/BackupMarks.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ReachabilitySource.h"
#include "platform/net/testserver/HttpTestServer.h"
#include "platform/net/testserver/TestCertificateAuthority.h"
#include "platform/ui/ApplicationLifecycle.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "app/shell/root/RootScrollViewController.h"
#include "app/dialer/PhonePadModel.h"
#include "app/dialer/ui/CallAndDeleteBar.h"
#include "app/dialer/ui/DialerViewController.h"
#include "app/gesture/ui/pad/GestureUnRecognizerBar.h"
#include "platform/ui/Renderer.h"
#include "tallis/number/NumberAttribution.h"
#include "app/serviceaccounts/PublicNumberStore.h"
#include "app/shell/ZuviWindow.h"

using platform::Application;
using platform::ApplicationLifecycle;
using platform::Value;

namespace {

// Counts a notification and notes what held when it came.
struct Observer {
    explicit Observer(const char* name, std::function<void()> onPost = {}) {
        token = platform::NotificationCenter::defaultCenter().addObserver(
            nullptr, name, nullptr, [this, onPost](const platform::Notification&) {
                ++count;
                if (onPost) onPost();
            });
    }
    ~Observer() { platform::NotificationCenter::defaultCenter().removeObserverToken(token); }
    platform::NotificationCenter::Token token = 0;
    int count = 0;
};

std::shared_ptr<DialerViewController> dialPage() {
    auto root = RootScrollViewController::sharedRootPage();
    return root ? std::dynamic_pointer_cast<DialerViewController>(root->dialViewController()) : nullptr;
}

// The root page's view holds one call-and-delete bar, the page's, just under the gesture bar.
void expectOneBarUnderTheGestureBar(DialerViewController& page) {
    const auto subviews = RootScrollViewController::sharedRootPage()->view()->subviews();
    EXPECT_EQ(1, std::count_if(subviews.begin(), subviews.end(), [](const auto& v) {
                  return std::dynamic_pointer_cast<CallAndDeleteBar>(v) != nullptr;
              }));
    auto bar = std::find_if(subviews.begin(), subviews.end(),
                            [&](const auto& v) { return v.get() == page.callAndDeleteBar().get(); });
    ASSERT_NE(subviews.end(), bar);
    ASSERT_NE(subviews.end(), bar + 1);
    EXPECT_EQ(page.gestureUnRecognizerBar().get(), (bar + 1)->get());
}

std::string appGroupVoipFlag() {
    auto suite = platform::UserDefaults::suite(AppConfiguration::appGroupIdentifier());
    Value v = suite ? suite->objectForKey("isVoipOn") : Value();
    return v.isString() ? v.stringValue() : "<none>";
}

TEST_F(LaunchTest, StartUpLoadRunsItsStepsInOrderAndTheWindowRenders) {
    bool initializedWhenPosted = false, postedOnMain = true;
    Observer completed(N_INITIAL_DATA_COMPLETED, [&] {
        initializedWhenPosted = StartupState::isDataInitialized();
        postedOnMain = platform::isMainThread();
    });
    auto d = launch();
    ASSERT_TRUE(d);
    const std::vector<std::string> expected = {
        "load PhoneNumber::setupTallis",
        "load AdvancedCalllog::prepare",
        "load reportEnabledVoipRules",
        "load initializeCarrier",
        "load ZuviMembersManager::init",
        "load ZVAddressBookWrapper::CreateAddressBookRefForCurrentThread",
        "load DataBaseModel::instance",
        "load ContactCacheDataManager::loadInitialData",
        "load ContactPropertyCacheManager::shareManager",
        "load YellowCityDataManager::initCallerTellSearch",
        "load PhonePadModel::loadInitialData",
        "load StartupState::setDataInitialized",
        "load ZVAddressBookWrapper::ReleaseAddressBookForCurrentThread",
        "load N_INITIAL_DATA_COMPLETED",
        "load launchNetworkOperation",
        "load PJSIPManager::checkInit",
        "load initialDataLoaded",
        "load ScheduleInternetVisit::onAppDataLoaded",
        "load ScheduleTaskManager::addScheduleTasks",
        "load ZVFeedbackManager::start",
        "load TaeClient::initTae",
        "load QQShareController::registerQQApi",
        "load ZVUncaughtExceptionHandler::attachHandler",
    };
    EXPECT_EQ(expected, logged("load "));
    EXPECT_EQ(1, completed.count);
    EXPECT_TRUE(initializedWhenPosted);
    EXPECT_FALSE(postedOnMain);
    EXPECT_TRUE(ZVUncaughtExceptionHandler::isAttached());
    EXPECT_TRUE(d->autoApp());
    EXPECT_EQ(0.7, ApplicationLifecycle::mainThreadPriority());

    // The standard hooks of the neighbours ran once each, in the launch's order.
    auto lines = LaunchLog::lines();
    auto pos = [&](const std::string& s) { return std::find(lines.begin(), lines.end(), s) - lines.begin(); };
    EXPECT_LT(pos("RootScrollViewController"), pos("FeatureGuideTipsController"));
    EXPECT_LT(pos("FeatureGuideTipsController"), pos("XinGePushManager::startApp"));
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "PhonePadModel::loadInitialData"));

    // Without FIRST_LAUNCH_VERSION the guide page is on top of the root page.
    EXPECT_TRUE(d->enteringFeatureGuideTip());
    auto navigation = d->activeNavigationController();
    ASSERT_TRUE(navigation);
    EXPECT_EQ(2u, navigation->viewControllers().size());
    EXPECT_EQ(navigation, AppContext::get().navigationController());
    EXPECT_EQ("0", appGroupVoipFlag());
    EXPECT_EQ(BuildInfo::kBuildNumber, UserDefaultsManager::stringForKey("LAST_LAUNCH_VERSION").value_or(""));
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("CONTACT_ACCESSIBILITY"));
    EXPECT_EQ(std::vector<std::string>{"settings 7"}, Application::sharedApplication().notificationRegistrations());
    EXPECT_EQ(1u, platform::PushKit::starts().size());
    ASSERT_EQ(1u, platform::ConversionReporter::reports().size());
    EXPECT_EQ("0.00", platform::ConversionReporter::reports()[0].value);

    const std::string documents = platform::Files::documentsDirectory();
    EXPECT_EQ(std::optional<bool>(true),
              platform::BackupMarks::isExcluded(platform::Files::join(documents, "cityData")));
    EXPECT_EQ(std::optional<bool>(true), platform::BackupMarks::isExcluded(platform::Files::join(documents, "Skin")));
    EXPECT_EQ(std::optional<bool>(false),
              platform::BackupMarks::isExcluded(platform::Files::join(documents, "data.sqlite")));

    auto window = std::dynamic_pointer_cast<ZuviWindow>(d->window());
    ASSERT_TRUE(window);
    auto image = platform::Renderer::renderWindow(*window);
    ASSERT_TRUE(image);
    const std::string png = platform::Files::join(home_, "launch.png");
    EXPECT_TRUE(platform::Renderer::writePNG(*image, png));
    EXPECT_GT(platform::Files::fileSize(png).value_or(0), 0u);
}

// Gives every thread of the process the cores in `set`.
void setAffinityOfEveryThread(const cpu_set_t& set) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        (void)sched_setaffinity(std::stoi(entry.path().filename().string()), sizeof set, &set);
}

// On a single core the start-up load would take half of it from the launch's main-thread
// part: it starts on the main queue's first pass, after the first window, and still runs
// every step.
TEST_F(LaunchTest, OnASingleCoreTheStartUpLoadBeginsAfterTheFirstWindow) {
    cpu_set_t all;
    ASSERT_EQ(0, sched_getaffinity(0, sizeof all, &all));
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    setAffinityOfEveryThread(one);
    const bool started = ZuviApplication::start({});
    const auto loggedBeforeFirstPass = logged("load ");
    setAffinityOfEveryThread(all);
    ASSERT_TRUE(started);
    EXPECT_EQ(std::vector<std::string>{}, loggedBeforeFirstPass);
    auto d = delegate();
    ASSERT_TRUE(d && platform::pumpUntil([&] { return d->startupLoadFinished(); }));
    EXPECT_EQ(23u, logged("load ").size());
    EXPECT_EQ(2u, d->activeNavigationController()->viewControllers().size());
}

// The call-and-delete bar is not in the first window: it is built on the main queue's next
// pass, hidden, and then follows the input.
TEST_F(LaunchTest, TheCallBarIsBuiltAfterTheFirstWindowAndFollowsTheInput) {
    ASSERT_TRUE(launch());
    auto page = dialPage();
    ASSERT_TRUE(page && page->callAndDeleteBar());
    EXPECT_TRUE(page->callAndDeleteBar()->isHidden());
    expectOneBarUnderTheGestureBar(*page);
    auto model = PhonePadModel::getSharedPhonePadModel();
    model->setInputNumber("138");
    EXPECT_FALSE(page->callAndDeleteBar()->isHidden());
    model->setInputNumber("");
    EXPECT_TRUE(page->callAndDeleteBar()->isHidden());
}

// Input that comes before that pass builds the bar at once and shows it; the pass then
// builds no second one.
TEST_F(LaunchTest, InputBeforeTheFirstPassShowsTheCallBar) {
    ASSERT_TRUE(ZuviApplication::start({}));
    auto page = dialPage();
    ASSERT_TRUE(page);
    auto model = PhonePadModel::getSharedPhonePadModel();
    model->setInputNumber("138");
    ASSERT_TRUE(page->callAndDeleteBar());
    EXPECT_FALSE(page->callAndDeleteBar()->isHidden());
    auto d = delegate();
    ASSERT_TRUE(d && platform::pumpUntil([&] { return d->startupLoadFinished(); }));
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_FALSE(page->callAndDeleteBar()->isHidden());
    expectOneBarUnderTheGestureBar(*page);
    model->setInputNumber("");
    EXPECT_TRUE(page->callAndDeleteBar()->isHidden());
}

TEST_F(LaunchTest, AnUpgradedUserWithFreeCallsOnGetsNoGuidePage) {
    UserDefaultsManager::setObjectForKey(Value("5200"), "FIRST_LAUNCH_VERSION");
    UserDefaultsManager::setBoolValueForKey(true, "IS_VOIP_ON");
    auto d = launch();
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->enteringFeatureGuideTip());
    EXPECT_EQ(1u, d->activeNavigationController()->viewControllers().size());
    EXPECT_EQ("1", appGroupVoipFlag());
}

// Settings stores whose middle third was zeroed: the application starts with what each
// still holds (no first-launch guide again, the person's changed setting kept), keeps each
// damaged file aside byte for byte, and writes the stores anew with every value it read.
TEST_F(LaunchTest, DamagedSettingsStoresKeepTheirReadableValuesAndAreSetAside) {
    AppSettingsModel::resetForTesting();
    auto defaults = platform::UserDefaults::standard();
    defaults->setObjectForKey(Value("5200"), "FIRST_LAUNCH_VERSION");
    for (int i = 0; i < 55; ++i)
        defaults->setObjectForKey(i % 2 ? Value("value " + std::to_string(i)) : Value(i),
                                  "SETTING_" + std::to_string(i));
    platform::UserDefaults::synchronizeAll();
    Value::Dictionary settings{{"ListOnClick", 2}}, advanced;
    for (int i = 0; i < 30; ++i) {
        settings["SETTING_" + std::to_string(i)] = i;
        advanced["ADVANCED_" + std::to_string(i)] = "value " + std::to_string(i);
    }
    ASSERT_TRUE(platform::PropertyList::writeFile(AppSettingsModel::getAppSettingsDataFileName(), Value(settings)));
    ASSERT_TRUE(platform::PropertyList::writeFile(AdvancedCalllog::advancedSettingPath(), Value(advanced)));
    const std::string stores[] = {defaults->path(), AppSettingsModel::getAppSettingsDataFileName(),
                                  AdvancedCalllog::advancedSettingPath()};
    platform::UserDefaults::resetAll();
    std::map<std::string, std::pair<Value::Bytes, Value>> damaged;  // the bytes, and what they still hold
    for (const auto& path : stores) {
        auto bytes = *platform::Files::readFile(path);
        std::fill(bytes.begin() + long(bytes.size() / 3), bytes.begin() + long(bytes.size() * 2 / 3), 0);
        ASSERT_TRUE(platform::Files::writeFileAtomically(path, bytes));
        damaged[path] = {bytes, platform::PropertyList::salvage(bytes.data(), bytes.size()).value_or(Value())};
        EXPECT_GT(damaged[path].second.size(), 15u) << path;
    }

    auto d = launch();
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->enteringFeatureGuideTip());
    EXPECT_EQ(2, AppSettingsModel::appSettings()->listClick());
    EXPECT_TRUE(AppSettingsModel::appSettings()->saveToFile());
    UserDefaultsManager::setObjectForKey(Value("after"), "SETTING_AFTER");
    platform::UserDefaults::synchronizeAll();
    for (const auto& path : stores) {
        SCOPED_TRACE(path);
        EXPECT_EQ(damaged[path].first, platform::Files::readFile(path + ".damaged"));
        const auto rewritten = platform::PropertyList::readFile(path);
        ASSERT_TRUE(rewritten);
        for (const auto& [key, value] : damaged[path].second.dictionaryValue())
            EXPECT_EQ(value, (*rewritten)[key]) << key;
    }
    AppSettingsModel::resetForTesting();
}

// The roaming notice the launch registers: its button goes back to the root tab page,
// selects the dial tab and switches free calls on.
TEST_F(LaunchTest, TheRoamingNoticeTakesTheUserToTheDialPadWithFreeCallsOn) {
    UserDefaultsManager::setObjectForKey(Value("5200"), "FIRST_LAUNCH_VERSION");
    auto d = launch();
    ASSERT_TRUE(d);
    auto navigation = d->activeNavigationController();
    auto tabs = std::dynamic_pointer_cast<RootScrollViewController>(navigation->viewControllers().front());
    ASSERT_TRUE(tabs);
    tabs->selectTabIndex(0);
    navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
    auto notice = std::dynamic_pointer_cast<VoipInternationalRoamingView>(
        platform::Client<RoamingNoticeClient>::get().makeRoamingNotice(platform::Screen::mainScreen().bounds()));
    ASSERT_TRUE(notice);
    navigation->view()->addSubview(notice);
    notice->onButtonPressed();
    EXPECT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(1u, navigation->viewControllers().size());
    EXPECT_EQ(1, tabs->getSelectedControllerIndex());
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("IS_VOIP_ON"));
    EXPECT_EQ(nullptr, notice->superview());
}

// What the launch gives the lower layers: the usage uploads carry the service token, and an
// advertisement target that names a page class opens that page.
TEST_F(LaunchTest, TheUsageTokenIsTheServiceTokenAndPageTargetsOpen) {
    auto d = launch();
    ASSERT_TRUE(d);
    CalderSetting().set(calder::kCookieKey, "auth_token=s1; path=/");
    EXPECT_EQ(std::optional<std::string>("s1"), UperUsageAssit().token());
    CalderSetting().set(calder::kCookieKey, "");

    auto navigation = d->activeNavigationController();
    const size_t before = navigation->viewControllers().size();
    EXPECT_TRUE(FunctionUtility::openUrlWithTitle("PersonalCenterController", std::nullopt));
    EXPECT_TRUE(platform::pumpUntilIdle());
    ASSERT_EQ(before + 1, navigation->viewControllers().size());
    EXPECT_TRUE(std::dynamic_pointer_cast<PersonalCenterController>(navigation->viewControllers().back()));
    EXPECT_FALSE(FunctionUtility::openUrlWithTitle("NoSuchPage", std::nullopt));
}

// The presentation library's page actions reach the launch's registry: names from the
// registry only; the page already on top counts as opened; its web pages report their
// events to the library.
TEST_F(LaunchTest, PresentationActionsOpenRegistryPagesAndReportingWebPages) {
    auto d = launch();
    ASSERT_TRUE(d);
    auto navigation = d->activeNavigationController();
    EXPECT_TRUE(PelhamManager::lauchLocalController("PersonalCenterController"));
    const size_t depth = navigation->viewControllers().size();
    EXPECT_TRUE(std::dynamic_pointer_cast<PersonalCenterController>(navigation->topViewController()));
    EXPECT_TRUE(PelhamManager::lauchLocalController("PersonalCenterController"));
    EXPECT_FALSE(PelhamManager::lauchLocalController("HandlerWebViewController"));
    EXPECT_EQ(depth, navigation->viewControllers().size());

    EXPECT_TRUE(PelhamManager::openUrlWebTitleRequestToken("https://www.zuvi.cn/promo.html", "Promo", true));
    auto page = std::dynamic_pointer_cast<HandlerWebViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isPelham());
}

// The start-up load opens the attribution data after the launch's pieces are in place;
// the in-memory index is built for it all the same, and again for data opened anew.
// The contact cache's start-up load reaches the free-call layer above it: the product-user
// lists are rebuilt, the call-back service person is saved, and the groups are synchronised.
TEST_F(LaunchTest, TheStartUpLoadBuildsTheFreeCallPiecesAndSynchronisesGroups) {
    Observer lists(N_REFRESH_ZUVI_NODE_ALERT);
    Observer groups(N_GROUP_SYNCHRONIZED);
    ASSERT_TRUE(launch());
    EXPECT_TRUE(platform::pumpUntil([&] { return groups.count > 0; }));
    EXPECT_EQ(1, lists.count);
    EXPECT_TRUE(UserDefaultsCatalogue::read(kGroupFirstSynchronizedKey));
    std::vector<std::string> names;
    for (const auto& person : ab::AddressBookDevice::outsideBook()->allPeople())
        names.push_back(person->text(ab::kPersonFirstNameProperty).value_or(""));
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "V Zuvi免费电话"));
}

// The product-user directory starts with the load: the numbers stored by an earlier run are
// known again, and the contact holding one counts as a product user.
TEST_F(LaunchTest, TheStartUpLoadLoadsTheStoredProductUsers) {
    ASSERT_TRUE(ZuviNumbersDBA::insertNumberAndIfFennickUser("13800138000", true));
    ASSERT_TRUE(launch());
    EXPECT_EQ(1, ZuviMembersManager::isNumberRegistered("13800138000"));
    EXPECT_EQ(-1, ZuviMembersManager::isNumberRegistered("13900139000"));
    EXPECT_EQ(1, ZuviMembersManager::getZuvierArrayCount());
    ZuviMembersManager::resetForTesting();
}

// Launch opens the attribution data with the index the build made beside it: the index is
// mapped off the start-up load's path and put in place, and nothing is built. From a package
// without a usable index file, numbers are answered through small pieces of the index,
// until enough numbers were asked for to fill their table; the whole index is then built
// off the main thread.
TEST_F(LaunchTest, TheAttributionIndexIsInPlaceAtLaunchOrBuiltOnceTheBucketsFill) {
    MagicUltis::instance()->clearCache();  // as on a fresh process: the data closed
    ASSERT_FALSE(tallis::isAttributionDataOpen());
    auto d = launch();
    ASSERT_TRUE(d);
    EXPECT_TRUE(tallis::isAttributionDataOpen());
    EXPECT_TRUE(platform::pumpUntil([] { return tallis::isAttributionIndexBuilt(); }));
    EXPECT_EQ("江苏常州移动", PhoneNumber::sharedInstance()->getNumberAttribution(std::string("13912345678")));

    // A package whose index file was made for other data: it is left aside.
    const std::string generated = platform::Device::packageDataDirectory();
    const std::string package = platform::Files::join(platform::Files::homeDirectory(), "package-stale-index");
    platform::Files::createDirectories(package);
    ASSERT_TRUE(platform::Files::copyFile(generated + "/numberAttr.img", package + "/numberAttr.img"));
    ASSERT_TRUE(
        platform::Files::writeFileAtomically(package + "/numberAttr.idx", std::string("an index of other data")));
    platform::Device::setPackageDataDirectory(package);
    MagicUltis::instance()->clearCache();
    MagicUltis::instance()->initAttr();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_FALSE(tallis::isAttributionIndexBuilt());
    EXPECT_EQ("江苏常州移动", PhoneNumber::sharedInstance()->getNumberAttribution(std::string("13912345678")));

    // Mobile numbers of every leading five digits: more pieces than the table holds.
    for (int lead = 13000; lead < 20000; ++lead)
        (void)PhoneNumber::sharedInstance()->getNumberAttribution(std::to_string(lead) +
                                                                  "123456");  // only fills the table
    EXPECT_TRUE(platform::pumpUntil([] { return tallis::isAttributionIndexBuilt(); }));
    EXPECT_EQ("江苏常州移动", PhoneNumber::sharedInstance()->getNumberAttribution(std::string("13912345678")));

    // A replaced file: the data closed and opened again, without an index.
    MagicUltis::instance()->clearCache();
    EXPECT_FALSE(tallis::isAttributionIndexBuilt());
    MagicUltis::instance()->initAttr();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_FALSE(tallis::isAttributionIndexBuilt());
    EXPECT_EQ("江苏常州移动", PhoneNumber::sharedInstance()->getNumberAttribution(std::string("13912345678")));
    platform::Device::setPackageDataDirectory("");  // the build's package again
}

// A launch by a local notification: the launch's scheduler performs it after the start-up
// load, before anything queued for the foreground; the rating rule's period starts.
TEST_F(LaunchTest, ALaunchNotificationIsPerformedAfterTheStartUpLoad) {
    platform::LaunchOptions options;
    options.localNotification = ZVPutAppToBottomNotification::notification()->localNotification();
    auto d = launch(options);
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->notificationScheduler());
    EXPECT_EQ(d->notificationScheduler(), NotificationScheduler::shared());
    EXPECT_FALSE(d->notificationScheduler()->pendingNotification());
    size_t reminders = 0;
    for (const auto& v : d->activeNavigationController()->view()->subviews())
        reminders += v->className() == "ZuviPutToBottomReminderView";
    EXPECT_EQ(1u, reminders);
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("IS_PUT_APP_TO_BOTTOM_REMINDER_ALREADY_SHOWN"));
    EXPECT_TRUE(UserDefaultsManager::dateForKey("FIRST_LOAD_ZUVI_TIME"));
}

// A local notification that arrives while the application runs goes to the launch's
// scheduler too, which performs it.
TEST_F(LaunchTest, ALocalNotificationWhileRunningIsPerformedByTheScheduler) {
    auto d = launch();
    ASSERT_TRUE(d);
    auto reminders = [&] {
        size_t n = 0;
        for (const auto& v : d->activeNavigationController()->view()->subviews())
            n += v->className() == "ZuviPutToBottomReminderView";
        return n;
    };
    EXPECT_EQ(0u, reminders());
    platform::ApplicationLifecycle::fireLocalNotification(
        ZVPutAppToBottomNotification::notification()->localNotification());
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(1u, reminders());
    EXPECT_TRUE(UserDefaultsManager::boolValueForKey("IS_PUT_APP_TO_BOTTOM_REMINDER_ALREADY_SHOWN"));
}

class PermissionGateTest : public LaunchTest, public testing::WithParamInterface<bool> {};

TEST_P(PermissionGateTest, OnlyTheHintShowsUntilTheAnswerThenTheLaunchRuns) {
    const bool grant = GetParam();
    ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::NotDetermined);
    ab::AddressBookDevice::setRequestAnswer(grant);
    ASSERT_TRUE(ZuviApplication::start({}));
    auto d = delegate();
    ASSERT_TRUE(d);
    // The question is open: the hint window only, nothing of the launch.
    auto hint = d->window();
    ASSERT_TRUE(hint);
    EXPECT_FALSE(std::dynamic_pointer_cast<ZuviWindow>(hint));
    EXPECT_EQ(1u, hint->subviews().size());
    EXPECT_FALSE(UserDefaultsManager::stringForKey("LAST_LAUNCH_VERSION"));
    EXPECT_FALSE(d->activeNavigationController());
    auto image = platform::Renderer::renderWindow(*hint);
    ASSERT_TRUE(image);
    EXPECT_TRUE(platform::Renderer::writePNG(*image, platform::Files::join(home_, "hint.png")));

    // The answer comes on another thread; the launch goes on, whatever it is.
    ASSERT_TRUE(platform::pumpUntil([&] { return d->startupLoadFinished(); }));
    ContactCacheDataManager::instance()->waitForFollowUp();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_TRUE(std::dynamic_pointer_cast<ZuviWindow>(d->window()));
    EXPECT_TRUE(d->activeNavigationController());
    EXPECT_EQ(0u, hint->subviews().size());
    EXPECT_EQ(grant, d->addressBookAccessibility());
    EXPECT_EQ(grant, UserDefaultsManager::boolValueForKey("CONTACT_ACCESSIBILITY"));
    EXPECT_EQ(BuildInfo::kBuildNumber, UserDefaultsManager::stringForKey("LAST_LAUNCH_VERSION").value_or(""));

    // After a refusal the life cycle does nothing.
    Observer background(N_APP_DID_ENTER_BACKGROUND);
    ApplicationLifecycle::enterBackground();
    EXPECT_EQ(grant ? 1 : 0, background.count);
    EXPECT_EQ(grant ? 1u : 0u, Application::sharedApplication().backgroundTasks().size());
}

INSTANTIATE_TEST_SUITE_P(Answers, PermissionGateTest, testing::Bool());

class LifecycleTest : public LaunchTest {
protected:
    void SetUp() override {
        LaunchTest::SetUp();
        AutoUpdate::setServer("127.0.0.1", 1);  // nothing listens: the check fails at once
        // Nor do the service-account servers: their fetches fail at once.
        AppConfiguration::setLocalServicesServerBase("https://127.0.0.1:1");
        AppConfiguration::setOpenPlatformServerBase("https://127.0.0.1:1");
        PublicNumberStore::resetForTesting();
        d_ = launch();
        ASSERT_TRUE(d_);
        LaunchLog::clear();
    }
    void TearDown() override {
        AutoUpdate::resetSettings();
        AppConfiguration::resetToDefaults();
        LaunchTest::TearDown();
    }
    std::shared_ptr<ShellAppDelegate> d_;
};

class Clicks : public platform::AlertViewDelegate {
public:
    int clicked = 0, dismissed = 0;
    void alertViewClickedButtonAtIndex(platform::AlertView&, int) override { ++clicked; }
    void alertViewDidDismissWithButtonIndex(platform::AlertView&, int) override { ++dismissed; }
};

TEST_F(LifecycleTest, EnteringTheBackgroundRunsItsStepsInOrder) {
    auto clicks = std::make_shared<Clicks>();
    auto alert =
        std::make_shared<platform::AlertView>("T", "", clicks, std::string("Cancel"), std::vector<std::string>{"OK"});
    alert->show();
    auto nested =
        std::make_shared<platform::AlertView>("N", "", clicks, std::string("Cancel"), std::vector<std::string>{});
    auto holder = std::make_shared<platform::View>(platform::Rect{0, 0, 10, 10});
    holder->addSubview(nested);
    d_->window()->addSubview(holder);
    platform::LocalNotification push;
    push.alertBody = "push";
    d_->setRemoteToLocalNotification(push);

    bool armedAtPost = true;
    Observer background(N_APP_DID_ENTER_BACKGROUND,
                        [&] { armedAtPost = SyncContactWhenAppEnterForground::needsRespondToABChange(); });
    ApplicationLifecycle::enterBackground();
    EXPECT_EQ(1, background.count);
    EXPECT_FALSE(armedAtPost);
    EXPECT_TRUE(SyncContactWhenAppEnterForground::needsRespondToABChange());
    EXPECT_EQ(0, clicks->clicked);  // dismissed without its tap handler
    EXPECT_EQ(1, clicks->dismissed);
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
    EXPECT_EQ(holder, nested->superview());
    EXPECT_EQ(
        (std::vector<std::string>{"NotificationScheduler::notifyBackgroundNotification",
                                  "ScheduleTaskManager::beginScheduleTasks", "PelhamManager::onAppEnterBackground"}),
        LaunchLog::lines());
    auto& app = Application::sharedApplication();
    EXPECT_EQ(1u, app.backgroundTasks().size());
    EXPECT_EQ(1u, app.scheduledLocalNotifications().size());
    ApplicationLifecycle::expireBackgroundTasks();
    EXPECT_TRUE(app.backgroundTasks().empty());

    // A second background entry does not hand the push over again.
    ApplicationLifecycle::enterForeground();
    ApplicationLifecycle::enterBackground();
    EXPECT_TRUE(app.scheduledLocalNotifications().empty());  // cancelled on activation, not scheduled again
}

// The background entry reaches the free-call engine: what is left of its log is written
// out at once, and from then on the device's keep-alive runs every 600 s (its first run
// logs itself and restarts the analytics agent, once a day).
TEST_F(LifecycleTest, EnteringTheBackgroundFlushesTheCallLogAndArmsTheKeepAlive) {
    auto analyticsStarts = [] {
        auto calls = platform::AnalyticsKit::calls();
        return std::count_if(calls.begin(), calls.end(), [](const platform::AnalyticsKit::Call& c) {
            return c.op == platform::AnalyticsKit::Op::Start;
        });
    };
    const auto startsBefore = analyticsStarts();
    PJSIPManager::beginCallLog();
    PJSIPManager::storeLog("left over");
    ApplicationLifecycle::enterBackground();
    ASSERT_TRUE(platform::pumpUntil([] { return ScheduleInternetVisit::getStoredVoipLog().has_value(); }));
    EXPECT_NE(ScheduleInternetVisit::getStoredVoipLog()->find("\tVOIPENGINE\tleft over\n"), std::string::npos);
    EXPECT_TRUE(PJSIPManager::hasCallLog());  // emptied, kept for the lines to come

    platform::pumpUntil([] { return false; }, platform::Duration(599));
    EXPECT_EQ(startsBefore, analyticsStarts());
    ASSERT_TRUE(platform::pumpUntil([&] { return analyticsStarts() == startsBefore + 1; }, platform::Duration(2)));
    EXPECT_NE(PJSIPManager::takeCallLog().find("\tVOIPENGINE\tapp keep alive\n"), std::string::npos);
    PJSIPManager::resetForTesting();
}

// The engine hears of a background entry from the launch on, not only once the start-up
// load reaches it: an entry while the load is held before the engine's start check still
// writes out the rest of the call log and arms the keep-alive.
TEST_F(LaunchTest, ABackgroundEntryBeforeTheLoadReachesTheEngineArmsTheKeepAlive) {
    // No server answers: the launch's requests fail at once while the clock runs.
    AutoUpdate::setServer("127.0.0.1", 1);
    AppConfiguration::setLocalServicesServerBase("https://127.0.0.1:1");
    AppConfiguration::setOpenPlatformServerBase("https://127.0.0.1:1");
    PublicNumberStore::resetForTesting();
    struct Restores {
        ~Restores() {
            AutoUpdate::resetSettings();
            AppConfiguration::resetToDefaults();
            // The test ends in the background; the next launch starts as a new process would.
            SyncContactWhenAppEnterForground::setNeedsRespondToABChange(false);
        }
    } restores;
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        std::atomic<bool> reached{false};
        void release() {
            {
                std::lock_guard<std::mutex> lock(mutex);
                open = true;
            }
            opened.notify_all();
        }
    };
    auto gate = std::make_shared<Gate>();
    // The load posts this on its own thread, two steps before the engine's start check (on
    // a single core it runs on the main queue, after the launch, and is not held).
    Observer held(N_INITIAL_DATA_COMPLETED, [gate] {
        gate->reached = true;
        if (platform::isMainThread()) return;
        std::unique_lock<std::mutex> lock(gate->mutex);
        gate->opened.wait(lock, [&] { return gate->open; });
    });
    struct Releases {
        std::shared_ptr<Gate> gate;
        ~Releases() { gate->release(); }
    } releases{gate};
    PJSIPManager::beginCallLog();
    PJSIPManager::storeLog("left over");
    ASSERT_TRUE(ZuviApplication::start({}));
    ASSERT_TRUE(platform::pumpUntil([&] { return gate->reached.load(); }));
    const auto loaded = logged("load ");
    ASSERT_EQ(loaded.end(), std::find(loaded.begin(), loaded.end(), "load PJSIPManager::checkInit"));

    ApplicationLifecycle::enterBackground();
    ASSERT_TRUE(platform::pumpUntil([] { return ScheduleInternetVisit::getStoredVoipLog().has_value(); }));
    EXPECT_NE(ScheduleInternetVisit::getStoredVoipLog()->find("\tVOIPENGINE\tleft over\n"), std::string::npos);

    gate->release();
    auto d = delegate();
    ASSERT_TRUE(d && platform::pumpUntil([&] { return d->startupLoadFinished(); }));
    platform::pumpUntil([] { return false; }, platform::Duration(601));
    EXPECT_NE(PJSIPManager::takeCallLog().find("\tVOIPENGINE\tapp keep alive\n"), std::string::npos);
    PJSIPManager::resetForTesting();
}

// The presentation rules are checked again from the background keep-alive: each fetch
// comes on a keep-alive (every 600 s from the background entry), and the rules' interval
// holds the next one back.
TEST_F(LifecycleTest, TheBackgroundKeepAliveRechecksThePresentationRules) {
    platform::testserver::HttpTestServer server({.https = true});
    server.on("GET", "/promotion/file", platform::testserver::Reply(404, ""));
    ASSERT_TRUE(server.start());
    platform::HttpClient::setTrustedCertificates(platform::testserver::TestCertificateAuthority::instance().caPem());
    const std::string builtIn = PresentationSystem::builtInServerAddress();
    PresentationSystem::setBuiltInServerAddress(server.baseUrl());
    const double entered = platform::Clock::now();
    ApplicationLifecycle::enterBackground();

    std::vector<double> fetches;
    for (size_t n = 1; n <= 2; ++n) {
        ASSERT_TRUE(platform::pumpUntil([&] { return server.requestCount() == n; }, platform::Duration(2 * 86400)));
        EXPECT_EQ("/promotion/file", server.requests().back().path);
        fetches.push_back(platform::Clock::now() - entered);
        EXPECT_GT(fetches.back(), 0.0);
        EXPECT_NEAR(0.0, std::remainder(fetches.back(), PJSIPManager::kAppKeepAliveInterval), 0.001) << fetches.back();
    }
    EXPECT_GE(fetches[1] - fetches[0], 0.1 * 86400);  // at least the shortest interval apart
    PresentationSystem::setBuiltInServerAddress(builtIn);
    platform::HttpClient::setTrustedCertificates("");
    PJSIPManager::resetForTesting();
}

// The local-services tab registers the package check; the launch gives it the updater.
TEST_F(LifecycleTest, ABackgroundEntryRunsTheWebPackageCheck) {
    platform::testserver::HttpTestServer server({.https = true});
    server.on("GET", "/static/yellowpage/zh-cn/update", platform::testserver::Reply(304, ""));
    ASSERT_TRUE(server.start());
    platform::HttpClient::setTrustedCertificates(platform::testserver::TestCertificateAuthority::instance().caPem());
    AppConfiguration::setLocalServicesPackageBase(server.baseUrl());
    platform::ReachabilitySource::inject(platform::NetworkState::wifi());
    ScheduleTaskManager::scheduleManager()->addScheduleTask(UpdateZipScheduleTask::task());
    ApplicationLifecycle::enterBackground();
    ASSERT_TRUE(
        platform::pumpUntil([&] { return server.requestCount() == 1 && !UpdateService::instance().running(); }));
    EXPECT_EQ("/static/yellowpage/zh-cn/update", server.requests()[0].path);
    UpdateService::instance().waitForDeployments();
    platform::HttpClient::setTrustedCertificates("");
    AppConfiguration::resetToDefaults();
}

TEST_F(LifecycleTest, ForegroundWithABadgeChecksUpdatesAndRatingOnlyFrom3G) {
    struct Case {
        platform::NetworkState network;
        bool checks;
    } cases[] = {{platform::NetworkState::wifi(), true},
                 {platform::NetworkState::mobile(platform::DataNetwork2G), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checks ? "wifi" : "2G");
        LaunchLog::clear();
        UserDefaultsManager::removeObjectForKey(AutoUpdate::kGateKey.name);
        platform::ReachabilitySource::inject(c.network);
        auto& app = Application::sharedApplication();
        ApplicationLifecycle::enterBackground();
        app.setApplicationIconBadgeNumber(3);
        UserDefaultsManager::setIntValueForKey(2, "VOIP_INCOMING_ALERT_BADGE_NUMBER");
        const int cancels = app.cancelAllLocalNotificationsCount();
        Observer update("N_PUBLIC_NUMBER_UPDATE");
        Observer active(N_APPLICATION_BECOME_ACTIVE);
        ApplicationLifecycle::enterForeground();
        ASSERT_TRUE(platform::pumpUntilIdle());  // the clock stays: the listener is still armed
        EXPECT_EQ(1, update.count);
        auto lines = LaunchLog::lines();
        auto has = [&](const char* s) { return std::find(lines.begin(), lines.end(), s) != lines.end(); };
        EXPECT_TRUE(has("PublicNumberStore::fetchAccounts"));
        EXPECT_EQ(PublicNumberStore::infoRequests(), PublicNumberStore::messageRequests());
        EXPECT_LT(0, PublicNumberStore::infoRequests());
        EXPECT_EQ(c.checks, has("RateAppView::isNewAlertRateView"));
        EXPECT_EQ(c.checks, UserDefaultsManager::objectForKey(AutoUpdate::kGateKey.name).isDate());
        EXPECT_TRUE(has("NotificationAlertManger::checkShowAlertOnForeground"));
        // Activation: badges cleared, local notifications cancelled, listener disarmed 0.5 s later.
        EXPECT_EQ(1, active.count);
        EXPECT_EQ(0, app.applicationIconBadgeNumber());
        EXPECT_EQ(0, UserDefaultsManager::intValueForKey("VOIP_INCOMING_ALERT_BADGE_NUMBER"));
        EXPECT_EQ(cancels + 1, app.cancelAllLocalNotificationsCount());
        EXPECT_TRUE(SyncContactWhenAppEnterForground::needsRespondToABChange());
        clock_->advance(platform::Duration(0.5));
        EXPECT_TRUE(platform::pumpUntilIdle());
        EXPECT_FALSE(SyncContactWhenAppEnterForground::needsRespondToABChange());
    }
}

TEST_F(LifecycleTest, ActivationJobsRunAtLaunchAndNotAgainOnTheFirstReturn) {
    // The launch ran them (no push answer came); the activation gate holds the date.
    auto stamp = [] { return UserDefaultsManager::dateForKey("AURORA_ACTIVATE_SCHEDULE"); };
    const auto atLaunch = stamp();
    ASSERT_TRUE(atLaunch);
    clock_->advance(platform::Duration(61));
    ApplicationLifecycle::enterBackground();
    ApplicationLifecycle::enterForeground();
    EXPECT_EQ(atLaunch, stamp());
    ApplicationLifecycle::enterBackground();
    ApplicationLifecycle::enterForeground();
    EXPECT_NE(atLaunch, stamp());
}

TEST(LogRedirectionTest, StandardErrorIsAppendedToTheLogFile) {
    char tmpl[] = "/tmp/dialer-log-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    platform::Device::setHomeDirectory(tmpl);
    const std::string path = platform::Files::join(platform::Files::documentsDirectory(), "fennick_log.txt");
    platform::Files::createDirectories(platform::Files::documentsDirectory());
    ASSERT_TRUE(platform::Files::writeFileAtomically(path, std::string("before\n")));
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            ShellAppDelegate::redirectNSLogToDocuments();
            std::fprintf(stderr, "after\n");
            std::fflush(stderr);
            _exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(std::optional<std::string>("before\nafter\n"), platform::Files::readTextFile(path));
    platform::Files::remove(tmpl);
    platform::Device::resetToDefaults();
}

TEST(TextChecksTest, NumbersOfFiveToTwentyCharacters) {
    struct Case {
        const char* text;
        bool number;
    } cases[] = {{"12345", true},  {"+8613800138000", true}, {"1234", false}, {"123456789012345678901", false},
                 {"12a45", false}, {"++12345", true},        {"+1234", true}, {"12345 ", false}};
    for (const auto& c : cases) EXPECT_EQ(c.number, ShellAppDelegate::ifNumber(c.text)) << c.text;
}

}  // namespace
