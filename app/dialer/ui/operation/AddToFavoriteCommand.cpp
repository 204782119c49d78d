/*
 * Switches the contact's favourite state and words the notice by the outcome.
 */
#include "app/dialer/ui/operation/AddToFavoriteCommand.h"

#include "app/contacts/Favorites.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "platform/foundation/Localization.h"

void AddToFavoriteCommand::onExecute() {
    logEvent("EV_COMMAND_ADD_TO_FAV");
    holdUntilNotified();
    const int32_t person = personId();
    std::string notice;
    // The present state picks the action: a favourite is removed, another contact is added. A
    // false result from either gives the same failure notice.
    if (Favorites::isExistFavorite(person))
        notice = Favorites::removeFavoriteByRecordId(person) ? "Removed from favorites" : "Failed to update favorites";
    else
        notice = Favorites::addFavoriteByRecordId(person) ? "Added to favorites" : "Failed to update favorites";
    DefaultUIAlertViewHandler::showAlertViewDismissIn(platform::L(notice), std::nullopt, kNoticeSeconds);
}
