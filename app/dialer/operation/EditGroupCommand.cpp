/*
 * Opens the group selection for the command's person and holds the command, which itself serves as
 * the selection's delegate.
 */
#include "app/dialer/operation/EditGroupCommand.h"

#include "app/contactinfo/screens/ZVGroupSelectActionController.h"

void EditGroupCommand::onExecute() {
    holdUntilNotified();
    // The cast gives null if the command's class doesn't derive from GroupSelectorDelegate.
    ZVGroupSelectActionController::controller()->selectGroupByPersonIdPushedByDelegate(
        personId(), navController(), std::dynamic_pointer_cast<GroupSelectorDelegate>(shared_from_this()));
}
