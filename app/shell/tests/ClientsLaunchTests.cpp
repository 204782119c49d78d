#include <gtest/gtest.h>

#include "LaunchFixture.h"
#include "app/account/ui/relogin/MessageBoxClient.h"
#include "app/account/ui/relogin/PushDeviceClient.h"
#include "app/callerid/CallerIdCloudClient.h"
#include "app/contacts/ContactStartupClient.h"
#include "app/contacts/NumberPersonMappingModel.h"
#include "app/dialer/ui/calllog/CallRowsClient.h"
#include "app/dialer/ui/calllog/RowAlertsClient.h"
#include "app/foundation/BuildInfo.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/settings/FreeCallConfigClient.h"
#include "app/foundation/settings/FreeCallEngineClient.h"
#include "app/foundation/usage/UsageSessionClient.h"
#include "app/gesture/GestureClient.h"
#include "app/jobs/schedule/CallerIdUpdateClient.h"
#include "app/jobs/schedule/LocalServicesUpdateClient.h"
#include "app/jobs/schedule/ScheduledTasksClient.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/presentation/ui/FeatureGuideTipsController.h"
#include "app/presentation/ui/FirstLaunchGuideClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "app/net/ActivationClient.h"
#include "app/net/ReLoginClient.h"
#include "app/net/FeedbackRepliesClient.h"
#include "app/net/FreeCallVisitsClient.h"
#include "app/net/InstallActivationClient.h"
#include "app/net/LaunchNoticesClient.h"
#include "app/net/MessageCardsClient.h"
#include "app/net/TaskBonusClient.h"
#include "app/numbers/NumberContactsClient.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "app/foundation/UserDefaultsManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/EventInjector.h"
#include "app/settings/GoDetailSettingItemModel.h"
#include "app/settings/SettingPageModel.h"
#include "app/settings/ui/SettingItemActions.h"
#include "app/shell/ShellClients.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/Navigator.h"
#include "app/uikit/testing/ScopedRoute.h"
#include "app/voip/FreeCallScreensClient.h"
#include "app/web/ui/HandlerWebViewController.h"
#include "app/web/WebAlertsClient.h"
#include "app/web/WebCallsClient.h"
#include "app/web/WebCitiesClient.h"
#include "app/web/WebRewardsClient.h"
#include "platform/base/Client.h"
#include "platform/dispatch/Queue.h"

// The application starts as the executable starts it: every client that linked code reads
// is installed by then; a missing one is named here, and the launch refuses to go on.
TEST_F(LaunchTest, EveryClientIsInstalledAtLaunch) {
    const bool started = ZuviApplication::start({});
    EXPECT_EQ(std::vector<std::string>{}, ShellClients::missing()) << "clients nobody installed";
    ASSERT_TRUE(started);
    EXPECT_TRUE(platform::Client<FreeCallEngineClient>::installed());
    EXPECT_TRUE(platform::Client<FreeCallConfigClient>::installed());
    EXPECT_TRUE(platform::Client<FreeCallScreensClient>::installed());
    EXPECT_TRUE(platform::Client<CallRowsClient>::installed());
    EXPECT_TRUE(platform::Client<RowAlertsClient>::installed());
    EXPECT_TRUE(platform::Client<GestureClient>::installed());
    EXPECT_TRUE(platform::Client<UsageSessionClient>::installed());
    EXPECT_TRUE(platform::Client<TaskBonusClient>::installed());
    EXPECT_TRUE(platform::Client<LaunchNoticesClient>::installed());
    EXPECT_TRUE(platform::Client<InstallActivationClient>::installed());
    EXPECT_TRUE(platform::Client<FreeCallVisitsClient>::installed());
    EXPECT_TRUE(platform::Client<FeedbackRepliesClient>::installed());
    EXPECT_TRUE(platform::Client<MessageCardsClient>::installed());
    EXPECT_TRUE(platform::Client<ContactStartupClient>::installed());
    EXPECT_TRUE(platform::Client<ScheduledTasksClient>::installed());
    EXPECT_TRUE(platform::Client<LocalServicesUpdateClient>::installed());
    EXPECT_TRUE(platform::Client<CallerIdUpdateClient>::installed());
    EXPECT_TRUE(platform::Client<MessageBoxClient>::installed());
    EXPECT_TRUE(platform::Client<PushDeviceClient>::installed());
    EXPECT_TRUE(platform::Client<ReLoginClient>::installed());
    EXPECT_TRUE(platform::Client<ActivationClient>::installed());
    EXPECT_TRUE(platform::Client<CallerIdCloudClient>::installed());
    EXPECT_TRUE(platform::Client<FirstLaunchGuideClient>::installed());
    EXPECT_TRUE(platform::Client<WebCallsClient>::installed());
    EXPECT_TRUE(platform::Client<WebAlertsClient>::installed());
    EXPECT_TRUE(platform::Client<WebRewardsClient>::installed());
    EXPECT_TRUE(platform::Client<WebCitiesClient>::installed());
    EXPECT_TRUE(platform::Client<AppContext>::installed());
    EXPECT_TRUE(platform::Client<NumberContactsClient>::installed());
}

// Every page route has its maker by the launch; a route without one is named, and the launch
// refuses to go on.
TEST_F(LaunchTest, TheLaunchRefusesAPageRouteWithoutAMaker) {
    ShellClients::install();
    EXPECT_EQ(std::vector<std::string>{}, Navigator::missing());
    {
        ScopedRouteRemoved<route::DialAssistant> removed;
        EXPECT_EQ(std::vector<std::string>{"route::DialAssistant"}, ShellClients::missing());
        EXPECT_FALSE(ZuviApplication::start({}));
    }
    EXPECT_EQ(std::vector<std::string>{}, ShellClients::missing());
}

// Pages reach the launch's root navigation controller and notification scheduler through
// the application context.
TEST_F(LaunchTest, TheApplicationContextAnswersWhatTheLaunchMade) {
    auto d = launch();
    ASSERT_TRUE(d && d->activeNavigationController() && d->notificationScheduler());
    EXPECT_EQ(d->activeNavigationController(), AppContext::get().navigationController());
    EXPECT_EQ(d->notificationScheduler(), AppContext::get().notificationScheduler());
}

// The server ending the session reaches the re-login flow above the network library: a
// logged-in person is logged out and asked to log in again.
TEST_F(LaunchTest, TheServerEndingTheSessionAsksToLogInAgain) {
    UserDefaultsManager::setBoolValueForKey(true, "ZUVI_USER_HAS_LOGIN");
    launch();
    CalderFeatureExecutor::reLogin();
    ASSERT_TRUE(platform::pumpUntil([] { return !platform::AlertView::visibleAlerts().empty(); }));
    EXPECT_FALSE(UserDefaultsManager::boolValueForKey("ZUVI_USER_HAS_LOGIN"));
    EXPECT_TRUE(platform::EventInjector::tapAlertButton(platform::L("Cancel")));
}

// The first-launch guide's register button reaches the login above it: with the consent
// box ticked the guide goes and the login page opens.
TEST_F(LaunchTest, TheGuidesRegisterButtonOpensTheLoginPage) {
    auto d = launch();
    ASSERT_TRUE(d && d->enteringFeatureGuideTip());
    auto navigation = d->activeNavigationController();
    auto guide = std::dynamic_pointer_cast<FeatureGuideTipsController>(navigation->topViewController());
    ASSERT_TRUE(guide);
    platform::EventInjector::advanceClock(4);  // the guide's animations have ended
    ASSERT_TRUE(guide->privacyRead());
    guide->registerButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    platform::EventInjector::advanceClock(1);
    EXPECT_EQ("CommnonLoginViewController", navigation->topViewController()->className());
    for (const auto& page : navigation->viewControllers()) EXPECT_NE(guide, page);
}

// The activation job asks the shell to activate the installation: only a build newer than
// the one last activated is sent; an installation activated by a later build sends nothing.
TEST_F(LaunchTest, TheActivationJobSendsNothingForAnAlreadyActivatedBuild) {
    ASSERT_TRUE(launch());
    CalderFeatureExecutor::getQueue()->sync([] {});
    for (const char* version : {BuildInfo::kBuildNumber, "99999"}) {
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kKeyActivatedProductVersion, std::string(version));
        UserDefaultsCatalogue::remove(UserDefaultsCatalogue::kActivateIdentifier);
        EXPECT_FALSE(platform::Client<InstallActivationClient>::get().activateForInstallation()) << version;
        // Nothing was gathered for a request.
        EXPECT_FALSE(UserDefaultsCatalogue::read(UserDefaultsCatalogue::kActivateIdentifier)) << version;
        EXPECT_EQ(version, UserDefaultsCatalogue::read(UserDefaultsCatalogue::kKeyActivatedProductVersion));
    }
}

// An activation the server asks for reaches the installation's description above the
// network library: the installation identifier is kept before the request would go out.
TEST_F(LaunchTest, AnActivationGathersTheInstallationsDescription) {
    ASSERT_TRUE(launch());
    CalderFeatureExecutor::getQueue()->sync([] {});
    platform::ReachabilitySource::inject(platform::NetworkState::none());
    UserDefaultsCatalogue::remove(UserDefaultsCatalogue::kActivateIdentifier);
    bool sent = true;
    CalderFeatureExecutor::getQueue()->sync([&] { sent = CalderFeatureExecutor::activateWithType(1); });
    EXPECT_FALSE(sent);  // no network
    EXPECT_TRUE(UserDefaultsCatalogue::read(UserDefaultsCatalogue::kActivateIdentifier));
}

// The UI kit's web addresses open in the in-app browser page with the page commands,
// carrying the address, the title and whether the page may get the script bridge.
TEST_F(LaunchTest, WebAddressesOpenInTheBrowserPageWithThePageCommands) {
    ASSERT_TRUE(launch());
    for (bool bridge : {true, false}) {
        auto page = std::dynamic_pointer_cast<HandlerWebViewController>(
            Navigator::make(route::Browser{"https://api.zuvi.cn/act", "Title", bridge}));
        ASSERT_TRUE(page);
        EXPECT_EQ("https://api.zuvi.cn/act", page->url_string());
        EXPECT_EQ("Title", page->header_title());
        EXPECT_EQ(bridge, page->scriptBridgeAllowed());
    }
}

// A target that names a page class (an advertisement's) opens the registry's page on the
// root navigation controller; a name outside the registry opens nothing. The settings' row
// of the dialling assistant, whose pages sit above the settings library, opens its page.
TEST_F(LaunchTest, NamedTargetsAndTheDialAssistantRowOpenTheirPages) {
    auto d = launch();
    ASSERT_TRUE(d);
    auto navigation = d->activeNavigationController();
    EXPECT_TRUE(FunctionUtility::openUrlWithTitle("SkinSettingViewController", std::nullopt));
    platform::EventInjector::advanceClock(1);
    EXPECT_EQ("SkinSettingViewController", navigation->topViewController()->className());
    EXPECT_FALSE(FunctionUtility::openUrlWithTitle("NSFileManager", std::nullopt));

    auto settings = Navigator::make(route::Settings{});
    navigation->pushViewController(settings, false);
    SettingItemActions::perform(*GoDetailSettingItemModel::itemWithTitlePageType("x", kSettingPageDialAssistant),
                                *settings);
    platform::EventInjector::advanceClock(1);
    EXPECT_EQ("SmartDailViewController", navigation->topViewController()->className());
}

// The number layer reaches the contact cache: after the home area code changes, a contact's
// local number is known under its new form only, and the number layer finds its owner.
TEST_F(LaunchTest, ANewAreaCodeRenormalisesTheContactsNumbers) {
    addNamed("Carol", "87654321");
    launch();
    auto settings = SmartDailerSettingModel::settings();
    settings->setResidentAreaCode(std::string("10"));
    SmartDailerSettingModel::waitForRenormalisation();
    const int32_t carol = NumberPersonMappingModel::getCachePersonIDByNumber(std::string("01087654321"));
    ASSERT_GT(carol, 0);

    settings->setResidentAreaCode(std::string("21"));
    SmartDailerSettingModel::waitForRenormalisation();
    EXPECT_EQ(carol, NumberPersonMappingModel::getCachePersonIDByNumber(std::string("02187654321")));
    EXPECT_EQ(-1, NumberPersonMappingModel::getCachePersonIDByNumber(std::string("01087654321")));
    EXPECT_EQ(carol, platform::Client<NumberContactsClient>::get().contactOwning("02187654321"));
}
