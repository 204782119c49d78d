/*
 * Decides when the rating alert is due, from times, flags and a decline count in the user
 * defaults. It only queues the alert with NotificationAlertManger, which shows it at a later
 * check.
 */
#include "app/notifications/RateAppView.h"

#include <cmath>

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/notifications/NotificationAlertManger.h"
#include "platform/dispatch/Clock.h"

namespace {
constexpr double kFirstWait = 86400;   // one day
constexpr double kLaterWait = 604800;  // seven days
constexpr int kMostDeclines = 3;
}  // namespace

void RateAppView::setLoadZuviTime() {
    // An existing start time is kept, so repeated calls do not prolong the wait.
    if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kFirstLoadZuviTime)) return;
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kFirstLoadZuviTime, platform::Clock::now());
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kIsFirstLoadRateView, true);
    UserDefaultsCatalogue::synchronize();
}

void RateAppView::isNewAlertRateView() {
    if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsCustomerRateZuvi)) return;
    // An alert shown but never answered leaves both flags set and so passes this test.
    if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kRateIsAlertView) &&
        !UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsUnexpectedlyQuits))
        return;
    // No start recorded (no normal launch ran): the period starts now.
    const auto start = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kFirstLoadZuviTime);
    if (!start) {
        setLoadZuviTime();
        return;
    }
    // Whole seconds with a strict comparison: 86400.9 truncates to 86400 and is not yet due, 86401
    // is.
    const double elapsed = std::trunc(platform::Clock::now() - *start);
    const bool first = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsFirstLoadRateView);
    const bool due = first ? elapsed > kFirstWait
                           : elapsed > kLaterWait &&
                                 UserDefaultsCatalogue::read(UserDefaultsCatalogue::kRateZuviNoCount) < kMostDeclines;
    if (due) NotificationAlertManger::instance().addAlertType(1);
}
