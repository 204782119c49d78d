/*
 * Asks before it deletes the contact, and ends the hold on either answer.
 */
#include "app/dialer/ui/operation/DeleteContactCommand.h"

#include "app/contacts/Person.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "platform/foundation/Localization.h"

void DeleteContactCommand::onExecute() {
    logEvent("EV_COMMAND_DELETE_CONTACT");
    holdUntilNotified();
    auto self = std::static_pointer_cast<DeleteContactCommand>(shared_from_this());
    // The confirm block owns the command and keeps it alive; the cancel block only needs it if it
    // still exists.
    std::weak_ptr<DeleteContactCommand> weak = self;
    DefaultUIAlertViewHandler::showAlertViewWithBlocks(
        platform::L("Confirm to delete?"), std::nullopt,
        [self] {
            // Without a contact by now, nothing is deleted, but the command still ends.
            if (const int32_t person = self->personId(); person > 0)
                (void)Person::deletePersonByRecordID(person);  // the lists reload from the address book
            self->notifyCommandExecuted();
        },
        [weak] {
            if (auto command = weak.lock()) command->notifyCommandExecuted();
        });
}
