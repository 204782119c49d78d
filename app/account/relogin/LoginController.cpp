/*
 * Decides from one stored flag whether a login is needed: if it is set the delegate is told at
 * once, otherwise the login page opens and carries the delegate with it. This code reads and
 * removes the flag but does not set it.
 */
#include "app/account/relogin/LoginController.h"

#include "app/foundation/UserDefaultsManager.h"
#include "app/account/relogin/CommnonLoginViewController.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"

namespace {
constexpr const char* kLoggedInKey = "ZUVI_USER_HAS_LOGIN";
}

void LoginController::removeLoginDefaultKeys() {
    if (!UserDefaultsManager::boolValueForKey(kLoggedInKey)) return;
    platform::UserDefaults::standard()->removeObjectForKey(kLoggedInKey);
}

void LoginController::checkLoginWithDelegate(const std::shared_ptr<LoginDelegate>& delegate) {
    if (UserDefaultsManager::boolValueForKey(kLoggedInKey)) {
        if (delegate) delegate->jumpSomeWhereAfterLogin(true);
        return;
    }
    auto page = std::make_shared<CommnonLoginViewController>();
    // The page shares ownership, so the delegate lives on while the user types. Without a
    // navigation controller the page is dropped and the delegate is not told.
    page->delegate = delegate;
    if (auto navigation = ZuviDialerAppDelegate::naviController()) navigation->pushViewController(page, true);
}
