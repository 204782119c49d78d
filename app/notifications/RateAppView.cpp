#include "app/notifications/RateAppView.h"

#include <cmath>

#include "app/foundation/UserDefaultsManager.h"
#include "app/notifications/NotificationAlertManger.h"
#include "platform/dispatch/Clock.h"

namespace {
constexpr double kFirstWait = 86400;   // one day
constexpr double kLaterWait = 604800;  // seven days
constexpr int kMostDeclines = 3;
}  // namespace

void RateAppView::setLoadZuviTime() {
    if (UserDefaultsManager::dateForKey("FIRST_LOAD_ZUVI_TIME")) return;
    UserDefaultsManager::setObjectForKey(platform::Value::date(platform::Clock::now()), "FIRST_LOAD_ZUVI_TIME");
    UserDefaultsManager::setBoolValueForKey(true, "IS_FIRST_LOAD_RATE_VIEW");
    UserDefaultsManager::synchronize();
}

void RateAppView::isNewAlertRateView() {
    if (UserDefaultsManager::boolValueForKey("IS_CUSTOMER_RATE_ZUVI")) return;
    if (UserDefaultsManager::boolValueForKey("RATE_IS_ALERT_VIEW") &&
        !UserDefaultsManager::boolValueForKey("IS_UNEXPECTEDLY_QUITS"))
        return;
    // No start recorded (no normal launch ran): the period starts now.
    const auto start = UserDefaultsManager::dateForKey("FIRST_LOAD_ZUVI_TIME");
    if (!start) {
        setLoadZuviTime();
        return;
    }
    const double elapsed = std::trunc(platform::Clock::now() - *start);
    const bool first = UserDefaultsManager::boolValueForKey("IS_FIRST_LOAD_RATE_VIEW");
    const bool due =
        first ? elapsed > kFirstWait
              : elapsed > kLaterWait && UserDefaultsManager::intValueForKey("RATE_ZUVI_NO_COUNT") < kMostDeclines;
    if (due) NotificationAlertManger::instance().addAlertType(1);
}
