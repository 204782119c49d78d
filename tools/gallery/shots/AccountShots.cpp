// The account's login pages: the phone-number login page empty, counting down after a code
// request and showing an error line; the guide after a new account's first login; the
// contact-rows page. The login page opens through the login contract, as features open it.
#include "app/account/ui/login/CommnonLoginViewController.h"
#include "app/account/ui/login/LoginGuideViewController.h"
#include "app/account/ui/login/LoginPassViewController.h"
#include "app/account/ui/relogin/DefaultLoginController.h"
#include "app/account/ui/relogin/LoginController.h"
#include "app/foundation/TimerTickerManager.h"
#include "app/uikit/AppContext.h"
#include "platform/ui/NavigationController.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

// Opens the login page and hands it back, or returns null with the reason in error. The page is
// not returned by the login contract, so it is looked up as the top of the navigation stack and
// its type checked; another page on top counts as a failure. An empty number skips
// setRegisterNumber, which is how the plain login shot starts.
std::shared_ptr<CommnonLoginViewController> openLogin(phonesim::Simulator& sim, const std::string& number,
                                                      std::string* error) {
    LoginController::checkLoginWithDelegate(FreeCallLoginController::withOrigin("gallery"));
    if (!number.empty()) LoginController::setRegisterNumber(number);
    // Simulated time has to pass before the stack is read, so that the opening page is on top by
    // then.
    sim.advance(1);
    auto nav = AppContext::get().navigationController();
    auto page = nav ? std::dynamic_pointer_cast<CommnonLoginViewController>(nav->topViewController()) : nullptr;
    if (!page && error) *error = "the login page did not open";
    return page;
}

// Pushes a ready-made page without animation and lets it settle for a second. It serves the guide
// and contact-rows shots, which do not go through the login contract. The false it returns without
// a navigation controller becomes the shot's own result.
bool push(phonesim::Simulator& sim, const std::shared_ptr<platform::ViewController>& page, std::string* error) {
    auto nav = AppContext::get().navigationController();
    if (!nav) {
        if (error) *error = "no navigation controller";
        return false;
    }
    nav->pushViewController(page, false);
    sim.advance(1);
    return true;
}

// Closes the pushed pages and ends a running count-down.
void tidy(phonesim::Simulator& sim) {
    if (auto nav = AppContext::get().navigationController()) {
        // The top page is read before the pop, because the count-down is stopped by page and the
        // login page can no longer be found here once the stack is back at its root. For the guide
        // and contact-rows pages the cast gives null and there is no count-down to stop.
        if (auto page = std::dynamic_pointer_cast<CommnonLoginViewController>(nav->topViewController()))
            TimerTickerManager::setTimerTickerDownStop(page);
        nav->popToRootViewController(false);
    }
    sim.advance(2);
    LoginController::resetForTesting();
}

}  // namespace

void addAccountShots(std::vector<GalleryShot>& shots) {
    shots.push_back({"account-login", "The phone-number login page", false, false,
                     [](phonesim::Simulator& sim, std::string* e) { return openLogin(sim, "", e) != nullptr; }, tidy});
    shots.push_back({"account-login-countdown", "The login page counting down after a code request", false, false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         auto page = openLogin(sim, "13800138000", e);
                         if (!page) return false;
                         // The line says that a text message with a code will arrive. The shot
                         // sets this text and starts the ticker itself, so it does not press the
                         // button that asks for a code.
                         page->changeIndicatorText("您将收到一条带有验证码的短信", false);
                         TimerTickerManager::startTimerTickerDownWithTotalTicker(page, 60);
                         // The picture is taken 18 into a count of 60, well away from both its
                         // start and its end.
                         sim.advance(18);
                         return true;
                     },
                     tidy});
    shots.push_back({"account-login-error", "The login page with an error line", false, false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         // This number differs from the count-down shot's only in its first digit,
                         // 2 instead of 1. Mainland mobile numbers begin with 1, so pressing the
                         // button below brings up the error line.
                         auto page = openLogin(sim, "23800138000", e);
                         if (!page) return false;
                         page->onSMSButtonPressed();
                         sim.advance(1);
                         return true;
                     },
                     tidy});
    shots.push_back({"account-guide", "The free-call guide after a new account's first login", false, false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         return push(sim, std::make_shared<LoginGuideViewController>(), e);
                     },
                     tidy});
    shots.push_back({"account-loginpass", "The contact-rows page", false, false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         return push(sim, std::make_shared<LoginPassViewController>(), e);
                     },
                     tidy});
}

}  // namespace gallery
