/*
 * Opens the choice of how to add the command's number to the contacts, and holds the command until
 * that choice calls back.
 */
#include "app/dialer/operation/AddToContactCommand.h"

#include "app/contactinfo/screens/ZVABPersonActionController.h"
#include "app/uikit/ZuviDialerAppDelegate.h"

void AddToContactCommand::onExecute() {
    logEvent("EV_COMMAND_ADD_TO_CONTACT");
    holdUntilNotified();
    // The callback owns a reference, so the command outlives onExecute for as long as the callback
    // is kept.
    auto self = shared_from_this();
    ZVABPersonActionController::controller()->chooseAddActionWithNewNumberPresentedByAfterChooseAction(
        phoneNumber(), ZuviDialerAppDelegate::naviController(), [self] { self->notifyCommandExecuted(); });
}
