/*
 * Forwards calls to the shopping platform's kit and builds the two page commands on top of them.
 * Both commands pass through withPlatformUser, which continues at once for a logged-in user or
 * after the kit's login page, and then open the wallet page; the data-traffic command also
 * schedules the account-name step. One mutex guards the shared client and the base of the page
 * address, and it is held only while these are read or replaced, not during the forwarded calls.
 */
#include "app/rewards/ui/stream/TaeClient.h"

#include <chrono>
#include <utility>

#include "app/rewards/ui/stream/FlowInputNameView.h"
#include "app/foundation/BuildInfo.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Queue.h"
#include "platform/ui/ViewController.h"

namespace {

platform::Mutex gTaeMutex;
std::shared_ptr<TaeClient> gTaeShared GUARDED_BY(gTaeMutex);
std::string gPlatformPagesBase GUARDED_BY(gTaeMutex) = "https://h5.m.taobao.com";

std::shared_ptr<void> opaque(const std::shared_ptr<platform::ViewController>& controller) { return controller; }

}  // namespace

std::shared_ptr<TaeClient> TaeClient::instance() {
    platform::MutexLock lock(gTaeMutex);
    // Created on first use, so callers need not wait for the kit's initialisation. The caller gets
    // its own shared_ptr, and a client it still holds stays valid when initTae replaces the shared
    // one.
    if (!gTaeShared) gTaeShared = std::make_shared<TaeClient>();
    return gTaeShared;
}

void TaeClient::setInfoBeforeInit() { platform::TaeSDK::sharedInstance().setAppVersion(BuildInfo::kBuildNumber); }

void TaeClient::initTae() {
    platform::TaeSDK::sharedInstance().asyncInit(
        [] {
            // Runs when the kit reports success, so it takes the lock itself. After a failure the
            // former client simply stays in place.
            platform::MutexLock lock(gTaeMutex);
            gTaeShared = std::make_shared<TaeClient>();
        },
        [](const platform::TaeError&) {});
}

bool TaeClient::handleOpenURL(const std::string& url) { return platform::TaeSDK::sharedInstance().handleOpenURL(url); }

bool TaeClient::isLogin() { return platform::TaeSession::sharedInstance().isLogin(); }

std::optional<platform::TaeUser> TaeClient::getUser() { return platform::TaeSession::sharedInstance().getUser(); }

void TaeClient::logout() { platform::TaeSDK::sharedInstance().getService<platform::ALBBLoginService>()->logout(); }

void TaeClient::showLogin(const std::shared_ptr<platform::ViewController>& controller,
                          platform::ALBBLoginService::Success success, platform::ALBBLoginService::Failure failure) {
    platform::TaeSDK::sharedInstance().getService<platform::ALBBLoginService>()->showLogin(
        opaque(controller), std::move(success), std::move(failure));
}

void TaeClient::showpage(const std::shared_ptr<platform::ViewController>& controller, bool isNeedPush,
                         const std::string& pageUrl, const platform::TaeWebViewUISettings& settings,
                         platform::ALBBItemService::TradeSuccess tradeSuccess,
                         platform::ALBBItemService::TradeFailure tradeFailure) {
    platform::TaeSDK::sharedInstance().getService<platform::ALBBItemService>()->showPage(
        opaque(controller), isNeedPush, pageUrl, settings, std::move(tradeSuccess), std::move(tradeFailure));
}

// ---- the commands ----------------------------------------------------------------------

namespace {

// The platform page over the web page; the trade results are not looked at.
void showPlatformPage(const std::shared_ptr<platform::ViewController>& webPage) {
    // The address is read again for each opening, so a base set by setPlatformPagesBase counts
    // from the next page on.
    TaeClient::instance()->showpage(
        webPage, true, TaobaoFlowCommands::platformWalletPageUrl(), platform::TaeWebViewUISettings{},
        [](const platform::TaeTradeResult&) {}, [](const platform::TaeError&) {});
}

// Runs `then` with the platform user, after the kit's login page when nobody is logged in.
void withPlatformUser(const std::shared_ptr<platform::ViewController>& webPage,
                      std::function<void(std::optional<platform::TaeUser>)> then) {
    auto client = TaeClient::instance();
    // With a logged-in user the step runs before this function returns; otherwise it runs later,
    // from the kit's success callback. After a failed login it does not run at all. The step must
    // accept an empty user, as getUser returns an optional.
    if (client->isLogin()) {
        then(client->getUser());
        return;
    }
    client->showLogin(
        webPage, [then](platform::TaeSession& session) { then(session.getUser()); },
        [](const platform::TaeError& error) {
            DefaultUIAlertViewHandler::showAlertViewWithOnlyOkButton(error.localizedDescription, std::nullopt, nullptr);
        });
}

}  // namespace

std::string TaobaoFlowCommands::platformWalletPageUrl() {
    platform::MutexLock lock(gTaeMutex);
    // The path begins with a slash and is joined as it stands, so the base must not end with one.
    return gPlatformPagesBase + "/aliqin/flowwallet/index.html?spm=0.0.0.0";
}

void TaobaoFlowCommands::setPlatformPagesBase(const std::string& base) {
    platform::MutexLock lock(gTaeMutex);
    gPlatformPagesBase = base;
}

std::string TaobaoFlowCommands::taobaoFlow(const std::shared_ptr<platform::ViewController>& webPage, int amount) {
    DialerUsageRecord::Values::value_type values;
    values["count"] = platform::Value(1);
    // Recorded before the login, so a start counts even when the login then fails.
    DialerUsageRecord::recordpathValues("EV_FLOW_EXCHANGE_BY_TAOBAO", values);
    // The login and the delay can outlast the web page. A weak reference lets the page go
    // meanwhile, and each step locks it anew.
    std::weak_ptr<platform::ViewController> weakPage = webPage;
    withPlatformUser(webPage, [weakPage, amount](std::optional<platform::TaeUser> user) {
        showPlatformPage(weakPage.lock());
        const std::string nick = user ? user->nick : std::string();
        // The delay of 1 becomes 1000 milliseconds, counted from the call that opens the platform
        // page and not from the end of its loading. The name is copied into the step and is empty
        // when the kit gives no user.
        platform::Queue::main()->after(
            platform::Duration(std::chrono::milliseconds(static_cast<int>(kNameStepDelaySeconds * 1000))),
            [weakPage, nick, amount] { FlowInputNameView::showForExtraction(nick, amount, weakPage.lock()); });
    });
    // Returned without waiting for a login or the name step, so it tells the page nothing about
    // their outcome.
    return "TaobaoFlow over";
}

void TaobaoFlowCommands::taobaoOpen(const std::shared_ptr<platform::ViewController>& webPage) {
    std::weak_ptr<platform::ViewController> weakPage = webPage;
    withPlatformUser(webPage, [weakPage](std::optional<platform::TaeUser>) { showPlatformPage(weakPage.lock()); });
}
