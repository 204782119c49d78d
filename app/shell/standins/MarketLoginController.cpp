/*
 * Carries an origin and an address through a login and opens the address once the login succeeds.
 */
#include "app/shell/standins/MarketLoginController.h"

#include "app/presentation/PelhamManager.h"

std::shared_ptr<MarketLoginController> MarketLoginController::withOrigin(const std::string& origin) {
    auto c = std::make_shared<MarketLoginController>();
    c->origin_ = origin;
    return c;
}

void MarketLoginController::jumpSomeWhereAfterLogin(bool loggedIn) {
    // A failed login, or an address never given through setUrl, opens nothing.
    if (loggedIn && !url_.empty()) PelhamManager::openUrlWebTitleRequestToken(url_, "", true);
}
