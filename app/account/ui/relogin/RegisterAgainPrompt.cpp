/*
 * Asks a logged-in user to log in again, passing both blocks on to the application's alert.
 */
#include "app/account/ui/relogin/RegisterAgainPrompt.h"

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "platform/foundation/Localization.h"

void RegisterAgainPrompt::show(std::function<void()> okBlock, std::function<void()> cancelBlock) {
    // Read once, before the alert: a logout has to come after this call, or nothing shows.
    if (!UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZuviUserHasLogin)) return;
    DefaultUIAlertViewHandler::showAlertView(std::nullopt, platform::L("voip_need_register_again"),
                                             platform::L("Cancel"), platform::L("Ok"), std::move(okBlock),
                                             std::move(cancelBlock), -1);
}
