#include "app/dialer/ui/operation/EditGroupCommand.h"

#include "app/contactinfo/ui/screens/ZVGroupSelectActionController.h"

void EditGroupCommand::onExecute() {
    // Held only while a page is open to answer.
    if (ZVGroupSelectActionController::controller()->selectGroupByPersonIdPushedByDelegate(
            personId(), navController(), std::dynamic_pointer_cast<GroupSelectorDelegate>(shared_from_this())))
        holdUntilNotified();
}
