/*
 * Starts the choice of how to add the number and finishes once it is answered.
 */
#include "app/dialer/ui/operation/AddToContactCommand.h"

#include "app/contactinfo/ui/screens/ZVABPersonActionController.h"
#include "app/uikit/AppContext.h"

void AddToContactCommand::onExecute() {
    logEvent("EV_COMMAND_ADD_TO_CONTACT");
    holdUntilNotified();
    // The callback's strong copy keeps the command alive until it runs.
    auto self = shared_from_this();
    ZVABPersonActionController::controller()->chooseAddActionWithNewNumberPresentedByAfterChooseAction(
        phoneNumber(), AppContext::get().navigationController(), [self] { self->notifyCommandExecuted(); });
}
