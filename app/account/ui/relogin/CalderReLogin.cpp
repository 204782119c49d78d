/*
 * Ends a session and offers a new login. The record goes to the recorder on the calling thread,
 * then one main-queue task shows the prompt and clears the local login. The prompt's callbacks
 * work on the navigation stack, and OK hands over to LoginController with a fresh
 * DefaultLoginController.
 */
#include "app/account/ui/relogin/CalderReLogin.h"

#include <memory>

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/account/ui/relogin/DefaultLoginController.h"
#include "app/account/ui/relogin/LoginController.h"
#include "app/account/ui/relogin/RegisterAgainPrompt.h"
#include "app/uikit/AppContext.h"
#include "platform/dispatch/Queue.h"
#include "platform/ui/NavigationController.h"

namespace {

// The free-call settings page, as its route recognises it.
bool isFreeCallPageTop(const std::shared_ptr<platform::NavigationController>& navigation) {
    return navigation && LoginController::isFreeCallPage(navigation->topViewController());
}

// The login page the contract opened.
bool isLoginPageTop(const std::shared_ptr<platform::NavigationController>& navigation) {
    auto top = navigation ? navigation->topViewController() : nullptr;
    // Until a login page has been opened currentLoginPage() is null; without the test on top, null
    // would equal null and count as a match.
    return top && top == LoginController::currentLoginPage();
}

}  // namespace

platform::Value::Dictionary CalderReLogin::logoutRecord() {
    platform::Value::Dictionary values;
    values["popup_api"] = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kUserPopupApi).value_or("");
    values["popup_result"] = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kUserPopupResult);
    values["popup_response"] = std::string();
    values["popup_token"] = std::string();
    return values;
}

void CalderReLogin::run() {
    run([](const std::string& path, const platform::Value::Dictionary& values) {
        DialerUsageRecord::recordpathValues(path, values);
    });
}

void CalderReLogin::run(const Recorder& recorder) {
    recorder("path_logout", logoutRecord());
    // Weak, so a prompt left open does not keep the navigation controller alive; each callback
    // locks it again when it runs.
    std::weak_ptr<platform::NavigationController> weakNavigation = AppContext::get().navigationController();
    platform::Queue::main()->async([weakNavigation] {
        auto ok = [weakNavigation] {
            auto navigation = weakNavigation.lock();
            // Both tests are false for a null controller, so the pop needs no check of its own.
            // They must run before the login check, which replaces currentLoginPage().
            if (isFreeCallPageTop(navigation) || isLoginPageTop(navigation)) navigation->popViewController(false);
            LoginController::checkLoginWithDelegate(DefaultLoginController::withOrigin("calder_reload"));
        };
        auto cancel = [weakNavigation] {
            auto navigation = weakNavigation.lock();
            if (isFreeCallPageTop(navigation)) navigation->popViewController(true);
        };
        RegisterAgainPrompt::show(ok, cancel);
        // Clears the login flag that checkLoginWithDelegate reads: were it still set when OK runs,
        // that call would return without opening a login page.
        LoginController::removeLoginDefaultKeys();
    });
}
