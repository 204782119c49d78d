/*
 * Keeps two prompt requests as in-memory flags and turns them into UI when a check runs.
 * addAlertType sets a flag, checkShowAlert consumes at most one per call, and the button callback
 * later records the user's answer. The rating state written to the user defaults here is what
 * RateAppView reads to decide when the alert is due again.
 */
#include "app/notifications/NotificationAlertManger.h"

#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/notifications/ReminderViewClient.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/Navigator.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

namespace {

// From this system version on, "Yes" is the cancel button (index 0).
bool yesIsCancel() { return DefaultUIAlertViewHandler::systemVersionValue() >= 8.3f; }

// Held by a shared_ptr because the alert takes its delegate as a weak_ptr. The heap-allocated
// holder is never deleted, so the delegate does not expire during static destruction.
std::shared_ptr<NotificationAlertManger>& holder() {
    static auto* shared = new std::shared_ptr<NotificationAlertManger>(std::make_shared<NotificationAlertManger>());
    return *shared;
}

}  // namespace

NotificationAlertManger& NotificationAlertManger::instance() { return *holder(); }

void NotificationAlertManger::addAlertType(int type) {
    if (type == 0) ifBottomReminder_ = true;
    if (type == 1) ifRateAppStore_ = true;
}

// On another page the flags stay set, so the prompt waits for a later check.
void NotificationAlertManger::checkShowAlertOnForeground() {
    auto navigation = AppContext::get().navigationController();
    if (!navigation) return;
    auto top = navigation->topViewController();
    if (!top) return;
    // Only over the root paging page.
    if (Navigator::shows<route::Root>(*top)) checkShowAlert();
}

void NotificationAlertManger::checkShowAlert() {
    if (ifBottomReminder_) {
        if (auto navigation = AppContext::get().navigationController()) {
            auto view = navigation->view();
            view->addSubview(platform::Client<ReminderViewClient>::get().makePutToBottomReminder(view->bounds()));
        }
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kIsPutAppToBottomReminderAlreadyShown, true);
        ifBottomReminder_ = false;
        // A rating alert queued at the same time keeps its flag and comes up at the next check.
        return;
    }
    if (!ifRateAppStore_) return;
    const std::string yes = platform::L("Yes"), no = platform::L("No, thanks!");
    // Must agree with the index test in the click handler. On 8.4 "Yes" is the cancel button,
    // index 0; on 8.0 "No, thanks!" takes index 0 and "Yes" is index 1.
    const bool yesCancels = yesIsCancel();
    auto alert = std::make_shared<platform::AlertView>(
        platform::L("Would you like to rate me on AppStore if you like me? Thank you!"), "",
        std::weak_ptr<platform::AlertViewDelegate>(holder()), yesCancels ? yes : no,
        std::vector<std::string>{yesCancels ? no : yes});
    alert->show();
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kRateIsAlertView, true);
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kIsFirstLoadRateView, false);
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kIsUnexpectedlyQuits, true);
    // Restarts the waiting period from this showing; with the first-load flag now false,
    // RateAppView applies the longer wait next time.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kFirstLoadZuviTime, platform::Clock::now());
    ifRateAppStore_ = false;
}

void NotificationAlertManger::alertViewClickedButtonAtIndex(platform::AlertView&, int index) {
    const bool yes = index == (yesIsCancel() ? 0 : 1);
    if (yes) {
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kIsCustomerRateZuvi, true);
        // Opened or not, the user counts as having rated.
        platform::Application::sharedApplication().openURL(AppConfiguration::storePageUrl());
    } else {
        if (auto navigation = AppContext::get().navigationController())
            navigation->pushViewController(Navigator::make(route::Feedback{}), true);
        // RateAppView stops queueing the alert once this count reaches three.
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kRateZuviNoCount,
                                     UserDefaultsCatalogue::read(UserDefaultsCatalogue::kRateZuviNoCount) + 1);
    }
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kIsUnexpectedlyQuits, false);
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kRateIsAlertView, false);
    UserDefaultsCatalogue::synchronize();
}

// Clears only the flags in memory; values already written to the user defaults stay.
void NotificationAlertManger::resetForTesting() {
    ifBottomReminder_ = false;
    ifRateAppStore_ = false;
}
