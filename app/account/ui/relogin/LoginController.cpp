/*
 * Runs a login from the first check to its follow-ups, and the local logout. For a logged-in user
 * checkLoginWithDelegate jumps straight away; otherwise it opens the login page with two
 * callbacks. The network callback fetches account data and returns a result code, and the page
 * callback rearranges the navigation stack around the delegate's jump. The guide flag in the user
 * defaults links the two, so the network callback must run first for a new guide to show. Server
 * calls go through a replaceable set of functions.
 */
#include "app/account/ui/relogin/LoginController.h"
#include "calder/ServiceResult.h"
#include "app/account/ui/relogin/testing/ScopedLoginServer.h"

#include "app/foundation/settings/FreeCallEngineClient.h"

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/history/ZuviHistoryManager.h"
#include "app/account/ui/relogin/MessageBoxClient.h"
#include "app/account/ui/relogin/PushDeviceClient.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/ScheduleInternetVisit.h"
#include "app/net/VoipAccountInfo.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/Navigator.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"

using platform::Value;

namespace {

// The account keys logout removes after the free-call switch, in this order.
constexpr const char* kAccountKeys[] = {UserDefaultsCatalogue::kVoipBalance.name,
                                        UserDefaultsCatalogue::kVoipIsNewAccount.name,
                                        UserDefaultsCatalogue::kVoipInvitationCode.name,
                                        UserDefaultsCatalogue::kVoipInvitationUsedCount.name,
                                        UserDefaultsCatalogue::kVoipQueuePageHasVisit.name,
                                        UserDefaultsCatalogue::kZuviUserHasLogin.name,
                                        UserDefaultsCatalogue::kFlowBonus.name,
                                        UserDefaultsCatalogue::kVoipShareTimeCount.name,
                                        UserDefaultsCatalogue::kVoipLoginQueueNumberTime.name,
                                        UserDefaultsCatalogue::kVoipUserExistCheckTime.name,
                                        UserDefaultsCatalogue::kFlowTrafficNew.name,
                                        UserDefaultsCatalogue::kPersonProfileGender.name,
                                        UserDefaultsCatalogue::kPersonProfileType.name,
                                        UserDefaultsCatalogue::kPersonProfileUrl.name};

platform::Mutex gHooksMutex;
// When set, replaces the executor's functions as a whole: an entry left empty in it is skipped,
// not filled from executorServer().
std::optional<LoginController::Server> gServer GUARDED_BY(gHooksMutex);

// Main thread only.
std::shared_ptr<platform::ViewController>& loginPage() {
    // A strong reference, kept after the page leaves the stack until the next login page replaces
    // it. A non-null value therefore does not mean the page is showing; compare it with the top
    // page for that.
    static std::shared_ptr<platform::ViewController> page;
    return page;
}

MessageBoxClient& messageBox() { return platform::Client<MessageBoxClient>::get(); }

LoginController::Server executorServer() {
    LoginController::Server s;
    s.queryVOIPAccountInfo = [] {
        auto answer = CalderFeatureExecutor::queryVOIPAccountInfo();
        return LoginController::Server::AccountAnswer{answer.resultCode, answer.info};
    };
    s.getVoipReward = [] { CalderFeatureExecutor::getVoipReward(); };
    s.isTrafficNew = [] { CalderFeatureExecutor::isTrafficNew(); };
    s.getFlowAccount = [] { CalderFeatureExecutor::getFlowAccount(); };
    s.getPersonProfile = [] { CalderFeatureExecutor::getPersonProfile(); };
    s.getStreamHistory = [](bool force, bool onlyVoip, bool onlyFlow) {
        ScheduleInternetVisit::getStreamHistory(force, onlyVoip, onlyFlow);
    };
    s.logout = [] { return CalderFeatureExecutor::logout(); };
    return s;
}

void addDefaultMessages() {
    messageBox().addMessage(
        "新规则", "从今天起，每天启动Zuvi都可以获得免费分钟数，每月最多可得400分钟。（分享功能不再赠送50分钟）", 2, "",
        0);
    messageBox().addMessage("新玩法", "每月400分钟不够用？快去活动大厅看看，还有更多奖励哦！", 2, "", 0);
}

}  // namespace

std::shared_ptr<platform::ViewController> LoginController::makeFreeCallPage() {
    return Navigator::make(route::FreeCallSettings{});
}

bool LoginController::isFreeCallPage(const std::shared_ptr<platform::ViewController>& page) {
    return page && Navigator::shows<route::FreeCallSettings>(*page);
}

// Declared for tests in testing/ScopedLoginServer.h.
std::optional<LoginController::Server> login_controller::exchangeServerForTesting(
    std::optional<LoginController::Server> server) {
    platform::MutexLock lock(gHooksMutex);
    // Returns the previous server so that the caller can put it back.
    return std::exchange(gServer, std::move(server));
}

LoginController::Server LoginController::server() {
    {
        platform::MutexLock lock(gHooksMutex);
        // Returns a copy and releases the lock on the way out, so no server call runs under the
        // mutex and a later exchange does not affect a caller already at work.
        if (gServer) return *gServer;
    }
    return executorServer();
}

void LoginController::resetForTesting() { loginPage().reset(); }

std::shared_ptr<platform::ViewController> LoginController::currentLoginPage() { return loginPage(); }

void LoginController::reportDeviceToken() {
    platform::Client<PushDeviceClient>::get().reportDevice(
        UserDefaultsCatalogue::read(UserDefaultsCatalogue::kXingeDeviceToken).value_or(""));
}

void LoginController::checkLoginWithDelegate(const std::shared_ptr<LoginProtocol>& delegate) {
    if (!delegate) return;
    if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZuviUserHasLogin)) {
        // No login took place, so neither the guide nor the delegate's success callback runs here.
        if (delegate->respondsToJumpSomeWhereAfterLogin()) delegate->jumpSomeWhereAfterLogin(true);
        return;
    }
    std::optional<Value::Dictionary> preInfo;
    // A delegate that does not respond leaves this without a value, which the route can tell from
    // an empty dictionary.
    if (delegate->respondsToPreInfo()) preInfo = delegate->preInfo();
    // Both callbacks hold the delegate until the page drops them.
    NetBlock net = [delegate] { return onLoginSuccessForNetOperaion(delegate->getIdentifyController()); };
    UiBlock ui = [delegate] { afterLoginOnPage(delegate); };
    route::Login login;
    login.preInfo = preInfo;
    login.net = std::move(net);
    login.ui = std::move(ui);
    // Kept so that setRegisterNumber, afterLoginOnPage and the re-login flow can find this page
    // again.
    loginPage() = Navigator::openPage(login);
}

void LoginController::setRegisterNumber(const std::string& number) {
    auto page = loginPage();
    if (!page) return;
    route::Login login;
    // The number is the only field set, so the callbacks in this route are empty; it serves to
    // update the open page, not to open another.
    login.registerNumber = number;
    Navigator::update(*page, login);
}

// The network half of a login. It asks for the account, sets up free calls if the account
// qualifies, refreshes the other account data, and drops the credentials if the account query
// failed.
int LoginController::onLoginSuccessForNetOperaion(int delegateId) {
    // One copy serves the whole run. Each entry is tested before its call, because calling an
    // empty std::function throws.
    const Server s = server();
    const auto answer = s.queryVOIPAccountInfo ? s.queryVOIPAccountInfo() : Server::AccountAnswer{};
    bool voipPassed = false;
    // Success alone is not enough: the answer must carry account information, tested before it is
    // read, and the qualification must be "passed".
    if (answer.resultCode == calder::code(calder::ServiceResult::Success) && answer.info &&
        answer.info->qualification == "passed") {
        if (s.getVoipReward) s.getVoipReward();
        // Logins made for the wallet (2), the market (3) or the coupons (5) leave the free-call
        // switch as it was; kinds 0, 1 and 4 turn it on. The engine is started for all of them.
        if (delegateId != 2 && delegateId != 3 && delegateId != 5)
            AppSettingsModel::appSettings()->setSettingValueForKey(Value(true), UserDefaultsCatalogue::kIsVoipOn.name);
        voipPassed = true;
        (void)platform::Client<FreeCallEngineClient>::get().startEngine();
        DialerUsageRecord::recordpathValues("EV_VOIP_REGISTER", Value::Dictionary{{"action", Value("success")}});
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipFirstLogined, true);
        // Only the value 1 raises the guide flag; with 2, say, it is left alone.
        // checkShowGuideController picks it up on the page side.
        if (answer.info->registerTime == 1)
            UserDefaultsCatalogue::write(UserDefaultsCatalogue::kShouldShowLoginGuide, true);
    }
    // These refreshes run whatever the account query returned; only the second history argument
    // depends on it.
    if (s.isTrafficNew) s.isTrafficNew();
    if (s.getFlowAccount) s.getFlowAccount();
    if (s.getPersonProfile) s.getPersonProfile();
    if (s.getStreamHistory) s.getStreamHistory(true, voipPassed, true);
    if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kMessageBoxDefaultMessageNeedAdd)) {
        addDefaultMessages();
        // Removing the flag after the messages are added keeps the next login from adding them
        // again.
        UserDefaultsCatalogue::remove(UserDefaultsCatalogue::kMessageBoxDefaultMessageNeedAdd);
    }
    // The user stays logged out: the registration's credentials must not outlive that.
    if (answer.resultCode != calder::code(calder::ServiceResult::Success))
        CalderFeatureExecutor::removeAccountCredentials();
    // This is the account query's code alone; the outcome of the refreshes is not part of it.
    return answer.resultCode;
}

// Reading the flag uses it up: a second call returns false until a login raises it again, so call
// it once per login and keep the answer.
bool LoginController::checkShowGuideController() {
    if (!UserDefaultsCatalogue::read(UserDefaultsCatalogue::kShouldShowLoginGuide)) return false;
    UserDefaultsCatalogue::remove(UserDefaultsCatalogue::kShouldShowLoginGuide);
    return true;
}

void LoginController::afterLoginOnPage(const std::shared_ptr<LoginProtocol>& delegate) {
    const bool guide = checkShowGuideController();
    auto navigation = AppContext::get().navigationController();
    // A copy, so the page removed below is the one this login used even if the jump opens another
    // login page.
    auto page = loginPage();
    auto pushGuide = [&navigation] {
        if (navigation)
            if (auto guidePage = Navigator::make(route::LoginGuide{})) navigation->pushViewController(guidePage, true);
    };
    if (delegate && delegate->respondsToJumpSomeWhereAfterLogin()) {
        // The target goes in before the login page comes out, and the guide ends on top: home,
        // login becomes home, login, wallet, then home, wallet, then home, wallet, guide. The jump
        // is animated only when no guide will cover it.
        delegate->jumpSomeWhereAfterLogin(!guide);
        if (navigation && page) navigation->removeViewController(page);
        if (guide) pushGuide();
    } else if (guide) {
        // Same order without a target: home, login becomes home, login, guide, then home, guide,
        // so the page below never comes into view between the two steps.
        pushGuide();
        if (navigation && page) navigation->removeViewController(page);
    } else if (navigation) {
        // With no jump and no guide, the top page is popped, whichever it is, so the login page
        // has to be on top at this point.
        navigation->popViewController(true);
    }
    // Comes last, so the success callback finds the navigation calls already made.
    if (delegate && delegate->respondsToDoSomeThingAfterLoginSuccess()) delegate->doSomeThingAfterLoginSuccess();
}

void LoginController::removeLoginDefaultKeys() {
    // Done even when no user is logged in, so credentials without a login flag are removed too. A
    // second call stops at the test below, because the first one removed that flag.
    CalderFeatureExecutor::removeAccountCredentials();
    if (!UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZuviUserHasLogin)) return;
    UserDefaultsCatalogue::remove(UserDefaultsCatalogue::kIsVoipOn);
    // Copies the switch to the app group's defaults as "1" or "0". It is read back after the
    // removal, so the copy matches what the application itself now reads.
    FunctionUtility::writeDefaultKeyToDefaultsAndObjectAndKey(
        AppConfiguration::appGroupIdentifier(),
        Value(std::to_string(UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsVoipOn) ? 1 : 0)), "isVoipOn");
    for (const char* key : kAccountKeys) UserDefaultsCatalogue::remove(key);
    UserDefaultsCatalogue::remove(UserDefaultsCatalogue::kTaskBonusTime, std::to_string(7));
    ZuviHistoryManager::deleteAllData();
    platform::Client<FreeCallEngineClient>::get().stopEngine();
    auto& center = platform::NotificationCenter::defaultCenter();
    // Posted after the keys and the history are gone, so an observer that reads them finds the
    // logged-out state.
    center.post("N_VOIP_LOGINOUT_NOTIFICATION");
    center.post("N_REFRESH_ZUVI_NODE_ALERT");
    center.post("N_REFRESH_ALL_VIEW_CONTROLLER");
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kXingeAdduserSuccess, false);
    // Chosen now and captured by value, so the queued task keeps this server even if another is
    // installed before it runs.
    const Server s = server();
    CalderFeatureExecutor::getQueue()->async([s] {
        // The device is reported again only when the server logout succeeds; without a logout
        // function nothing is sent.
        if (s.logout && s.logout()) reportDeviceToken();
    });
}
