/*
 * Passes the person id to the editor and returns at once; no hold is taken, since no answer comes
 * back here.
 */
#include "app/dialer/ui/operation/EditContactCommand.h"

#include "app/contactinfo/ui/screens/ZVABPersonActionController.h"
#include "app/uikit/AppContext.h"

void EditContactCommand::onExecute() {
    logEvent("EV_COMMAND_EDIT_CONTACT");
    ZVABPersonActionController::controller()->editPersonByIdPresentedBy(personId(),
                                                                        AppContext::get().navigationController());
}
