#include "app/notifications/NotificationAlertManger.h"

#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/notifications/NotificationPages.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "platform/base/HookSlot.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

namespace {

platform::HookSlot<bool(const platform::ViewController&)> gRootPageCheck;

// From this system version on, "Yes" is the cancel button (index 0).
bool yesIsCancel() { return DefaultUIAlertViewHandler::systemVersionValue() >= 8.3f; }

std::shared_ptr<NotificationAlertManger>& holder() {
    static auto* shared = new std::shared_ptr<NotificationAlertManger>(std::make_shared<NotificationAlertManger>());
    return *shared;
}

}  // namespace

NotificationAlertManger& NotificationAlertManger::instance() { return *holder(); }

void NotificationAlertManger::setRootPageCheck(std::function<bool(const platform::ViewController&)> check) {
    gRootPageCheck.set(std::move(check));
}

void NotificationAlertManger::addAlertType(int type) {
    if (type == 0) ifBottomReminder_ = true;
    if (type == 1) ifRateAppStore_ = true;
}

void NotificationAlertManger::checkShowAlertOnForeground() {
    auto navigation = ZuviDialerAppDelegate::naviController();
    if (!navigation) return;
    auto top = navigation->topViewController();
    if (!top) return;
    std::function<bool(const platform::ViewController&)> check = gRootPageCheck.get();
    const bool root = check ? check(*top) : top->className() == "RootScrollViewController";
    if (root) checkShowAlert();
}

void NotificationAlertManger::checkShowAlert() {
    if (ifBottomReminder_) {
        if (auto navigation = ZuviDialerAppDelegate::naviController()) {
            auto view = navigation->view();
            view->addSubview(NotificationPages::makeView("ZuviPutToBottomReminderView", view->bounds()));
        }
        UserDefaultsManager::setBoolValueForKey(true, "IS_PUT_APP_TO_BOTTOM_REMINDER_ALREADY_SHOWN");
        ifBottomReminder_ = false;
        return;
    }
    if (!ifRateAppStore_) return;
    const std::string yes = platform::L("Yes"), no = platform::L("No, thanks!");
    const bool yesCancels = yesIsCancel();
    auto alert = std::make_shared<platform::AlertView>(
        platform::L("Would you like to rate me on AppStore if you like me? Thank you!"), "",
        std::weak_ptr<platform::AlertViewDelegate>(holder()), yesCancels ? yes : no,
        std::vector<std::string>{yesCancels ? no : yes});
    alert->show();
    UserDefaultsManager::setBoolValueForKey(true, "RATE_IS_ALERT_VIEW");
    UserDefaultsManager::setBoolValueForKey(false, "IS_FIRST_LOAD_RATE_VIEW");
    UserDefaultsManager::setBoolValueForKey(true, "IS_UNEXPECTEDLY_QUITS");
    UserDefaultsManager::setObjectForKey(platform::Value::date(platform::Clock::now()), "FIRST_LOAD_ZUVI_TIME");
    ifRateAppStore_ = false;
}

void NotificationAlertManger::alertViewClickedButtonAtIndex(platform::AlertView&, int index) {
    const bool yes = index == (yesIsCancel() ? 0 : 1);
    if (yes) {
        UserDefaultsManager::setBoolValueForKey(true, "IS_CUSTOMER_RATE_ZUVI");
        // Opened or not, the user counts as having rated.
        platform::Application::sharedApplication().openURL(AppConfiguration::storePageUrl());
    } else {
        if (auto navigation = ZuviDialerAppDelegate::naviController())
            navigation->pushViewController(NotificationPages::makePage("UMFeedbackController"), true);
        UserDefaultsManager::setIntValueForKey(UserDefaultsManager::intValueForKey("RATE_ZUVI_NO_COUNT") + 1,
                                               "RATE_ZUVI_NO_COUNT");
    }
    UserDefaultsManager::setBoolValueForKey(false, "IS_UNEXPECTEDLY_QUITS");
    UserDefaultsManager::setBoolValueForKey(false, "RATE_IS_ALERT_VIEW");
    UserDefaultsManager::synchronize();
}

void NotificationAlertManger::resetForTesting() {
    ifBottomReminder_ = false;
    ifRateAppStore_ = false;
}
